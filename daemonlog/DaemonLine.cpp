#include "daemonlog/DaemonLine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuvaro {

namespace {

constexpr uint64_t kZeros = 0x3030303030303030;

// Eight decimal digits, the first in the lowest byte, as their value: pairs, then fours, then all
// eight combined by multiplication.
int32_t DigitsValue(uint64_t Word) {
    uint64_t Value = ((Word - kZeros) * 2561) >> 8 & 0x00FF00FF00FF00FF;
    Value = (Value * 6553601) >> 16 & 0x0000FFFF0000FFFF;
    Value = (Value * 42949672960001) >> 32;
    return static_cast<int32_t>(Value);
}

// Whether a byte of Word is no decimal digit: a byte below '0' sets its top bit when '0' is taken
// away, one above '9' when 0x46 is added.
bool HasNonDigit(uint64_t Word) {
    return (((Word + 0x4646464646464646) | (Word - kZeros)) & 0x8080808080808080) != 0;
}

// One to eight decimal digits and nothing else, read as one word; Text may be read up to eight
// bytes from its start. Anything else is nullopt.
std::optional<int32_t> PlainDigits(const char* Text, size_t Length) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    if (Length == 0 || Length > 8) return std::nullopt;
    uint64_t Word = 0;
    std::memcpy(&Word, Text, sizeof Word);
    // Move the digits to the top of the word and fill the bytes below them with '0'.
    const unsigned Spare = 8 * static_cast<unsigned>(8 - Length);
    if (Spare != 0) Word = (Word << Spare) | (kZeros >> (64 - Spare));
    if (HasNonDigit(Word)) return std::nullopt;
    return DigitsValue(Word);
}

// Four words of eight digits as DigitsValue takes them, into Values; false when a byte of one is
// no digit. With SSE2 the four are read at once: the digits weighed in pairs, fours and eights.
bool FourValues(const std::array<uint64_t, 4>& Words, std::array<int32_t, 4>& Values) {
#if defined(__SSE2__)
    const __m128i Zeros = _mm_set1_epi8('0');
    const __m128i A = _mm_sub_epi8(
        _mm_set_epi64x(static_cast<int64_t>(Words[1]), static_cast<int64_t>(Words[0])), Zeros);
    const __m128i B = _mm_sub_epi8(
        _mm_set_epi64x(static_cast<int64_t>(Words[3]), static_cast<int64_t>(Words[2])), Zeros);
    // A digit is 0 to 9 once '0' is taken away; any other byte, taken as unsigned, is more.
    const __m128i Nine = _mm_set1_epi8(9);
    const __m128i Over = _mm_or_si128(_mm_subs_epu8(A, Nine), _mm_subs_epu8(B, Nine));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Over, _mm_setzero_si128())) != 0xFFFF) return false;
    // Each pair of 16-bit lanes (first, second) weighed (Weight, 1).
    const auto Pairs = [](__m128i Lanes, int Weight) {
        return _mm_madd_epi16(Lanes, _mm_set1_epi32(0x10000 | Weight));
    };
    const __m128i None = _mm_setzero_si128();
    const __m128i TwosA = _mm_packs_epi32(Pairs(_mm_unpacklo_epi8(A, None), 10),
                                          Pairs(_mm_unpackhi_epi8(A, None), 10));
    const __m128i TwosB = _mm_packs_epi32(Pairs(_mm_unpacklo_epi8(B, None), 10),
                                          Pairs(_mm_unpackhi_epi8(B, None), 10));
    const __m128i Fours = _mm_packs_epi32(Pairs(TwosA, 100), Pairs(TwosB, 100));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Values.data()), Pairs(Fours, 10000));
#else
    for (size_t Each = 0; Each < Words.size(); ++Each) {
        if (HasNonDigit(Words[Each])) return false;
        Values[Each] = DigitsValue(Words[Each]);
    }
#endif
    return true;
}

// Whether Text.size() bytes at At are Text's; a date text is a few bytes, fewer than a call of
// memcmp costs: eight at a time, then one at a time.
bool SameBytes(const char* At, std::string_view Text) {
    size_t I = 0;
    for (; I + 8 <= Text.size(); I += 8) {
        uint64_t A = 0;
        uint64_t B = 0;
        std::memcpy(&A, At + I, 8);
        std::memcpy(&B, Text.data() + I, 8);
        if (A != B) return false;
    }
    for (; I < Text.size(); ++I)
        if (At[I] != Text[I]) return false;
    return true;
}

