#pragma once

#include <QIcon>
#include <QString>

namespace nuvaro {

// The two tray pictures, drawn as SVG and compiled into the program.
inline constexpr const char* IdleIconResource = ":/icons/nuvaro-shell.svg";
inline constexpr const char* RunningIconResource = ":/icons/nuvaro-shell-running.svg";

// Renders an SVG resource at the sizes trays ask for; a null icon when it cannot be read.
QIcon LoadSvgIcon(const QString& Resource);

}  // namespace nuvaro
