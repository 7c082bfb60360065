#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "eventloop/OneShot.h"
#include "eventloop/Waits.h"

namespace nuvaro {

// The real wait: a single-shot timer; the event loop runs meanwhile.
class TTimerSleeper : public QObject, public ISleeper {
public:
    QCoro::Task<> Wait(int Milliseconds) override;
    QCoro::Task<> NextTurn() override;
    void CancelAll() override;

private:
    std::vector<std::weak_ptr<TOneShot<bool>>> Waits;
};

}  // namespace nuvaro
