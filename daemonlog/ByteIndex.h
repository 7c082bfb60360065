#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nuvaro {

// Where line feeds, colons and closing brackets occur in a block of text, as bitmaps (bit i of
// word w stands for byte 64 * w + i), so that a reader can step from one to the next without
// searching the bytes again.
class TByteIndex {
public:
    void Build(std::string_view Text);

    // The position of the first such byte at or after From and before Limit; Limit when none.
    size_t NextLf(size_t From, size_t Limit) const { return Next(Lf, From, Limit); }
    size_t NextColon(size_t From, size_t Limit) const { return Next(Colon, From, Limit); }
    size_t NextBracket(size_t From, size_t Limit) const { return Next(Bracket, From, Limit); }
    // The colons of the 64 bytes from From on, lowest bit first; none past the text's end.
    uint64_t ColonsFrom(size_t From) const {
        const size_t W = From / 64;
        const size_t Shift = From % 64;
        uint64_t Bits = Word(Colon, W) >> Shift;
        if (Shift != 0) Bits |= Word(Colon, W + 1) << (64 - Shift);
        return Bits;
    }

private:
    static uint64_t Word(const std::vector<uint64_t>& Mask, size_t W) {
        return W < Mask.size() ? Mask[W] : 0;
    }
    static size_t Next(const std::vector<uint64_t>& Mask, size_t From, size_t Limit) {
        if (From >= Limit) return Limit;
        size_t W = From / 64;
        uint64_t Bits = Mask[W] & (~uint64_t{0} << (From % 64));
        while (Bits == 0) {
            if (++W * 64 >= Limit) return Limit;
            Bits = Mask[W];
        }
        const size_t At = W * 64 + static_cast<size_t>(__builtin_ctzll(Bits));
        return At < Limit ? At : Limit;
    }

    std::vector<uint64_t> Lf, Colon, Bracket;
};

}  // namespace nuvaro
