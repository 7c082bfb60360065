#pragma once

#include <string>

#include "config/Errors.h"
#include "config/Translatable.h"

namespace nuvaro {

// A menu caption as its source text, in which %1 stands for the figure, and the figure: the
// shell shows the source text in the user's language with the figure put in, so that a caption
// is translated as a whole.
struct TCaption {
    const char* Source = "";
    std::string Figure;

    // The caption as the C locale shows it.
    std::string Text() const { return FillText(Source, {Figure}); }
};

// The translation context of the menu's captions.
inline constexpr const char* kMenuContext = "Menu";

}  // namespace nuvaro
