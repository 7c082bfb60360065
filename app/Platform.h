#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "control/ControlServer.h"
#include "eventloop/Waits.h"
#include "process/IDaemonLauncher.h"
#include "sysproxy/ProxyBackend.h"
#include "tray/INotifier.h"

// Where the program's start differs between Linux (PlatformLinux.cpp) and Windows
// (PlatformWindows.cpp); main.cpp wires the rest the same way on both.
namespace nuvaro {

// Before a command prints. On Windows a program of the notification area has no console of its
// own: it writes to the console it was started from (unless its output is redirected), and its
// standard output carries the bytes as they are, where Windows would turn each LF into CR LF.
void PrepareOutput();

// Tells the user why the tray program ends at once (another shell runs, an error): on standard
// error, or in a message box where a program of the Windows notification area has no console.
void TellUser(const std::string& Text);

// The control channel's limits, after raising what the process may hold where that is needed.
TControlLimits PrepareControlLimits();

// The daemon installed with the program, found from the program's own place, so that an
// installed or unpacked package finds its own. Empty when that place cannot be found.
std::string InstalledDaemon();

// On Linux the daemon's guard also puts the desktop's proxy back when the shell is killed: it
// starts the program with --restore-proxy once the daemon's tree has ended.
std::unique_ptr<IDaemonLauncher> MakeDaemonLauncher(const std::string& Path);

// The program's HTTP, which TLazyHttp makes at the first transfer: on Linux loaded then from its
// module (eventloop/HttpModule.h) beside the program or the installed daemon, raising
// std::runtime_error when it cannot be loaded; on Windows part of the program.
std::unique_ptr<IAsyncHttp> MakeHttp(long TimeoutSeconds);
// Loads what MakeHttp needs, on any thread, ahead of it; a failure is MakeHttp's to tell. Nothing
// on Windows.
void LoadHttp();

// GNOME's proxy backend, made on its first use: on Linux loaded then from its module
// (sysproxy/GnomeModule.h), raising std::runtime_error when it cannot be loaded; Windows, whose
// proxy setting is WinINet's, never asks for it.
std::unique_ptr<IProxyBackend> MakeGnomeProxyBackend();

// Windows has no guard that outlives the shell: a watcher, the program itself with
// "--restore-proxy HANDLE", waits there for the shell's end through the inherited handle of its
// process and then puts the desktop's proxy back from a record the shell left. Started once the
// shell holds its instance lock and works in its folder; nothing on Linux.
void WatchShellEnd();

// The wait of "--restore-proxy HANDLE" for the end of the process whose handle it inherited; false
// when Handle is no such handle, or on Linux, which has no such form.
bool WaitForShellEnd(const std::string& Handle);

using TBalloon = std::function<void(const QString& Title, const QString& Body)>;
// The desktop's notifications; Balloon shows the tray icon's own balloon where they are not at
// hand.
std::unique_ptr<INotifier> MakeNotifier(TBalloon Balloon);

// Calls Ended when the system asks the program to end: SIGTERM or SIGINT on Linux, the end of the
// session on Windows. The watching lasts as long as the returned object.
std::unique_ptr<QObject> WatchForEnd(std::function<void()> Ended);

}  // namespace nuvaro
