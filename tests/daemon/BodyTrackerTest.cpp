/*
 * Checks that the tracker finds where an HTTP body ends, however the stream is cut into pieces.
 * Track feeds the stream piece by piece and adds up what Consume takes; bytes past the end belong
 * to the next message and must be left over.
 */
#include "httpframing/BodyTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvaro {
namespace {

// Feeds Stream in pieces of Step bytes; returns how many bytes the tracker took before it ended
// (or Stream's size when it never did), and whether the framing failed.
std::pair<size_t, bool> Track(const TBodyFraming& Framing, const std::string& Stream, size_t Step) {
    TBodyTracker Tracker;
    Tracker.Start(Framing);
    size_t Taken = 0;
    for (size_t At = 0; At < Stream.size() && !Tracker.Done() && !Tracker.Failed(); At += Step) {
        const size_t Piece = std::min(Step, Stream.size() - At);
        const size_t Used = Tracker.Consume(Stream.data() + At, Piece);
        Taken += Used;
        // Taking less than was offered means that the body ended or the framing broke inside this
        // piece.
        if (Used < Piece) break;
    }
    return {Taken, Tracker.Failed()};
}

TEST(BodyTracker, FindsTheEndOfChunkedBodiesInAnyPieces) {
    const std::string Body =
        "5\r\nhello\r\n1A;name=\"v\"\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\nX-Sum: 1\r\nX-Other: "
        "2\r\n\r\n";
    const std::string Next = "GET http://h/ HTTP/1.1\r\n";
    for (size_t Step = 1; Step <= Body.size() + Next.size(); ++Step) {
        const auto [Taken, Failed] = Track({EBodyKind::Chunked, 0}, Body + Next, Step);
        EXPECT_FALSE(Failed) << Step;
        EXPECT_EQ(Taken, Body.size()) << Step;
    }
    // In pieces of 3 the tracker takes 3 bytes, then 2 of the next 3, and leaves the remainder.
    EXPECT_EQ(Track({EBodyKind::Chunked, 0}, "0\r\n\r\nrest", 3).first, 5u);
}

TEST(BodyTracker, RefusesBrokenChunkFraming) {
    const char* Cases[] = {
        "x\r\n",
        "\r\n",
        "5\nhello\r\n0\r\n\r\n",
        "5\r\nhelloX\r\n0\r\n\r\n",
        "5\r\nhello\r\n0\r\n\n",
        "1000000000000000\r\n",
        "0\r\n Folded: x\r\n\r\n",
        "5;ext\n",
    };
    // Fed byte by byte, so an error must be found from the state kept between calls.
    for (const char* Case : Cases)
        EXPECT_TRUE(Track({EBodyKind::Chunked, 0}, Case, 1).second) << Case;
}

TEST(BodyTracker, LengthAndUntilClose) {
    // 4 + 4 + 2 bytes: the third piece is cut at the length.
    EXPECT_EQ(Track({EBodyKind::Length, 10}, std::string(25, 'a'), 4).first, 10u);
    EXPECT_EQ(Track({EBodyKind::UntilClose, 0}, std::string(25, 'a'), 4).first, 25u);
    TBodyTracker None;
    None.Start({EBodyKind::None, 0});
    EXPECT_TRUE(None.Done());
    EXPECT_EQ(None.Consume("abc", 3), 0u);
}

}  // namespace
}  // namespace nuvaro
