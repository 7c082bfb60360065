// bench_bare_tray for Windows: the least a Qt Widgets tray program does (an icon drawn in code and
// a menu of about the shell's size), plus a named pipe that answers "ok" to any line, so that
// scripts/bench-windows-startup measures its start-up to a first answer as it does the shell's.
// It runs until its "Quit" item or a "quit" line.
//   bench_bare_tray.exe PIPE_NAME
#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QSystemTrayIcon>

#include "bench/BareTray.h"

namespace {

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
    bench::FillMenu(Menu);
    QSystemTrayIcon Tray(bench::DrawIcon());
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
