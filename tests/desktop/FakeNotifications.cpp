// A notification server (org.freedesktop.Notifications) for the tests, on the session bus that
// DBUS_SESSION_BUS_ADDRESS names. It offers the capabilities its arguments list and writes each
// call to standard output, one line a call: "ready" once the name is owned, then
// "Notify<TAB>app<TAB>replaces<TAB>icon<TAB>summary<TAB>body<TAB>actions<TAB>hints", with a
// backslash, tab or line end in a text written as \\, \t, \n, the actions and hints joined by '|'.
// SIGUSR1 chooses the first action of the newest notification as a user would: ActionInvoked,
// then NotificationClosed.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

// The handler writes to end 1 and the notifier in main reads end 0, so a signal becomes an
// ordinary event of the Qt loop.
int SignalPipe[2];

// A signal may interrupt any code, even an allocation, so the handler makes just one write, which
// is async-signal-safe; Qt and D-Bus calls are not.
void OnSignal(int) {
    const char Byte = 1;
    ssize_t Ignored = write(SignalPipe[1], &Byte, 1);
    (void)Ignored;
}

QString Field(QString Text) {
    // The backslash goes first: done last, it would double the one that a tab's \t had just
    // brought in, and the reader would get a backslash and a t.
    return Text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
}

void Print(const QString& Line) {
    std::fputs((Line + '\n').toUtf8().constData(), stdout);
    // Output to a file is block-buffered, so without the flush a test polling that file would not
    // see the line.
    std::fflush(stdout);
}

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

class TServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit TServer(QStringList Offered) : Capabilities(std::move(Offered)) {}

    void ChooseAction() {
        // Newest is 0 until the first Notify, and a notification without actions has nothing to
        // choose.
        if (Newest == 0 || NewestAction.isEmpty()) return;
        Emit(QStringLiteral("ActionInvoked"), {Newest, NewestAction});
        // Reason 2 means dismissed by the user. The u suffix matters: the signal carries two
        // unsigned values, and a plain 2 would be sent as a signed one.
        Emit(QStringLiteral("NotificationClosed"), {Newest, 2u});
    }

public slots:
    QStringList GetCapabilities() { return Capabilities; }

    uint Notify(const QString& App, uint Replaces, const QString& Icon, const QString& Summary,
                const QString& Body, const QStringList& Actions, const QVariantMap& Hints,
                int Timeout) {
        (void)Timeout;
        QStringList HintTexts;
        // The map is sorted by key, so the hints come out in one order however the sender listed
        // them. A value that is not a string is written as an integer: an urgency byte of 1 gives
        // urgency=1.
        for (auto Hint = Hints.begin(); Hint != Hints.end(); ++Hint)
            HintTexts << Hint.key() + '=' +
                             (Hint.value().typeId() == QMetaType::QString
                                  ? Hint.value().toString()
                                  : QString::number(Hint.value().toLongLong()));
        Print(QStringList{"Notify", Field(App), QString::number(Replaces), Field(Icon),
                          Field(Summary), Field(Body), Field(Actions.join('|')),
                          Field(HintTexts.join('|'))}
                  .join('\t'));
        // A first call with Replaces 0 gets id 1; a later one with Replaces 1 gets 1 again and
        // leaves LastId alone, so the next new one is 2.
        Newest = Replaces != 0 ? Replaces : ++LastId;
        // Actions alternate key and label, so the front is the first action's key, which
        // ActionInvoked must carry.
        NewestAction = Actions.isEmpty() ? QString() : Actions.front();
        return Newest;
    }

    void CloseNotification(uint Id) { Emit(QStringLiteral("NotificationClosed"), {Id, 3u}); }

    // QtDBus sends the return value as the first output and the reference parameters after it, in
    // their order here.
    QString GetServerInformation(QString& Vendor, QString& Version, QString& ProtocolVersion) {
        Vendor = QStringLiteral("test");
        Version = QStringLiteral("1");
        ProtocolVersion = QStringLiteral("1.2");
        return QStringLiteral("fake_notifications");
    }

private:
    void Emit(const QString& Name, const QVariantList& Arguments) {
        QDBusMessage Signal = QDBusMessage::createSignal(kPath, kInterface, Name);
        Signal.setArguments(Arguments);
        QDBusConnection::sessionBus().send(Signal);
    }

    QStringList Capabilities;
    uint LastId = 0;
    uint Newest = 0;
    QString NewestAction;
};

}  // namespace

int main(int Argc, char** Argv) {
    QCoreApplication App(Argc, Argv);
    TServer Server(App.arguments().mid(1));
    // The pipe must exist before the handler that writes to it is installed.
    if (pipe(SignalPipe) != 0) return 1;
    signal(SIGUSR1, OnSignal);
    QSocketNotifier Signals(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&Signals, &QSocketNotifier::activated, [&Server] {
        char Byte;
        ssize_t Ignored = read(SignalPipe[0], &Byte, 1);
        (void)Ignored;
        Server.ChooseAction();
    });

    QDBusConnection Bus = QDBusConnection::sessionBus();
    // The object comes before the name, so a client that sees the name owned also finds the
    // object.
    if (!Bus.registerObject(kPath, &Server, QDBusConnection::ExportAllSlots) ||
        !Bus.registerService(kInterface)) {
        std::fprintf(stderr, "fake_notifications: cannot own %s\n", qPrintable(kInterface));
        return 1;
    }
    Print(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "FakeNotifications.moc"
