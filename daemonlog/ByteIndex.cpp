/*
 * Turns a text into three bitmaps, 64 bytes to a word. Build takes the text piece by piece, gets
 * one mask per sought byte from Scan64 or ScanBytes, and stores them at the same word index in
 * each bitmap.
 */
#include "daemonlog/ByteIndex.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuvaro {

namespace {

struct TMasks {
    uint64_t Lf = 0, Colon = 0, Bracket = 0;
};

// Count must not exceed 64, as a wider shift of Bit is undefined.
TMasks ScanBytes(const char* Bytes, size_t Count) {
    TMasks M;
    for (size_t I = 0; I < Count; ++I) {
        const uint64_t Bit = uint64_t{1} << I;
        if (Bytes[I] == '\n') M.Lf |= Bit;
        if (Bytes[I] == ':') M.Colon |= Bit;
        if (Bytes[I] == ']') M.Bracket |= Bit;
    }
    return M;
}

TMasks Scan64(const char* Bytes) {
#if defined(__SSE2__)
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Colon = _mm_set1_epi8(':');
    const __m128i Bracket = _mm_set1_epi8(']');
    TMasks M;
    for (int Part = 0; Part < 4; ++Part) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + 16 * Part));
        const auto Bits = [&V](__m128i C) {
            return static_cast<uint64_t>(
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, C))));
        };
        // Byte 3 of Part 2 becomes bit 35 (16 * 2 + 3).
        M.Lf |= Bits(Lf) << (16 * Part);
        M.Colon |= Bits(Colon) << (16 * Part);
        M.Bracket |= Bits(Bracket) << (16 * Part);
    }
    return M;
#else
    return ScanBytes(Bytes, 64);
#endif
}

}  // namespace

void TByteIndex::Build(std::string_view Text) {
    // Rounded up: 65 bytes take 2 words, an empty text none.
    const size_t Words = (Text.size() + 63) / 64;
    Lf.resize(Words);
    Colon.resize(Words);
    Bracket.resize(Words);
    for (size_t W = 0; W < Words; ++W) {
        const size_t Offset = W * 64;
        // Scan64 reads a full 64 bytes, so a shorter last piece goes to ScanBytes, which leaves
        // the bits past the text 0.
        const size_t Count = std::min<size_t>(64, Text.size() - Offset);
        const TMasks M =
            Count == 64 ? Scan64(Text.data() + Offset) : ScanBytes(Text.data() + Offset, Count);
        Lf[W] = M.Lf;
        Colon[W] = M.Colon;
        Bracket[W] = M.Bracket;
    }
}

}  // namespace nuvaro