// Fields 3 to 6 of the Length bytes at Text, whose colons are the lowest bits of Colons, as the
// loop over the index reads them: the two fields before them skipped, fields 3 to 5 ending at a
// colon, field 6 at the next colon or the end. Each field is read as the word that ends with it
// (the bytes before Text are the line's own), the bytes before the field taken for '0'.
bool ReadFields(const char* Text, size_t Length, uint64_t Colons, std::array<int32_t, 4>& Fields) {
    if (Length < 64) Colons &= (uint64_t{1} << Length) - 1;
    std::array<size_t, 6> At{};
    for (size_t& Each : At) {
        Each = Colons != 0 ? static_cast<size_t>(__builtin_ctzll(Colons)) : Length;
        Colons &= Colons - 1;
    }
    if (At[4] == Length) return false;
    std::array<uint64_t, 4> Words{};
    bool Sized = true;
    for (size_t Field = 0; Field < Words.size(); ++Field) {
        const size_t Stop = At[Field + 2];
        const size_t Digits = Stop - At[Field + 1] - 1;
        // One to eight digits.
        Sized = Sized && Digits - 1 < 8;
        std::memcpy(&Words[Field], Text + Stop - 8, sizeof(uint64_t));
        const uint64_t Before = Digits >= 8 ? 0 : ~uint64_t{0} >> (8 * Digits);
        Words[Field] = (Words[Field] & ~Before) | (kZeros & Before);
    }
    return Sized && FourValues(Words, Fields);
}

// IsDaemonAcctLine's body, inlined into the reader of a run of lines as well: a run takes its
// lines without a call and a check of the day each.
[[gnu::always_inline]] inline bool DaemonAcctLine(std::string_view Bytes, size_t Start, size_t End,
                                                  const TByteIndex& Index,
                                                  std::string_view DateText,
                                                  std::array<int32_t, 4>* Fields) {
    const std::string_view Line = Bytes.substr(Start, End - Start);
    const size_t DateLength = DateText.size();
    if (DateLength == 0 || Line.size() < DateLength + 9 || Line[0] == ' ' || Line[0] == ']' ||
        Line[DateLength + 1] != ' ' || !SameBytes(Line.data() + 1, DateText))
        return false;
    // The date text holds no ']' (it comes from before one): the first ']' comes behind it.
    const size_t Bracket = Index.NextBracket(Start + DateLength + 2, End);
    if (End - Bracket < 7 || std::memcmp(Bytes.data() + Bracket + 1, " ACCT:", 6) != 0)
        return false;
    if (Fields == nullptr) return true;
    // The usual line's fields lie within one word of colons behind "ACCT:": its colons are taken
    // from that word one after another, lowest first.
    const size_t From = Bracket + 7;
    if (End - From <= 64)
        return ReadFields(Bytes.data() + From, End - From, Index.ColonsFrom(From), *Fields);
    size_t Colon = Bracket + 6;
    for (int Field = 1; Field <= 2; ++Field) {
        Colon = Index.NextColon(Colon + 1, End);
        if (Colon == End) return false;
    }
    for (size_t Field = 0; Field < Fields->size(); ++Field) {
        const size_t Next = Index.NextColon(Colon + 1, End);
        // Fields 3 to 5 end at a colon; field 6 at the next colon or the line's end.
        if (Next == End && Field < 3) return false;
        const auto Value = PlainDigits(Bytes.data() + Colon + 1, Next - Colon - 1);
        if (!Value) return false;
        (*Fields)[Field] = *Value;
        Colon = Next;
    }
    return true;
}

}  // namespace

bool IsDaemonAcctLine(std::string_view Bytes, size_t Start, size_t End, const TByteIndex& Index,
                      std::string_view DateText, std::array<int32_t, 4>* Fields) {
    return DaemonAcctLine(Bytes, Start, End, Index, DateText, Fields);
}

TDaemonAcctRun ReadDaemonAcctRun(std::string_view Bytes, size_t Start, const TByteIndex& Index,
                                 std::string_view DateText, bool WithFields) {
    TDaemonAcctRun Run;
    std::array<int32_t, 4> Fields{};
    while (Start < Bytes.size()) {
        const size_t Lf = Index.NextLf(Start, Bytes.size());
        if (!DaemonAcctLine(Bytes, Start, Lf, Index, DateText, WithFields ? &Fields : nullptr))
            break;
        for (size_t I = 0; I < Fields.size(); ++I) Run.Sums[I] += static_cast<uint64_t>(Fields[I]);
        ++Run.Lines;
        Start = Lf + 1;
    }
    Run.End = std::min(Start, Bytes.size());
    return Run;
}

}  // namespace nuvaro
