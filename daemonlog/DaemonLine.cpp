#include "daemonlog/DaemonLine.h"

#include <bit>
#include <cstring>
#include <optional>

namespace nuvaro {

namespace {

// One to eight decimal digits and nothing else, read as one word; Text may be read up to eight
// bytes from its start. Anything else is nullopt.
std::optional<int32_t> PlainDigits(const char* Text, size_t Length) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    if (Length == 0 || Length > 8) return std::nullopt;
    uint64_t Word = 0;
    std::memcpy(&Word, Text, sizeof Word);
    // Move the digits to the top of the word and fill the bytes below them with '0'.
    const unsigned Spare = 8 * static_cast<unsigned>(8 - Length);
    constexpr uint64_t Zeros = 0x3030303030303030;
    if (Spare != 0) Word = (Word << Spare) | (Zeros >> (64 - Spare));
    // A byte below '0' sets its top bit when '0' is taken away, one above '9' when 0x46 is added.
    if (((Word + 0x4646464646464646) | (Word - Zeros)) & 0x8080808080808080) return std::nullopt;
    // Pairs, then fours, then all eight digits combined by multiplication.
    uint64_t Value = ((Word - Zeros) * 2561) >> 8 & 0x00FF00FF00FF00FF;
    Value = (Value * 6553601) >> 16 & 0x0000FFFF0000FFFF;
    Value = (Value * 42949672960001) >> 32;
    return static_cast<int32_t>(Value);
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
// colon, field 6 at the next colon or the end.
bool ReadFields(const char* Text, size_t Length, uint64_t Colons, std::array<int32_t, 4>& Fields) {
    if (Length < 64) Colons &= (uint64_t{1} << Length) - 1;
    std::array<size_t, 6> At{};
    for (size_t& Each : At) {
        Each = Colons != 0 ? static_cast<size_t>(std::countr_zero(Colons)) : Length;
        Colons &= Colons - 1;
    }
    if (At[4] == Length) return false;
    for (size_t Field = 0; Field < Fields.size(); ++Field) {
        const size_t Begin = At[Field + 1] + 1;
        const auto Value = PlainDigits(Text + Begin, At[Field + 2] - Begin);
        if (!Value) return false;
        Fields[Field] = *Value;
    }
    return true;
}

}  // namespace

bool IsDaemonAcctLine(std::string_view Bytes, size_t Start, size_t End, const TByteIndex& Index,
                      std::string_view DateText, std::array<int32_t, 4>* Fields) {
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

}  // namespace nuvaro
