#pragma once

#include <cstddef>
#include <string_view>

namespace nuvaro {

// What nuvaro.conf keeps of a login or password. The writer puts "  key = value" on a line of its
// own, in Windows-1251; the reader ends a line at CR or LF, stops reading at a NUL byte and trims
// the bytes 0..32 from both ends of the value. '=', ';', '#' and '[' inside the value are kept, as
// only a line's first '=' parts key from value and only a line's first character marks a comment
// or a section.

enum class EAccountTextFault {
    None,
    LineBreak,         // CR or LF would end the line there
    ControlCharacter,  // a control character (a NUL would end the file's reading there)
    OutsideCodePage,   // a character that Windows-1251 has no place for
    BlankAtEnd,        // a space at either end, which the reader would take away
    TooLong,           // more characters than a field takes
};

// The most characters a login or password field takes.
inline constexpr size_t kAccountTextLength = 255;

// Why a field does not take Text as typed or pasted: a line break, any control character (C0, DEL
// or C1), a character outside the code page (InCodePage false: the platform's converter says so),
// more than kAccountTextLength characters. Spaces at the ends are no fault while typing.
EAccountTextFault EditFault(std::u16string_view Text, bool InCodePage);

// Why nuvaro.conf would not give Text back exactly as it stands: a line break, a NUL, a character
// outside the code page, a blank (code 0..32) at either end. What the file keeps is no fault, a
// tab inside a login read from it included.
EAccountTextFault SaveFault(std::u16string_view Text, bool InCodePage);

}  // namespace nuvaro
