#pragma once

#include <chrono>
#include <thread>

#include "shell/Seams.h"

namespace nuvaro {

// The real wait: the thread sleeps and no event is processed meanwhile.
class TBlockingSleeper : public ISleeper {
public:
    void Sleep(int Milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
    }
};

}  // namespace nuvaro
