// bench_bare_tray: the least a Qt Widgets tray program does (an icon drawn in code and a menu of
// about the shell's size), as the baseline that scripts/bench-startup compares nuvaro_shell with.
// It runs until SIGTERM or its "Quit" item.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <cstdio>

#include "bench/BareTray.h"

int main(int Argc, char** Argv) {
    // Blocked before Qt starts any thread, so every thread inherits the mask and SIGTERM only
    // arrives through the descriptor, inside the event loop.
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &Signals, nullptr) != 0) {
        std::perror("bench_bare_tray: sigprocmask");
        return 1;
    }
    const int SignalFd = signalfd(-1, &Signals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (SignalFd < 0) {
        std::perror("bench_bare_tray: signalfd");
        return 1;
    }

    QApplication App(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("bench_bare_tray"));
    QApplication::setQuitOnLastWindowClosed(false);

    QSocketNotifier Terminate(SignalFd, QSocketNotifier::Read);
    QObject::connect(&Terminate, &QSocketNotifier::activated, &App, [SignalFd] {
        // Pending SIGTERMs coalesce into one: a single read empties the descriptor.
        signalfd_siginfo Info;
        if (read(SignalFd, &Info, sizeof Info) == static_cast<ssize_t>(sizeof Info))
            QApplication::quit();
    });

    QMenu Menu;
    bench::FillMenu(Menu);
    QSystemTrayIcon Tray(bench::DrawIcon());
    Tray.setContextMenu(&Menu);
    Tray.show();

    return QApplication::exec();
}
