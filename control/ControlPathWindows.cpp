#include <windows.h>

#include <stdexcept>

#include "config/SystemErrorWindows.h"
#include "config/UserSidWindows.h"
#include "control/ControlPath.h"

#include <QtGlobal>

namespace nuvaro {

// Pipes and Global\ mutexes are seen by every session of the machine: the user's SID in the name
// keeps each user's shell apart, the pipe's access list keeps other users out.
std::vector<TControlPaths> FindControlPaths(const TEnvFn& /*GetEnv*/,
                                            const std::string& /*TempRoot*/) {
    const std::string Name = "nuvaro-shell-" + CurrentUserSid();
    return {{"\\\\.\\pipe", "\\\\.\\pipe\\" + Name, "Global\\" + Name}};
}

TPlaceHelp PlaceHelp() {
    return {"%LOCALAPPDATA%\\Nuvaro",
            {{"LOCALAPPDATA", QT_TRANSLATE_NOOP("Help", "holds the per-user folder")}}};
}

TInstanceLock::TInstanceLock(const std::string& Name) {
    const HANDLE Mutex = CreateMutexA(nullptr, FALSE, Name.c_str());
    const DWORD Error = GetLastError();
    // Also when another user made the name first and keeps this one out.
    if (Mutex == nullptr) throw std::runtime_error(Name + ": " + SystemErrorText(Error));
    if (Error == ERROR_ALREADY_EXISTS) {
        CloseHandle(Mutex);
        return;
    }
    Held = reinterpret_cast<std::intptr_t>(Mutex);
}

TInstanceLock::~TInstanceLock() {
    if (Held != -1) CloseHandle(reinterpret_cast<HANDLE>(Held));
}

}  // namespace nuvaro
