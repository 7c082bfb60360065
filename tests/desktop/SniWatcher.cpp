// A StatusNotifier watcher and host for the desktop tests, in the role a panel plays: it owns
// org.kde.StatusNotifierWatcher on the session bus, keeps the items that register (dropping those
// whose bus name goes away) and registers itself as the host that shows them. Each registration is
// also written to standard output, for the test logs.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <cstdio>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

class TWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit TWatcher(const QDBusConnection& Connection)
        : Bus(Connection), Names(QString(), Bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&Names, &QDBusServiceWatcher::serviceUnregistered, this, &TWatcher::NameGone);
    }

    QStringList RegisteredStatusNotifierItems() const { return Items; }
    bool IsStatusNotifierHostRegistered() const { return !Hosts.isEmpty(); }
    int ProtocolVersion() const { return 0; }

public slots:
    // The argument is a bus name (the item is at /StatusNotifierItem) or an object path of the
    // caller.
    void RegisterStatusNotifierItem(const QString& ServiceOrPath) {
        const bool IsPath = ServiceOrPath.startsWith('/');
        const QString Service = IsPath ? message().service() : ServiceOrPath;
        const QString Path = IsPath ? ServiceOrPath : QStringLiteral("/StatusNotifierItem");
        const QString Item = Service + Path;
        if (Items.contains(Item)) return;
        Items.append(Item);
        Names.addWatchedService(Service);
        std::printf("item %s\n", qPrintable(Item));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(Item);
    }

    void RegisterStatusNotifierHost(const QString& Service) {
        if (Hosts.contains(Service)) return;
        Hosts.append(Service);
        Names.addWatchedService(Service);
        std::printf("host %s\n", qPrintable(Service));
        std::fflush(stdout);
        emit StatusNotifierHostRegistered();
    }

signals:
    void StatusNotifierItemRegistered(const QString& Item);
    void StatusNotifierItemUnregistered(const QString& Item);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    void NameGone(const QString& Service) {
        for (const QString& Item : QStringList(Items)) {
            if (!Item.startsWith(Service + '/')) continue;
            Items.removeAll(Item);
            emit StatusNotifierItemUnregistered(Item);
        }
        if (Hosts.removeAll(Service) > 0 && Hosts.isEmpty()) emit StatusNotifierHostUnregistered();
        Names.removeWatchedService(Service);
    }

    QDBusConnection Bus;
    QDBusServiceWatcher Names;
    QStringList Items;
    QStringList Hosts;
};

}  // namespace

int main(int Argc, char** Argv) {
    QCoreApplication App(Argc, Argv);
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) {
        std::fprintf(stderr, "sni_watcher: no session bus\n");
        return 1;
    }
    TWatcher Watcher(Bus);
    if (!Bus.registerObject(kWatcherPath, &Watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !Bus.registerService(kWatcherService)) {
        std::fprintf(stderr, "sni_watcher: cannot own %s\n", qPrintable(kWatcherService));
        return 1;
    }
    // The host: a name of its own, registered over the bus as a panel registers.
    const QString Host =
        QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    Bus.registerService(Host);
    QDBusMessage Call = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, kWatcherService, "RegisterStatusNotifierHost");
    Call << Host;
    Bus.asyncCall(Call);
    return QCoreApplication::exec();
}

#include "SniWatcher.moc"
