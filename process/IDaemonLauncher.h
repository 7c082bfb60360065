#pragma once

#include <functional>

namespace nuvaro {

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
