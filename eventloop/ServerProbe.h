#pragma once

#include <QElapsedTimer>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "servers/ServerMeasure.h"

namespace nuvaro {

// The servers' round trips measured on the event loop, which runs meanwhile: results in the order
// of Addresses. CancelAll ends every measure under way with TCancelled.
class IServerProbe {
public:
    virtual ~IServerProbe() = default;
    virtual QCoro::Task<std::vector<TServerResult>> Measure(std::vector<std::string> Addresses,
                                                            int Port, EMeasure How) = 0;
    virtual void CancelAll() = 0;
    // The monotonic time of the measures, in milliseconds.
    virtual int64_t NowMs() const = 0;
};

// Timers and non-blocking TCP connects of the event loop.
class TLoopServerProbe : public IServerProbe, private ITimers, private IConnector {
public:
    TLoopServerProbe();
    ~TLoopServerProbe() override;
    QCoro::Task<std::vector<TServerResult>> Measure(std::vector<std::string> Addresses, int Port,
                                                    EMeasure How) override;
    void CancelAll() override;
    int64_t NowMs() const override;

private:
    std::unique_ptr<IPending> After(int Milliseconds, std::function<void()> Fire) override;
    std::unique_ptr<IPending> Connect(const std::string& Address, int Port,
                                      std::function<void(bool)> Done) override;

    struct TRun;
    QElapsedTimer Started;
    std::list<std::shared_ptr<TRun>> Runs;
};

}  // namespace nuvaro
