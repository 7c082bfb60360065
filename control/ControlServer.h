#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

class QLocalSocket;

namespace nuvaro {

// What the control channel can ask of the shell.
struct TControlHooks {
    std::function<QString()> Status;  // the whole status text
    // Asks for a click: an error text at once, or empty, and then Done once the handler ran.
    std::function<QString(const QString& Name, std::function<void()> Done)> Click;
    std::function<bool()> Dismiss;  // false when no message box is open
};

// The shell's end of the control channel: a local socket that only the same user can open. Each
// connection carries one command line and gets one answer: "ok" or "error <reason>" on the first
// line, then the status text. Status and dismiss are answered at once, also from inside a modal
// box's event loop; a click is queued and answered when its handler has run to its end.
class TControlServer : public QObject {
    Q_OBJECT

public:
    explicit TControlServer(TControlHooks Hooks, QObject* Parent = nullptr);

    // Listens at Path, replacing a stale socket left there. Raises std::runtime_error on failure.
    void Listen(const QString& Path);

private:
    void Accept();
    void Serve(QLocalSocket* Socket, const QByteArray& Line);
    static void Answer(QLocalSocket* Socket, const QString& Error, const QString& Payload);

    TControlHooks Hooks;
    QLocalServer Server;
};

}  // namespace nuvaro
