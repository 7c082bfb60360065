#pragma once

#include <QPoint>

class QMenu;

namespace nuvaro {

// Opens the tray's menu for a tray that draws no menu of its own and asks the item to (the
// StatusNotifier ContextMenu call). On X11 that is a popup at the given point. A Wayland client
// gets a popup only as the child of one of its own windows, and the shell has none: there the
// menu becomes a small window of its natural, fixed size, which tiling compositors float rather
// than tile, and which closes when it loses the focus.
void PopUpContextMenu(QMenu& Menu, QPoint At);

}  // namespace nuvaro
