#pragma once

#include <QString>
#include <functional>

namespace nuvaro {

// The shell's messages to the user: modal boxes with one OK button. Each call returns when the
// box has been closed.
class IMessages {
public:
    virtual ~IMessages() = default;
    // A plain message, as the shell's own texts and the writer's messages are shown.
    virtual void ShowMessage(const QString& Text) = 0;
    // The error box of the guard around every handler.
    virtual void ShowError(const QString& Text) = 0;
};

// A blocking wait that processes no events meanwhile.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void Sleep(int Milliseconds) = 0;
};

// The daemon's process: at most one at a time.
class IDaemonLauncher {
public:
    virtual ~IDaemonLauncher() = default;
    // Starts the daemon; false when it could not be started.
    virtual bool Start() = 0;
    // Ends the daemon at once and reaps it; nothing happens when none runs.
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // Called once the daemon has ended by itself and has been reaped.
    virtual void SetExitHandler(std::function<void()> Handler) = 0;
};

}  // namespace nuvaro
