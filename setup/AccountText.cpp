#include "setup/AccountText.h"

#include <algorithm>

namespace nuvaro {

namespace {

bool IsLineBreak(char16_t C) {
    return C == u'\r' || C == u'\n';
}

// C0 controls, DEL and C1 controls: never typed, and a pasted one is a slip (a tab from a table).
bool IsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F);
}

// The reader's trimming: Windows-1251 keeps codes 0..32 where Unicode has them.
bool IsBlank(char16_t C) {
    return C <= 0x20;
}

}  // namespace

EAccountTextFault EditFault(std::u16string_view Text, bool InCodePage) {
    if (std::ranges::any_of(Text, IsLineBreak)) return EAccountTextFault::LineBreak;
    if (std::ranges::any_of(Text, IsControl)) return EAccountTextFault::ControlCharacter;
    if (!InCodePage) return EAccountTextFault::OutsideCodePage;
    if (Text.size() > kAccountTextLength) return EAccountTextFault::TooLong;
    return EAccountTextFault::None;
}

EAccountTextFault SaveFault(std::u16string_view Text, bool InCodePage) {
    if (std::ranges::any_of(Text, IsLineBreak)) return EAccountTextFault::LineBreak;
    if (Text.find(u'\0') != std::u16string_view::npos) return EAccountTextFault::ControlCharacter;
    if (!InCodePage) return EAccountTextFault::OutsideCodePage;
    if (!Text.empty() && (IsBlank(Text.front()) || IsBlank(Text.back())))
        return EAccountTextFault::BlankAtEnd;
    return EAccountTextFault::None;
}

}  // namespace nuvaro
