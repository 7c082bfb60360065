#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>

#include "control/ControlTransport.h"

class QLocalSocket;

namespace nuvaro {

// What the control channel can ask of the shell.
struct TControlHooks {
    std::function<QString()> Status;  // the whole status text
    // Asks for a click: an error text at once, or empty, and then Done once the handler ran.
    std::function<QString(const QString& Name, std::function<void()> Done)> Click;
    std::function<bool()> Dismiss;     // false when no message box is open
    std::function<QString()> History;  // the traffic history in its file's format
    // Asks for a measure of the servers: an error text at once, or empty, and then Done with
    // the report once measured.
    std::function<QString(std::function<void(QString)> Done)> Servers;
};

// The answer to a click beyond the limit of waiting ones, from the server or from the shell.
inline constexpr const char* kTooManyClicksText = "too many clicks are waiting";

// How many connections the server holds at most, so that it never runs out of descriptors.
struct TControlLimits {
    size_t Unread = 0;         // connections whose command line has not come in yet
    size_t WaitingClicks = 0;  // clicks asked for and not yet run to their end
};

// Limits for a process that may hold DescriptorLimit descriptors (RLIMIT_NOFILE) or handles:
// most of them are left to the server, a reserve to the rest of the shell.
TControlLimits ControlLimitsFor(size_t DescriptorLimit);

// The shell's end of the control channel: a local socket that only the same user can open. Each
// connection carries one command line and gets one answer: "ok" or "error <reason>" on the first
// line, then the status text. Status and dismiss are answered at once, also while a modal box is
// open; a click, and a measure of the servers, is queued and answered when it has run to its end. A
// connection that sends no whole line within a few seconds is dropped; beyond the limit of unread
// connections the oldest is dropped, beyond the limit of waiting clicks a click is refused at once.
class TControlServer : public QObject {
    Q_OBJECT

public:
    TControlServer(TControlHooks Hooks, TControlLimits Limits, QObject* Parent = nullptr);

    // Listens at Path, replacing a stale socket left there. Raises std::runtime_error on failure.
    void Listen(const QString& Path);

private:
    void Accept(QLocalSocket* Socket);
    void MakeRoomForOneUnread();
    bool TakeUnread(QLocalSocket* Socket);
    void Serve(QLocalSocket* Socket, const QByteArray& Line);
    void AskClick(QPointer<QLocalSocket> Target, const QString& Name);
    void AskServers(QPointer<QLocalSocket> Target);
    static void Answer(QLocalSocket* Socket, const QString& Error, const QString& Payload);

    TControlHooks Hooks;
    TControlLimits Limits;
    TControlListener Listener;
    std::deque<QPointer<QLocalSocket>> Unread;  // oldest first
    size_t WaitingClicks = 0;
};

}  // namespace nuvaro
