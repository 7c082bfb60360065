#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "history/LinkRate.h"

namespace nuvaro {

// Reads the link's rate on a thread of its own: a pass over what was appended to the daemon's log
// at once and then every Every, in steps so that Stop is never kept waiting. Publish is called on
// the worker's thread after each pass with the lines of the minute that ended then.
class TLinkRateWorker {
public:
    using TPublish = std::function<void(const TLinkTraffic&)>;

    TLinkRateWorker(std::string LogPath, std::chrono::milliseconds Every, TPublish Publish);
    ~TLinkRateWorker();
    TLinkRateWorker(const TLinkRateWorker&) = delete;
    TLinkRateWorker& operator=(const TLinkRateWorker&) = delete;

    // Ends the pass at its next step and waits for the thread; later calls do nothing.
    void Stop();

private:
    void Run();

    std::string LogPath;
    std::chrono::milliseconds Every;
    TPublish Publish;
    std::mutex Lock;
    std::condition_variable Wake;
    std::atomic<bool> Stopping = false;
    std::thread Thread;
};

}  // namespace nuvaro
