/*
 * Checks how relayed bytes are counted and written down. A counter that deflates data piece by
 * piece must reach the size that one deflate of the whole gives, and the deltas taken from the
 * traffic totals must add up to it. Log lines made from such counts must be read back by the
 * parser with their numbers unchanged, whatever the login and host contain.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "daemon/DaemonLog.h"
#include "daemon/Traffic.h"
#include "daemonlog/TrafficLog.h"

namespace nuvaro {
namespace {

// Size of the whole data deflated in one go at level 1, with the zlib wrapper.
uint64_t OneShot(const std::string& Data) {
    // compressBound gives room for the worst case; compress2 then overwrites Size with the length
    // it really wrote, which is what is returned.
    uLongf Size = compressBound(static_cast<uLong>(Data.size()));
    std::string Out(Size, '\0');
    compress2(reinterpret_cast<Bytef*>(Out.data()), &Size,
              reinterpret_cast<const Bytef*>(Data.data()), static_cast<uLong>(Data.size()),
              Z_BEST_SPEED);
    return Size;
}

std::string SampleData() {
    std::string Data;
    std::mt19937 Random(7);
    for (int I = 0; I < 20000; ++I) {
        Data += "GET /page/" + std::to_string(Random() % 100) + " HTTP/1.1\r\n";
        Data += static_cast<char>(Random() % 256);
    }
    return Data;
}

TEST(DeflateCounter, PiecesCountWhatOneDeflateOfTheWholeMakes) {
    const std::string Data = SampleData();
    // The sample is at most 480,000 bytes long, so the first step (1048576) feeds it in one piece,
    // while 7 is shorter than a line of it.
    for (const size_t Step : {size_t{1} << 20, size_t{7}, size_t{4096}}) {
        TDeflateCounter Counter;
        for (size_t At = 0; At < Data.size(); At += Step) {
            Counter.Add(Data.data() + At, std::min(Step, Data.size() - At));
        }
        Counter.Finish();
        EXPECT_EQ(Counter.Output(), OneShot(Data)) << Step;
        // The zlib state is reused for the next connection.
        Counter.Reset();
        Counter.Add(Data.data(), 1000);
        Counter.Finish();
        EXPECT_EQ(Counter.Output(), OneShot(Data.substr(0, 1000)));
    }
    // A zlib stream of no data still has a header and a checksum, yet a counter that was never fed
    // must report 0.
    TDeflateCounter Empty;
    Empty.Finish();
    EXPECT_EQ(Empty.Output(), 0u);
}

TEST(Traffic, DeltasAddUpToTheWhole) {
    const std::string Data = SampleData();
    TTraffic Traffic;
    TTrafficCounts Sum;
    for (size_t At = 0; At < Data.size(); At += 50000) {
        const std::string Piece = Data.substr(At, 50000);
        Traffic.AddIn(Piece.data(), Piece.size());
        Traffic.AddOut(Piece.data(), Piece.size() / 2);
        const auto Delta = Traffic.TakeDelta(false);
        Sum.CompIn += Delta.CompIn;
        Sum.RawIn += Delta.RawIn;
        Sum.RawOut += Delta.RawOut;
    }
    EXPECT_FALSE(Traffic.HasNew());
    // Passing true ends the deflate stream, so compressed bytes can still come out although no raw
    // byte is new.
    const auto Last = Traffic.TakeDelta(true);
    EXPECT_EQ(Last.RawIn, 0u);
    EXPECT_GT(Last.CompIn, 0u);  // what deflate held back until the end
    EXPECT_EQ(Sum.RawIn, Data.size());
    EXPECT_EQ(Sum.CompIn + Last.CompIn, OneShot(Data));
}

TEST(AcctLine, ParsesWithTheShellsRules) {
    const std::time_t Now = std::time(nullptr);
    const TTrafficCounts Counts{2048, 1024, 3000, 1500};
    const std::string Line = FormatAcctLine(Now, "alice", "example.org", Counts);
    ASSERT_EQ(Line.back(), '\n');
    EXPECT_EQ(Line.substr(0, 1), "[");
    // The stamp [dd/mm/yy hh:mm:ss] is 19 characters long, so the rest of the line starts at index
    // 19.
    EXPECT_EQ(Line.substr(19), " ACCT: alice:example.org:2048:1024:3000:1500\n");
    const auto Parsed = ParseAcctLine(Line.substr(0, Line.size() - 1), LocalToday());
    EXPECT_EQ(Parsed.Kind, TAcctLine::EKind::Today);
    EXPECT_EQ(Parsed.FieldCount, 4);
    EXPECT_EQ(Parsed.Fields, (std::array<int32_t, 4>{2048, 1024, 3000, 1500}));
}

TEST(AcctLine, KeepsTheFieldsInPlaceWhateverLoginAndHostHold) {
    const std::string Line =
        FormatAcctLine(std::time(nullptr), "a:b%\n", "fe80::1", TTrafficCounts{1, 2, 3, 4});
    // The percent sign is escaped too, so the %3A made from a colon cannot be confused with a
    // login that really holds %3A.
    EXPECT_EQ(Line.substr(19), " ACCT: a%3Ab%25%0A:fe80%3A%3A1:1:2:3:4\n");
    const auto Parsed = ParseAcctLine(Line.substr(0, Line.size() - 1), LocalToday());
    EXPECT_EQ(Parsed.Fields, (std::array<int32_t, 4>{1, 2, 3, 4}));
}

TEST(LogStamp, DayMonthYearAndTime) {
    std::tm Time{};
    Time.tm_year = 2008 - 1900;
    Time.tm_mon = 2;
    Time.tm_mday = 14;
    Time.tm_hour = 21;
    Time.tm_min = 15;
    Time.tm_sec = 7;
    // -1 lets mktime find out whether summer time holds; a fixed 0 would shift the hour where it
    // does.
    Time.tm_isdst = -1;
    EXPECT_EQ(FormatStamp(std::mktime(&Time)), "[14/03/08 21:15:07]");
}

}  // namespace
}  // namespace nuvaro
