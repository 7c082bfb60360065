/*
 * Cuts key files into lines and classifies each line by its trimmed text.
 */
#include "config/KeyFileLine.h"

#include <sstream>

#include "config/Text.h"

namespace nuvaro {

TKeyFileLine ReadKeyFileLine(std::string_view Line) {
    TKeyFileLine Result;
    const std::string Text = Trim(Line);
    Result.Blank = Text.empty();
    if (Text.starts_with('[')) {
        Result.Group = Text;
        return Result;
    }
    const size_t Equals = Text.find('=');
    // Comments are ruled out first, so "#Hidden=true" yields no key although it has an equals
    // sign.
    if (Text.starts_with('#') || Equals == std::string::npos) return Result;
    Result.Key = Trim(std::string_view(Text).substr(0, Equals));
    Result.Value = Trim(std::string_view(Text).substr(Equals + 1));
    return Result;
}

std::vector<std::string> KeyFileLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    // A final line feed adds no empty line; a CR before a line feed stays.
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
}

}  // namespace nuvaro
