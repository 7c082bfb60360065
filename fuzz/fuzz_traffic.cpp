// Arbitrary log bytes and an arbitrary "today" through the accounting-line parser and the log
// follower. The follower, fed the same bytes in arbitrary pieces with a pass after each, must
// reach the totals of reading the finished lines one by one.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"

namespace {

using nuvaro::TAcctLine;

std::array<int64_t, 4> ReferenceTotals(std::string_view Log, const nuvaro::TDate& Today) {
    std::array<int64_t, 4> Totals{};
    size_t Lf;
    while ((Lf = Log.find('\n')) != std::string_view::npos) {
        try {
            const TAcctLine Line = nuvaro::ParseAcctLine(Log.substr(0, Lf), Today);
            if (Line.Kind != TAcctLine::EKind::Today && Line.FieldCount != 0) std::abort();
            for (int I = 0; I < Line.FieldCount; ++I)
                Totals[static_cast<size_t>(I)] += Line.Fields[static_cast<size_t>(I)];
        } catch (const nuvaro::EConvertError&) {
        }
        Log.remove_prefix(Lf + 1);
    }
    return Totals;
}

void ReadAll(nuvaro::TTrafficLog& Log, const nuvaro::TDate& Today) {
    for (;;) {
        try {
            Log.Read(Today);
            return;
        } catch (const nuvaro::EConvertError&) {
            // The next pass goes on behind the line with the bad date.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 4) return 0;
    const nuvaro::TDate Today{1900 + Data[0] * 2, Data[1] % 14, Data[2] % 33};
    const uint8_t Pieces = Data[3];
    const std::string_view Log(reinterpret_cast<const char*>(Data + 4), Size - 4);

    // The whole input as one line, CR bytes and all.
    try {
        const TAcctLine Line = nuvaro::ParseAcctLine(Log, Today);
        if (Line.FieldCount < 0 || Line.FieldCount > 4) std::abort();
    } catch (const nuvaro::EConvertError&) {
    }

    const auto Expected = ReferenceTotals(Log, Today);
    // Once in pieces with a pass after each (lines cut between passes), once in one pass.
    for (const bool InPieces : {true, false}) {
        const int Fd = memfd_create("fuzz-log", MFD_CLOEXEC);
        if (Fd < 0) return 0;
        nuvaro::TTrafficLog Follower;
        Follower.Open("/proc/self/fd/" + std::to_string(Fd));
        if (!Follower.LogOpen()) std::abort();
        size_t Done = 0;
        size_t Step = InPieces ? 1 + Pieces % 61 : Log.size();
        while (Done < Log.size()) {
            const size_t Piece = std::min(Step, Log.size() - Done);
            if (::write(Fd, Log.data() + Done, Piece) != static_cast<ssize_t>(Piece)) std::abort();
            Done += Piece;
            if (InPieces) Step = 1 + (Step * 7 + Pieces) % 97;
            ReadAll(Follower, Today);
        }
        ::close(Fd);
        const std::array<int64_t, 4> Got = {
            Follower.CompressedInTotal(), Follower.CompressedOutTotal(),
            Follower.UncompressedTotalA(), Follower.UncompressedTotalB()};
        if (Got != Expected) std::abort();
        Follower.Captions(',');
    }
    return 0;
}
