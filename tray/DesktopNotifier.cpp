/*
 * Shows a message in two asynchronous steps: GetCapabilities, then Notify with what the server
 * supports. The id in the reply is kept in Shown, where it makes the next message replace this one
 * and picks out the signals that concern it. A missing bus or an error at either step leads to the
 * fallback, which gets the title and body but no action.
 */
#include "tray/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

namespace nuvaro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key of the one action a notification offers.
const QString kActionKey = QStringLiteral("restart");
// The server's own timeout, and normal urgency: the user is told, not alarmed.
constexpr int kServerTimeout = -1;
// An unsigned char travels as a D-Bus byte, the type this hint has in the notification
// specification; an int would go out as another type.
constexpr unsigned char kNormalUrgency = 1;

QDBusMessage Call(const QString& Method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, Method);
}

// Runs Done with the reply once it has come, on the event loop.
template <typename TReply>
void OnReply(QDBusConnection& Bus, const QDBusMessage& Message, QObject* Context,
             std::function<void(const TReply&)> Done) {
    // Context owns the watcher, so destroying the notifier also drops its pending replies, and a
    // Done that captured it cannot run afterwards.
    auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Message), Context);
    QObject::connect(Watcher, &QDBusPendingCallWatcher::finished, Context,
                     [Done = std::move(Done)](QDBusPendingCallWatcher* Finished) {
                         // The watcher is still emitting its signal and is read on the next line,
                         // so it may only be deleted later.
                         Finished->deleteLater();
                         Done(TReply(*Finished));
                     });
}

}  // namespace

TDesktopNotifier::TDesktopNotifier(QDBusConnection SessionBus, QString Name, QString Icon,
                                   QString Entry)
    : Bus(std::move(SessionBus)),
      AppName(std::move(Name)),
      AppIcon(std::move(Icon)),
      DesktopEntry(std::move(Entry)) {
    if (!Bus.isConnected()) return;
    // SLOT texts are resolved at run time: a renamed slot would still compile but no longer
    // connect.
    Bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    Bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
}

// Capabilities are asked for with each message, so a server replaced while the program runs is
// judged by its own.
void TDesktopNotifier::Notify(const QString& Title, const QString& Body, const QString& ActionText,
                              std::function<void()> OnAction) {
    if (!Bus.isConnected()) {
        ShowFallback(Title, Body);
        return;
    }
    // What the server can do decides whether the action is offered and how the body is written.
    OnReply<QDBusPendingReply<QStringList>>(
        Bus, Call(QStringLiteral("GetCapabilities")), this,
        [this, Title, Body, ActionText,
         OnAction = std::move(OnAction)](const QDBusPendingReply<QStringList>& Reply) {
            if (Reply.isError()) {
                ShowFallback(Title, Body);
                return;
            }
            Send(Title, Body, ActionText, OnAction, Reply.value());
        });
}

void TDesktopNotifier::Send(const QString& Title, const QString& Body, const QString& ActionText,
                            std::function<void()> OnAction, const QStringList& Capabilities) {
    const bool Actions = Capabilities.contains(QStringLiteral("actions"));
    // A server that reads markup would take a '<' or '&' of the text for some.
    const QString Text =
        Capabilities.contains(QStringLiteral("body-markup")) ? Body.toHtmlEscaped() : Body;
    // Hints travel as a{sv}, so the type inside each QVariant is the type the server sees.
    QVariantMap Hints;
    Hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency));
    Hints.insert(QStringLiteral("desktop-entry"), DesktopEntry);
    QDBusMessage Message = Call(QStringLiteral("Notify"));
    // The order is that of the Notify method's arguments. Shown goes in as the id to replace,
    // where 0 asks for a new notification.
    Message << AppName << Shown << AppIcon << Title << Text
            << (Actions ? QStringList{kActionKey, ActionText} : QStringList()) << Hints
            << kServerTimeout;
    OnReply<QDBusPendingReply<uint>>(
        Bus, Message, this,
        [this, Title, Body, Action = Actions ? std::move(OnAction) : std::function<void()>()](
            const QDBusPendingReply<uint>& Reply) {
            if (Reply.isError()) {
                // Body is passed as it came, without the escaping made for the server.
                ShowFallback(Title, Body);
                return;
            }
            // The id and its action change together; without action support the stored function is
            // empty, which also drops the previous one.
            Shown = Reply.value();
            ShownAction = Action;
        });
}

void TDesktopNotifier::ActionInvoked(uint Id, const QString& Key) {
    // An id of 0 means that nothing is on show, so it must not match a Shown of 0.
    if (Id == 0 || Id != Shown || Key != kActionKey || !ShownAction) return;
    // Emptied before the call, so a repeated signal finds nothing to run, and the function stays
    // alive in Run whatever happens to ShownAction meanwhile.
    const std::function<void()> Run = std::exchange(ShownAction, {});
    Run();
}

void TDesktopNotifier::NotificationClosed(uint Id, uint) {
    // The closing of another notification must not clear the current action.
    if (Id != Shown) return;
    Shown = 0;
    ShownAction = {};
}

void TDesktopNotifier::ShowFallback(const QString& Title, const QString& Body) {
    // With no fallback set, the message is dropped.
    if (Fallback) Fallback(Title, Body);
}

}  // namespace nuvaro
