#pragma once

#include <functional>
#include <optional>
#include <string>

#include "builtin/Settings.h"

namespace nuvaro {

// Linux: at login the session reads the first nuvaro-shell.desktop it finds, the user's own in
// $XDG_CONFIG_HOME/autostart before the system's in each folder of $XDG_CONFIG_DIRS (/etc/xdg)
// under autostart, where the package puts one. That entry starts the program unless its main
// group says Hidden=true or its TryExec names no program that can run. These decide on the
// entries' texts (nullopt: there is none).
struct TAutostartEntries {
    std::optional<std::string> User;
    std::optional<std::string> System;  // the first system folder's
};

// Whether a program that a TryExec value names can run: an absolute path, or a name looked up in
// PATH.
using TProgramFound = std::function<bool(const std::string&)>;

// Whether an entry's text starts the program.
bool EntryStarts(const std::string& Entry, const TProgramFound& Found);

// Whether the next login starts the program.
bool StartsWithSession(const TAutostartEntries& Entries, const TProgramFound& Found);

// What the user's entry becomes for the next login to start the program (On) or not; nullopt: no
// entry of the user's. What already does as asked stays. On: where the system's entry starts it,
// the user's is removed; elsewhere (a program run from its build tree or unpacked, a system entry
// taken away) OwnEntry takes the user's place. Off: a starting entry of the user's keeps its lines
// and is hidden; without one, a hidden entry of the user's switches the system's off.
std::optional<std::string> AutostartEntryFor(const TAutostartEntries& Entries, bool On,
                                             const std::string& OwnEntry,
                                             const TProgramFound& Found);

// The entry that starts the program at Program (an absolute path) in Folder, as it runs now: Exec
// and TryExec name the program's file, Path the folder it works in.
std::string OwnAutostartEntry(const std::string& Program, const std::string& Folder);

// The platform's: Linux the autostart entries; Windows the Run values named "Nuvaro shell", the
// installer's (HKLM) and the user's own (HKCU), each as Windows' startup switches leave it, of
// which only the user's are written. Set throws std::runtime_error saying what could not be done.
bool StartsWithSession(const TEnvFn& GetEnv);
void SetStartWithSession(const TEnvFn& GetEnv, bool On);

// Whether a start by the session (the program's option for it, which the Windows installer's Run
// value passes) is to end at once: on Windows where the user's startup switch of "Nuvaro shell" or
// an administrator's is off, as the box reads them, so that no start of Windows' own decides it.
// Linux's session itself leaves out an entry the user hid: never there.
bool SessionStartSwitchedOff(const TEnvFn& GetEnv);

}  // namespace nuvaro
