#pragma once

#include <memory>
#include <string>

#include "process/DaemonProcess.h"
#include "process/IDaemonLauncher.h"

class QSocketNotifier;
class QTimer;

namespace nuvaro {

// The real daemon launcher: a child process whose end by itself is noticed in the event loop.
class TDaemonLauncher : public IDaemonLauncher {
public:
    // UsePidFd false stands for a system without pidfd_open, where the end is found by polling.
    explicit TDaemonLauncher(std::string Path, bool UsePidFd = true,
                             TShellEndCommand AtShellEnd = {});
    ~TDaemonLauncher() override;

    bool Start() override;
    void Stop() override;
    bool Running() const override { return Process.Running(); }
    void SetExitHandler(std::function<void(TDaemonExit)> Handler) override {
        OnExit = std::move(Handler);
    }

    const TDaemonProcess& Child() const { return Process; }

private:
    void Watch();
    void Unwatch();
    void ChildEnded();

    TDaemonProcess Process;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QTimer> Poller;
    std::function<void(TDaemonExit)> OnExit;
};

}  // namespace nuvaro
