#pragma once

// Marks a text that the user sees, in code that knows nothing of Qt, so that Qt's lupdate
// collects it under Context (it is told to read this as QT_TRANSLATE_NOOP). The text itself is
// the source text, which the C locale shows; the shell translates it where it shows it.
#define NUVARO_TEXT(Context, Text) Text
