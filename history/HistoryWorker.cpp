/*
 * Reads the log into a history on a background thread, hands the result to Publish and saves it
 * when it differs from the last saved copy. Run repeats a pass, a publish, a save if one is due
 * and a wait, until Stop sets the flag, wakes it and joins. While the thread runs, only it touches
 * History and Saved, so no lock guards them; Stop gives History out after the join.
 */
#include "history/HistoryWorker.h"

#include <exception>

#include "daemonlog/TrafficLog.h"
#include "history/Background.h"
#include "history/HistoryStore.h"
#include "history/LogReader.h"

namespace nuvaro {

namespace {

constexpr size_t kStepBytes = 1024 * 1024;
constexpr size_t kPublishBytes = 64 * 1024 * 1024;

}  // namespace

// Thread is the last member declared, so all that Run uses is initialised before it starts.
THistoryWorker::THistoryWorker(THistory Start, THistoryWorkerOptions WorkerOptions,
                               TPublish OnPublish)
    : History(std::move(Start)),
      Saved(History),
      Options(std::move(WorkerOptions)),
      Publish(std::move(OnPublish)),
      NextSave(std::chrono::steady_clock::now() + Options.SaveEvery),
      Thread([this] { Run(); }) {}

THistoryWorker::~THistoryWorker() {
    Stop();
}

const THistory& THistoryWorker::Stop() {
    // No longer joinable after the first call, so the destructor may follow an explicit Stop.
    if (Thread.joinable()) {
        {
            // Held although the flag is atomic: a change between the wait's check and its sleep
            // would lose the notification, and Stop could wait for a whole PassEvery.
            const std::lock_guard Guard(Lock);
            Stopping = true;
        }
        Wake.notify_all();
        Thread.join();
    }
    return History;
}

void THistoryWorker::Run() {
    LowerThisThreadsPriority();
    THistoryLogReader Reader(Options.LogPath);
    for (;;) {
        size_t SincePublished = 0;
        const TDate Today = LocalToday();
        while (!Stopping && !Reader.Step(History, Today, kStepBytes)) {
            SincePublished += kStepBytes;
            if (SincePublished >= kPublishBytes) {
                Publish(History);
                SincePublished = 0;
            }
        }
        Publish(History);
        if (std::chrono::steady_clock::now() >= NextSave) SaveIfChanged();
        std::unique_lock Guard(Lock);
        if (Wake.wait_for(Guard, Options.PassEvery, [this] { return Stopping.load(); })) break;
    }
    SaveIfChanged();
}

void THistoryWorker::SaveIfChanged() {
    // Moved on before the save, so that a failed one is tried again after SaveEvery and not at
    // every pass.
    NextSave = std::chrono::steady_clock::now() + Options.SaveEvery;
    if (!Options.MaySave || History == Saved) return;
    try {
        SaveHistory(Options.HistoryFile, History);
        Saved = History;
    } catch (const std::exception&) {
        // A full disk or a folder made read-only: the next save tries again; the log keeps
        // what the history has not saved yet.
    }
}

}  // namespace nuvaro
