/*
 * Computes MD5 in plain C++. Md5Digest feeds the full 64-byte blocks of the text straight from the
 * caller's memory to Digest, then one or two padded blocks from a local buffer. The four state
 * words carry over from block to block, so the blocks must go in order, and the result is read
 * from them after the last one.
 */
#include "account/Md5.h"

#include <cstdint>
#include <cstring>

namespace nuvaro {

namespace {

// The per-step shifts and sines of RFC 1321, section 3.4.
constexpr std::array<unsigned, 64> kShift = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
constexpr std::array<uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Bits must lie in 1..31, as the values of kShift do: shifting a 32-bit value by 32 is undefined.
uint32_t RotateLeft(uint32_t Value, unsigned Bits) {
    return (Value << Bits) | (Value >> (32 - Bits));
}

// One 64-byte block into the state.
void Digest(std::array<uint32_t, 4>& State, const unsigned char* Block) {
    std::array<uint32_t, 16> Words{};
    // Words are put together byte by byte, lowest byte first, so the result does not depend on the
    // machine's byte order.
    for (size_t I = 0; I < Words.size(); ++I)
        Words[I] = uint32_t{Block[4 * I]} | uint32_t{Block[4 * I + 1]} << 8 |
                   uint32_t{Block[4 * I + 2]} << 16 | uint32_t{Block[4 * I + 3]} << 24;
    uint32_t A = State[0], B = State[1], C = State[2], D = State[3];
    for (unsigned Step = 0; Step < 64; ++Step) {
        uint32_t Mixed = 0;
        unsigned Word = 0;
        switch (Step / 16) {
            case 0:
                Mixed = (B & C) | (~B & D), Word = Step;
                break;
            // Rounds after the first take the words in another order: here step 16 reads word 1,
            // step 17 word 6, step 18 word 11.
            case 1:
                Mixed = (D & B) | (~D & C), Word = (5 * Step + 1) % 16;
                break;
            case 2:
                Mixed = B ^ C ^ D, Word = (3 * Step + 5) % 16;
                break;
            default:
                Mixed = C ^ (B | ~D), Word = (7 * Step) % 16;
                break;
        }
        const uint32_t Next = B + RotateLeft(A + Mixed + kSine[Step] + Words[Word], kShift[Step]);
        // Each variable moves on one place, and the order matters: D is saved in A before C
        // overwrites it.
        A = D, D = C, C = B, B = Next;
    }
    State[0] += A, State[1] += B, State[2] += C, State[3] += D;
}

}  // namespace

std::array<unsigned char, 16> Md5Digest(std::string_view Text) {
    std::array<uint32_t, 4> State = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
    size_t Whole = Text.size() - Text.size() % 64;
    for (size_t At = 0; At < Whole; At += 64) Digest(State, Bytes + At);
    // The tail, a one bit, zeros up to 56 bytes of a block and the length in bits: one or two
    // blocks.
    std::array<unsigned char, 128> Tail{};
    const size_t Left = Text.size() - Whole;
    // An empty text may have a null data pointer, which memcpy must not get even for zero bytes.
    if (Left != 0) std::memcpy(Tail.data(), Bytes + Whole, Left);
    Tail[Left] = 0x80;
    // The 0x80 byte and the 8 length bytes need 9 free bytes: with 55 left over they fill one
    // block exactly, with 56 a second block is needed.
    const size_t TailSize = Left < 56 ? 64 : 128;
    const uint64_t Bits = uint64_t{Text.size()} * 8;
    for (size_t I = 0; I < 8; ++I)
        Tail[TailSize - 8 + I] = static_cast<unsigned char>(Bits >> (8 * I));
    for (size_t At = 0; At < TailSize; At += 64) Digest(State, Tail.data() + At);
    std::array<unsigned char, 16> Result{};
    for (size_t I = 0; I < Result.size(); ++I)
        Result[I] = static_cast<unsigned char>(State[I / 4] >> (8 * (I % 4)));
    return Result;
}

}  // namespace nuvaro
