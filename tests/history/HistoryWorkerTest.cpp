#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "daemonlog/TrafficLog.h"
#include "history/HistoryStore.h"
#include "history/HistoryWorker.h"
#include "tests/history/LogFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

class HistoryWorkerTest : public ::testing::Test {
protected:
    THistoryWorkerOptions Options(std::chrono::milliseconds SaveEvery) const {
        return {Dir.File("client.log"), Dir.File(kHistoryFileName), true, 10ms, SaveEvery};
    }
    // Today's figures as last published, once they have Lines lines; false after ten seconds.
    bool WaitForLines(uint64_t Lines) {
        for (int I = 0; I < 1000; ++I) {
            {
                const std::lock_guard Guard(Lock);
                if (Published.Day(LocalToday()).Lines == Lines) return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    THistoryWorker::TPublish Publish() {
        return [this](const THistory& History) {
            const std::lock_guard Guard(Lock);
            Published = History;
        };
    }

    test::TTempDir Dir;
    std::mutex Lock;
    THistory Published;
};

TEST_F(HistoryWorkerTest, ReadsTheLogAsItGrowsAndSavesWhenItStops) {
    const TDate Today = LocalToday();
    test::AppendTo(Dir.File("client.log"), test::AcctLine(Today, "08:00:00", 1, 2, 3, 4));
    THistoryWorker Worker({}, Options(1h), Publish());
    ASSERT_TRUE(WaitForLines(1));
    test::AppendTo(Dir.File("client.log"), test::AcctLine(Today, "08:00:01", 1, 2, 3, 4));
    ASSERT_TRUE(WaitForLines(2));
    // Saving waits for its time, or for the end.
    EXPECT_FALSE(std::filesystem::exists(Dir.File(kHistoryFileName)));
    const THistory Final = Worker.Stop();
    EXPECT_EQ(Final.Day(Today), (THistoryDay{Today, 2, 4, 14, 2}));
    EXPECT_EQ(ReadHistory(Dir.File(kHistoryFileName)), Final);
}

TEST_F(HistoryWorkerTest, SavesAChangedHistoryWhenItsTimeHasComeAndAnUnchangedOneNever) {
    {
        THistoryWorker Idle({}, Options(0ms), Publish());
        Idle.Stop();
    }
    EXPECT_FALSE(std::filesystem::exists(Dir.File(kHistoryFileName)));
    test::AppendTo(Dir.File("client.log"), test::AcctLine(LocalToday(), "08:00:00", 1, 2, 3, 4));
    THistoryWorker Worker({}, Options(0ms), Publish());
    ASSERT_TRUE(WaitForLines(1));
    for (int I = 0; I < 1000 && !std::filesystem::exists(Dir.File(kHistoryFileName)); ++I)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ReadHistory(Dir.File(kHistoryFileName)).Day(LocalToday()).Lines, 1u);
}

}  // namespace
}  // namespace nuvaro
