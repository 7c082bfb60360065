#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "history/History.h"

namespace nuvaro {

struct THistoryWorkerOptions {
    std::string LogPath;
    std::string HistoryFile;
    bool MaySave = true;
    std::chrono::milliseconds PassEvery{60000};
    // A changed history is saved at most this often while the worker runs, and when it stops.
    std::chrono::milliseconds SaveEvery{std::chrono::minutes(5)};
};

// Keeps the history on a thread of its own: a pass over the daemon's log at once and then every
// PassEvery, in steps of about a megabyte so that Stop is never kept waiting, and the history
// saved when it changed. Publish is called on the worker's thread with the history after each
// pass and every few dozen megabytes of a long one.
class THistoryWorker {
public:
    using TPublish = std::function<void(const THistory&)>;

    THistoryWorker(THistory Start, THistoryWorkerOptions Options, TPublish Publish);
    ~THistoryWorker();
    THistoryWorker(const THistoryWorker&) = delete;
    THistoryWorker& operator=(const THistoryWorker&) = delete;

    // Ends the pass at its next step, saves a changed history and waits for the thread; the
    // history as it then is. Later calls return the same.
    const THistory& Stop();

private:
    void Run();
    void Pass();
    void SaveIfChanged();

    THistory History;
    THistory Saved;
    THistoryWorkerOptions Options;
    TPublish Publish;
    std::chrono::steady_clock::time_point NextSave;
    std::mutex Lock;
    std::condition_variable Wake;
    std::atomic<bool> Stopping = false;
    std::thread Thread;
};

}  // namespace nuvaro
