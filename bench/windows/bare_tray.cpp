// bench_bare_tray for Windows: the least a Qt Widgets tray program does (an icon drawn in code and
// a menu of about the shell's size), plus a named pipe that answers "ok" to any line, so that
// scripts/bench-windows-startup measures its start-up to a first answer as it does the shell's.
// It runs until its "Quit" item or a "quit" line.
//   bench_bare_tray.exe PIPE_NAME
#include <QApplication>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

QIcon DrawIcon() {
    QPixmap Picture(16, 16);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::darkBlue, 1));
    Painter.setBrush(QColor(40, 120, 220));
    Painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    Painter.setPen(QPen(Qt::white, 2));
    Painter.drawLine(QPointF(5, 8), QPointF(11, 8));
    return QIcon(Picture);
}

void FillMenu(QMenu& Menu) {
    for (int Item = 1; Item <= 14; ++Item) {
        Menu.addAction(QStringLiteral("Item %1").arg(Item));
        if (Item % 5 == 0) Menu.addSeparator();
    }
    Menu.addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
}

// Answers as the shell does: a first line, then a NUL byte; the client hangs up.
void Answer(QLocalSocket* Socket) {
    QObject::connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
    QObject::connect(Socket, &QLocalSocket::readyRead, Socket, [Socket] {
        if (!Socket->canReadLine()) return;
        const QByteArray Line = Socket->readLine().trimmed();
        Socket->write(QByteArray("ok\n\0", 4));
        Socket->flush();
        if (Line == "quit") QApplication::quit();
    });
}

}  // namespace

int main(int Argc, char** Argv) {
    QApplication App(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("bench_bare_tray"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (Argc != 2) return 2;

    QMenu Menu;
    FillMenu(Menu);
    QSystemTrayIcon Tray(DrawIcon());
    Tray.setContextMenu(&Menu);
    Tray.show();

    QLocalServer Server;
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&Server, &QLocalServer::newConnection, &Server, [&Server] {
        while (QLocalSocket* Socket = Server.nextPendingConnection()) Answer(Socket);
    });
    if (!Server.listen(QString::fromLocal8Bit(Argv[1]))) return 1;
    return QApplication::exec();
}
