#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "tray/INotifier.h"

namespace nuvaro {

// Notifications through the desktop's notification server (org.freedesktop.Notifications) on the
// session bus; where there is no bus or no server answers, through a fallback (the tray's
// balloon). Every call is asynchronous: the event loop never waits for the server.
class TDesktopNotifier : public QObject, public INotifier {
    Q_OBJECT

public:
    using TFallback = std::function<void(const QString& Title, const QString& Body)>;

    // AppIcon is an icon theme name; the notifications name the desktop entry DesktopEntry.
    TDesktopNotifier(QDBusConnection Bus, QString AppName, QString AppIcon, QString DesktopEntry);

    void SetFallback(TFallback Show) { Fallback = std::move(Show); }

    void Notify(const QString& Title, const QString& Body, const QString& ActionText,
                std::function<void()> OnAction) override;

private slots:
    void ActionInvoked(uint Id, const QString& Key);
    void NotificationClosed(uint Id, uint Reason);

private:
    void Send(const QString& Title, const QString& Body, const QString& ActionText,
              std::function<void()> OnAction, const QStringList& Capabilities);
    void ShowFallback(const QString& Title, const QString& Body);

    QDBusConnection Bus;
    QString AppName;
    QString AppIcon;
    QString DesktopEntry;
    TFallback Fallback;
    // The notification on show, 0 for none, and what its action runs.
    uint Shown = 0;
    std::function<void()> ShownAction;
};

}  // namespace nuvaro
