#include "control/ControlServer.h"

#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace nuvaro {

namespace {

constexpr qsizetype kMaxCommandBytes = 4096;
// A command line is a few bytes, sent at once: a client that has not sent it by then never will.
constexpr int kLineTimeoutMs = 5000;
// Descriptors left to the rest of the shell: the display, the bus, the daemon, HTTP, files.
constexpr size_t kShellReserve = 128;
constexpr size_t kMaxUnread = 256;
constexpr size_t kMaxWaitingClicks = 4096;

}  // namespace

TControlLimits ControlLimitsFor(size_t DescriptorLimit) {
    const size_t Budget =
        DescriptorLimit > 2 * kShellReserve ? DescriptorLimit - kShellReserve : DescriptorLimit / 2;
    const size_t Unread = std::max<size_t>(1, std::min(kMaxUnread, Budget / 4));
    return {Unread, std::max<size_t>(1, std::min(kMaxWaitingClicks, Budget - Unread))};
}

TControlServer::TControlServer(TControlHooks ControlHooks, TControlLimits ControlLimits,
                               QObject* Parent)
    : QObject(Parent),
      Hooks(std::move(ControlHooks)),
      Limits(ControlLimits),
      Listener([this](QLocalSocket* Socket) { Accept(Socket); }) {}

void TControlServer::Listen(const QString& Path) {
    Listener.Listen(Path);
}

void TControlServer::Accept(QLocalSocket* Socket) {
    MakeRoomForOneUnread();
    Socket->setParent(this);
    connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    Unread.emplace_back(Socket);
    QTimer::singleShot(kLineTimeoutMs, Socket, [this, Socket] {
        if (!TakeUnread(Socket)) return;
        Socket->abort();
        Socket->deleteLater();
    });
    auto Buffer = std::make_shared<QByteArray>();
    connect(Socket, &QLocalSocket::readyRead, this, [this, Socket, Buffer] {
        *Buffer += Socket->readAll();
        const qsizetype LineEnd = Buffer->indexOf('\n');
        if (LineEnd < 0) {
            if (Buffer->size() > kMaxCommandBytes) Socket->abort();
            return;
        }
        disconnect(Socket, &QLocalSocket::readyRead, this, nullptr);
        TakeUnread(Socket);
        Serve(Socket, Buffer->left(LineEnd));
    });
}

void TControlServer::MakeRoomForOneUnread() {
    std::erase_if(Unread, [](const QPointer<QLocalSocket>& Each) { return Each.isNull(); });
    // The oldest silent connections go. One whose bytes have come in merely waits for its
    // readyRead: it is served in a moment and leaves the list then.
    auto Each = Unread.begin();
    while (Unread.size() >= Limits.Unread && Each != Unread.end()) {
        QLocalSocket* Socket = *Each;
        if (HasBytesWaiting(*Socket)) {
            ++Each;
            continue;
        }
        Each = Unread.erase(Each);
        Socket->abort();
        Socket->deleteLater();
    }
}

bool TControlServer::TakeUnread(QLocalSocket* Socket) {
    const auto Found = std::find(Unread.begin(), Unread.end(), Socket);
    if (Found == Unread.end()) return false;
    Unread.erase(Found);
    return true;
}

void TControlServer::Serve(QLocalSocket* Socket, const QByteArray& Line) {
    const QString Command = QString::fromUtf8(Line);
    if (Command == "status") {
        Answer(Socket, {}, Hooks.Status());
    } else if (Command == "history") {
        Answer(Socket, {}, Hooks.History());
    } else if (Command == "dismiss") {
        Answer(Socket, Hooks.Dismiss() ? QString() : QStringLiteral("no message box is open"), {});
    } else if (Command.startsWith("click ") || Command == "servers") {
        if (WaitingClicks >= Limits.WaitingClicks) {
            Answer(Socket, QString::fromUtf8(kTooManyClicksText), Hooks.Status());
            return;
        }
        ++WaitingClicks;
        // Asked for from the event loop, not inside this socket's signal: the handler may start
        // at once and open a modal box whose loop serves further connections.
        QTimer::singleShot(0, this, [this, Target = QPointer<QLocalSocket>(Socket), Command] {
            if (Command == "servers")
                AskServers(Target);
            else
                AskClick(Target, Command.mid(6));
        });
    } else {
        Answer(Socket, QStringLiteral("unknown command"), {});
    }
}

void TControlServer::AskClick(QPointer<QLocalSocket> Target, const QString& Name) {
    const QString Error = Hooks.Click(Name, [this, Target] {
        --WaitingClicks;
        if (Target) Answer(Target, {}, Hooks.Status());
    });
    if (Error.isEmpty()) return;
    --WaitingClicks;
    if (Target) Answer(Target, Error, Hooks.Status());
}

void TControlServer::AskServers(QPointer<QLocalSocket> Target) {
    const QString Error = Hooks.Servers([this, Target](const QString& Report) {
        --WaitingClicks;
        if (Target)
            Answer(Target, Report.isEmpty() ? QStringLiteral("the servers were not measured") : "",
                   Report);
    });
    if (Error.isEmpty()) return;
    --WaitingClicks;
    if (Target) Answer(Target, Error, {});
}

void TControlServer::Answer(QLocalSocket* Socket, const QString& Error, const QString& Payload) {
    const QString Head = Error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error ") + Error;
    Socket->write((Head + '\n' + Payload).toUtf8());
    EndAnswer(*Socket);
}

}  // namespace nuvaro
