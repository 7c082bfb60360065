#include "tray/ContextMenuPopup.h"

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QVariant>

#include "tray/WaylandSession.h"

namespace nuvaro {

namespace {

// Hides a menu shown as a window of its own once that window loses the focus, as a popup closes
// on a click elsewhere.
class TCloseOnDeactivate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::WindowDeactivate)
            if (auto* Menu = qobject_cast<QMenu*>(Watched)) Menu->hide();
        return QObject::eventFilter(Watched, Event);
    }
};

}  // namespace

void PopUpContextMenu(QMenu& Menu, QPoint At) {
    if (!OnWaylandSession()) {
        Menu.popup(At);
        return;
    }
    static const char* const kWatched = "nuvaroClosesOnDeactivate";
    if (!Menu.property(kWatched).toBool()) {
        Menu.installEventFilter(new TCloseOnDeactivate(&Menu));
        Menu.setProperty(kWatched, true);
    }
    // Equal minimum and maximum sizes are what tiling compositors take as "float this window".
    Menu.setMinimumSize(0, 0);
    Menu.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Menu.adjustSize();
    Menu.setFixedSize(Menu.sizeHint());
    Menu.popup(At);
}

}  // namespace nuvaro
