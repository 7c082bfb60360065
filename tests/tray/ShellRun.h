#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tray/Process.h"
#include "tray/Status.h"

namespace nuvaro {

// The five known server addresses the tray tests give the shell (documentation range, never
// contacted), in menu order: EU, RU-M10, RU-M9, UA, USA.
extern const char* const kServerAddresses[5];

// The real nuvaro_shell running in a working directory of its own on a test desktop, with its own
// runtime directory (so tests can run side by side) and the settings the test gives it.
class TShellRun {
public:
    // WorkDir is emptied and created; Env holds DISPLAY and the NUVARO_* settings (the platform
    // is xcb unless Env names QT_QPA_PLATFORM, the locale C.UTF-8 unless Env names LANG).
    TShellRun(const std::string& WorkDir, const TEnv& Env);
    TShellRun(const TShellRun&) = delete;
    TShellRun& operator=(const TShellRun&) = delete;
    ~TShellRun();

    const std::string& WorkDir() const { return WorkDir_; }
    std::string PathOf(const std::string& Name) const { return WorkDir_ + "/" + Name; }

    // Starts the shell with no arguments in the working directory.
    void Start();
    // Waits until the shell answers --status and its start-up sequence has run; false when it
    // did not within Limit or ended meanwhile.
    bool WaitReady(std::chrono::milliseconds Limit = std::chrono::seconds(60));
    TProcess& Process() { return Shell_; }

    // Runs nuvaro_shell with Args and the shell's environment, as a user would from a terminal.
    TRunResult Command(const std::vector<std::string>& Args,
                       std::chrono::milliseconds Limit = std::chrono::seconds(90)) const;
    // --status, parsed; throws when it fails.
    TStatus Status() const;
    // --click NAME: the status printed after the handler ran; throws when the command fails.
    TStatus Click(const std::string& Name) const;
    // --dismiss: presses OK on the open message box.
    bool Dismiss() const;
    // Polls --status until Condition holds; Last is the last status seen. False on timeout.
    bool WaitStatus(const std::function<bool(const TStatus&)>& Condition, TStatus& Last,
                    std::chrono::milliseconds Limit = std::chrono::seconds(30)) const;

    // The daemon processes the shell runs (under its guard, running the daemon executable).
    std::vector<pid_t> DaemonPids() const;

    // The end of the shell's standard error, for failure messages.
    std::string Diagnostics() const;

private:
    std::string WorkDir_;
    std::unique_ptr<TTempDir> Runtime_;
    TEnv Env_;
    TProcess Shell_;
};

// Paths of the build's programs and files, empty when the build has no such target.
struct TBuild {
    static std::string Shell();
    static std::string Daemon();
    static std::string Sites();
    static std::string CaBundle();
    // Where the tests keep what they leave for people to look at (screenshots, run directories).
    static std::string ArtifactDir();
};

}  // namespace nuvaro
