#pragma once

#include <QIcon>
#include <QString>

namespace nuvaro {

// The two tray pictures, compiled into the program: drawn as SVG (assets/<name>.svg), and on
// Windows rendered from it at build time as PNGs, one a size.
inline constexpr const char* IdleIconName = "nuvaro-shell";
inline constexpr const char* RunningIconName = "nuvaro-shell-running";

// The picture Name at the sizes trays ask for; a null icon when it cannot be read. On Linux its
// name() is Name, so that the StatusNotifier tray can describe which picture it shows.
QIcon LoadTrayIcon(const QString& Name);

}  // namespace nuvaro
