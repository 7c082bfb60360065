#pragma once

#include <QString>
#include <functional>

#include "tray/INotifier.h"

namespace nuvaro {

// Notifications as the tray icon's own balloon, where the desktop has no notification server
// (Windows). A balloon offers no actions: only the title and the text are shown.
class TBalloonNotifier : public INotifier {
public:
    using TShow = std::function<void(const QString& Title, const QString& Body)>;

    // Show puts up the balloon; it is set once the tray icon exists.
    void SetShow(TShow Balloon) { Show = std::move(Balloon); }

    void Notify(const QString& Title, const QString& Body, const QString& /*ActionText*/,
                std::function<void()> /*OnAction*/) override {
        if (Show) Show(Title, Body);
    }

private:
    TShow Show;
};

}  // namespace nuvaro
