#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "daemon/DaemonLog.h"

namespace nuvaro {

// Frees a zlib deflate state.
struct TDeflateEnd {
    void operator()(z_stream* Stream) const;
};
using TDeflateStream = std::unique_ptr<z_stream, TDeflateEnd>;

// Counts what zlib deflate (level 1, Z_BEST_SPEED) makes of a byte stream fed in pieces, without
// keeping the stream or the output. The zlib state is taken on the first byte, reused after
// Reset, and handed back to a small pool when the counter goes: setting one up costs far more
// than a short connection's deflating.
class TDeflateCounter {
public:
    TDeflateCounter() = default;
    ~TDeflateCounter();
    TDeflateCounter(const TDeflateCounter&) = delete;
    TDeflateCounter& operator=(const TDeflateCounter&) = delete;

    void Add(const void* Data, size_t Size);
    // Ends the stream; its last compressed bytes are counted. Add after Finish needs a Reset.
    void Finish();
    // Starts a new stream with a count of 0.
    void Reset();
    uint64_t Output() const { return Out; }

private:
    void Run(int Flush);

    TDeflateStream Stream;
    bool Started = false;
    bool Finished = false;
    uint64_t Out = 0;
};

// The traffic of one origin connection, handed out as deltas so that periodic lines and the
// final line add up to the whole.
class TTraffic {
public:
    void AddIn(const void* Data, size_t Size);
    void AddOut(const void* Data, size_t Size);

    // What was counted since the last call. Final ends both deflate streams first.
    TTrafficCounts TakeDelta(bool Final);
    bool HasNew() const;
    // Starts counting a new connection.
    void Reset();

private:
    TDeflateCounter InZ;
    TDeflateCounter OutZ;
    uint64_t RawIn = 0;
    uint64_t RawOut = 0;
    TTrafficCounts Reported;
};

inline bool IsEmpty(const TTrafficCounts& C) {
    return C.CompIn == 0 && C.CompOut == 0 && C.RawIn == 0 && C.RawOut == 0;
}

}  // namespace nuvaro
