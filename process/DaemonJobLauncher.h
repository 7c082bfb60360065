#pragma once

#include <memory>
#include <string>

#include "process/DaemonJobWindows.h"
#include "process/IDaemonLauncher.h"

class QWinEventNotifier;

namespace nuvaro {

// The real daemon launcher on Windows: the daemon in its job object, its end by itself noticed in
// the event loop through its process handle.
class TDaemonJobLauncher : public IDaemonLauncher {
public:
    explicit TDaemonJobLauncher(std::string Path);
    ~TDaemonJobLauncher() override;

    bool Start() override;
    void Stop() override;
    bool Running() const override { return Job.Running(); }
    void SetExitHandler(std::function<void(TDaemonExit)> Handler) override {
        OnExit = std::move(Handler);
    }

private:
    void Unwatch();
    void ChildEnded();

    TDaemonJob Job;
    std::unique_ptr<QWinEventNotifier> Notifier;
    std::function<void(TDaemonExit)> OnExit;
};

}  // namespace nuvaro
