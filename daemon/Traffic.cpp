/*
 * Measures traffic both raw and as deflate would compress it, discarding the compressed bytes.
 * TTraffic feeds one counter per direction and reports differences from the totals it last handed
 * out. A counter borrows a zlib state on its first byte, keeps it across Reset, and returns it to
 * a per-thread pool on destruction.
 */
#include "daemon/Traffic.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace nuvaro {

namespace {

// Deflate's output is only counted, so every stream writes into the same scratch space.
unsigned char* Scratch() {
    static thread_local std::array<unsigned char, 32768> Buffer;
    return Buffer.data();
}
constexpr uInt ScratchSize = 32768;

// Deflate states of finished counters, reset and ready for the next one.
constexpr size_t PoolSize = 64;
std::vector<TDeflateStream>& Pool() {
    static thread_local std::vector<TDeflateStream> Streams;
    return Streams;
}

TDeflateStream NewStream() {
    auto& Streams = Pool();
    if (!Streams.empty()) {
        TDeflateStream Stream = std::move(Streams.back());
        Streams.pop_back();
        return Stream;
    }
    auto* Stream = new z_stream{};
    // deflateInit2 is a macro with an old-style cast; call what it expands to.
    if (deflateInit2_(Stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                      ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        delete Stream;
        throw std::bad_alloc();
    }
    return TDeflateStream(Stream);
}

}  // namespace

void TDeflateEnd::operator()(z_stream* Stream) const {
    deflateEnd(Stream);
    delete Stream;
}

TDeflateCounter::~TDeflateCounter() {
    if (!Stream) return;
    auto& Streams = Pool();
    if (Streams.size() < PoolSize) {
        // After Reset the state is already clean, so only a used one needs this. When the pool is
        // full, the unique_ptr frees the state instead.
        if (Started) deflateReset(Stream.get());
        Streams.push_back(std::move(Stream));
    }
}

void TDeflateCounter::Run(int Flush) {
    // A full scratch buffer may mean more output is waiting: 40,000 bytes take two passes, 32,768
    // and then 7,232.
    do {
        Stream->next_out = Scratch();
        Stream->avail_out = ScratchSize;
        deflate(Stream.get(), Flush);
        Out += ScratchSize - Stream->avail_out;
    } while (Stream->avail_out == 0);
}

void TDeflateCounter::Add(const void* Data, size_t Size) {
    // Empty input takes no zlib state, so an unused direction keeps a count of 0 even after
    // Finish.
    if (Size == 0 || Finished) return;
    if (!Stream) Stream = NewStream();
    Started = true;
    auto* Bytes = static_cast<const unsigned char*>(Data);
    while (Size > 0) {
        // avail_in is narrower than size_t on 64-bit systems, so 3 GiB goes in as three pieces of
        // 1 GiB.
        const auto Piece = static_cast<uInt>(std::min<size_t>(Size, 1u << 30));
        Stream->next_in = const_cast<Bytef*>(Bytes);
        Stream->avail_in = Piece;
        Run(Z_NO_FLUSH);
        Bytes += Piece;
        Size -= Piece;
    }
}

void TDeflateCounter::Finish() {
    if (!Started || Finished) return;
    Stream->next_in = nullptr;
    Stream->avail_in = 0;
    Run(Z_FINISH);
    Finished = true;
}

void TDeflateCounter::Reset() {
    if (Started) deflateReset(Stream.get());
    Started = false;
    Finished = false;
    Out = 0;
}

void TTraffic::AddIn(const void* Data, size_t Size) {
    RawIn += Size;
    InZ.Add(Data, Size);
}

void TTraffic::AddOut(const void* Data, size_t Size) {
    RawOut += Size;
    OutZ.Add(Data, Size);
}

bool TTraffic::HasNew() const {
    // Raw totals are compared because deflate can hold input back, leaving its output count
    // unchanged although bytes have passed.
    return RawIn != Reported.RawIn || RawOut != Reported.RawOut;
}

TTrafficCounts TTraffic::TakeDelta(bool Final) {
    if (Final) {
        // Must come before the outputs are read, or the bytes deflate still holds would be missing
        // from the final delta.
        InZ.Finish();
        OutZ.Finish();
    }
    const TTrafficCounts Now{InZ.Output(), OutZ.Output(), RawIn, RawOut};
    // With 1,000 raw bytes reported earlier and 1,500 now, this yields 500.
    const TTrafficCounts Delta{Now.CompIn - Reported.CompIn, Now.CompOut - Reported.CompOut,
                               Now.RawIn - Reported.RawIn, Now.RawOut - Reported.RawOut};
    Reported = Now;
    return Delta;
}

void TTraffic::Reset() {
    InZ.Reset();
    OutZ.Reset();
    RawIn = 0;
    RawOut = 0;
    // The baseline must be zeroed with the totals, or the next unsigned subtraction would wrap.
    Reported = {};
}

}  // namespace nuvaro
