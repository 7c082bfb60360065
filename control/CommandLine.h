#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "control/ControlPath.h"
#include "sysproxy/ChooseBackend.h"

namespace nuvaro {

// What the program was asked to do.
struct TCommandLine {
    enum class EMode {
        Tray,
        CheckConfig,
        Status,
        Click,
        Dismiss,
        History,
        Servers,
        RestoreProxy,
        Help,
        Version,
        Invalid
    };
    EMode Mode = EMode::Tray;
    // The file of --check-config, the item of --click, --history's --csv, the handle of the
    // shell's process given to --restore-proxy.
    std::string Argument;
    std::string Error;  // why the command line is invalid
    // The tray program started by the session, which it does not join where the user switched
    // that start off.
    bool BySession = false;
};

// The option of the tray program's start by the session, which the Windows installer's Run value
// passes.
inline constexpr const char* kSessionStartOption = "--session-start";

// The option that puts the desktop's proxy back from a record that a shell which did not end left
// behind: the daemon's guard starts the shell's program with it when the shell is gone, on
// Windows the shell's watcher with the handle of the shell's process.
inline constexpr const char* kRestoreProxyOption = "--restore-proxy";

TCommandLine ParseCommandLine(int Argc, const char* const* Argv);

// WorkFolder: the folder a tray program started now would work in.
std::string HelpText(const std::string& WorkFolder);
std::string VersionText();

// --check-config: the exact bytes a save would write on Out, the writer's messages on Err, one a
// line; exit code 0. A file that cannot be read: its message on Err, exit code 1.
int RunCheckConfig(const std::string& FileName, std::ostream& Out, std::ostream& Err);

// --status, --click, --dismiss and --servers: hands the command to the running shell, at the first
// of Places where one listens, and prints its answer. Exit code 1 when no shell runs or the shell
// refused the command.
int RunControlCommand(const TCommandLine& Line, const std::vector<TControlPaths>& Places,
                      std::ostream& Out, std::ostream& Err);

// --restore-proxy: puts the desktop's proxy setting back from the record at RecordPath, as a start
// does, and deletes the record; no tray, no window, nothing of the control channel. Exit code 0,
// also when there is no record or no desktop setting to put back; 1 with the reason on Err when
// the desktop's store fails or the record was not followed (set aside, or the setting did not
// read back as put back).
int RunRestoreProxy(const std::string& RecordPath, const TEnvFn& GetEnv,
                    const TMakeBackend& MakeGnome, std::ostream& Err);

// --history: the kept days, one a line (with --csv: as CSV), from the running shell or, when none
// runs, from the history file in WorkFolder. Exit code 1 when the shell refused or the file does
// not read.
int RunHistoryCommand(const TCommandLine& Line, const std::vector<TControlPaths>& Places,
                      const std::string& WorkFolder, std::ostream& Out, std::ostream& Err);

}  // namespace nuvaro
