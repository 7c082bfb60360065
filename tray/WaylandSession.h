#pragma once

#include <QGuiApplication>

namespace nuvaro {

// True when the program draws on a Wayland compositor: no XEmbed tray, and popups only as children
// of the program's own windows.
inline bool OnWaylandSession() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace nuvaro
