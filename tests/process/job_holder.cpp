// Stands in for the shell in the Windows process tests: starts the daemon named on its command
// line through the real TDaemonJob, says so on its standard output, and waits to be ended.
#include <windows.h>

#include <iostream>

#include "process/DaemonJobWindows.h"

int main(int Argc, char** Argv) {
    if (Argc != 2) return 2;
    nuvaro::TDaemonJob Daemon(Argv[1]);
    if (!Daemon.Start()) return 1;
    std::cout << Daemon.Pid() << std::endl;
    for (;;) Sleep(1000);
}
