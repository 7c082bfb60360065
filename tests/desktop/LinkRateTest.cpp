#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/SniFixture.h"
#include "history/LinkRate.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// The shell's tooltip as a StatusNotifier tray reads it, on Xvfb.
class TLinkRateTrayTest : public TStatusNotifierTest {};

// What the daemon's accounting lines counted from each of them to the log's end: the minute the
// shell reads holds one of these runs of last lines.
std::vector<TLinkTraffic> RunsToTheEnd(const std::string& Log) {
    std::vector<TLinkTraffic> Lines;
    std::istringstream In(Log);
    for (std::string Line; std::getline(In, Line);) {
        // [dd/mm/yy hh:mm:ss] ACCT: login:host:compIn:compOut:rawIn:rawOut
        if (Line.find("] ACCT: ") == std::string::npos) continue;
        std::istringstream Body(Line.substr(Line.find(']') + 1));
        std::vector<uint64_t> Fields;
        std::string Field;
        for (int I = 0; std::getline(Body, Field, ':'); ++I)
            if (I >= 3) Fields.push_back(std::stoull(Field));
        if (Fields.size() == 4) Lines.push_back({Fields[0] + Fields[1], Fields[2] + Fields[3]});
    }
    std::vector<TLinkTraffic> Runs(Lines.size());
    TLinkTraffic Sum;
    for (size_t I = Lines.size(); I-- > 0;) {
        Sum.Compressed += Lines[I].Compressed;
        Sum.Uncompressed += Lines[I].Uncompressed;
        Runs[I] = Sum;
    }
    return Runs;
}

std::string RateLine(const TLinkTraffic& Minute) {
    const TVolume Link = FormatRate(Minute.Compressed, '.');
    const TVolume Applications = FormatRate(Minute.Uncompressed, '.');
    return "Link " + Link.Number + " " + kVolumeUnits[Link.Unit] + "/s, applications " +
           Applications.Number + " " + kVolumeUnits[Applications.Unit] + "/s";
}

// Requests through the daemon's proxy show in the tooltip as the link's rate and what the
// applications got: the accounting lines the daemon wrote for them, over a minute.
TEST_P(TLinkRateTrayTest, TheToolTipShowsTheRateOfTrafficThroughTheDaemon) {
    Extra["NUVARO_STATS_INTERVAL_MS"] = "200";
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << "the item did not register\n" << Shell->Diagnostics();

    // Paths of random digits, which deflate shrinks only by half: some KB a second.
    std::mt19937 Random(34);
    for (int I = 0; I < 20; ++I) {
        std::string Noise(3000, '0');
        for (char& C : Noise) C = "0123456789abcdef"[Random() % 16];
        ASSERT_TRUE(Sites->FetchThroughProxy(ProxyPort, "/bal.php?login=x&md=" + Noise));
    }
    const std::string Log = Shell->PathOf("daemon.log");
    std::string Shown;
    const bool Settled = WaitUntil(
        [&] {
            Shown = Probe->ToolTip(Item).value_or(QString()).toStdString();
            std::vector<std::string> Lines;
            std::istringstream In(Shown);
            for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
            for (const TLinkTraffic& Run : RunsToTheEnd(ReadFile(Log)))
                if (!RateLine(Run).starts_with("Link 0.0 KB/s") &&
                    std::find(Lines.begin(), Lines.end(), RateLine(Run)) != Lines.end())
                    return true;
            return false;
        },
        30s);
    EXPECT_TRUE(Settled) << Shown << "\nlog:\n" << ReadFile(Log);
}

INSTANTIATE_TEST_SUITE_P(X11, TLinkRateTrayTest, ::testing::Values("x11"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace nuvaro
