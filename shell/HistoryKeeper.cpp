/*
 * Keeps the history that the shell shows in step with a worker that reads the log. The constructor
 * loads the file, Follow starts the worker from that history, and each pass comes back as a copy
 * posted to the event loop, so Shown changes only there. Stop takes the worker's final history and
 * is the end: Follow does nothing after it.
 */
#include "shell/HistoryKeeper.h"

#include <QMetaObject>
#include <chrono>

#include "history/HistoryStore.h"
#include "history/HistoryWorker.h"
#include "user/WorkFolder.h"

namespace nuvaro {

THistoryKeeper::THistoryKeeper(const std::string& HistoryFile, int PassEvery, QObject* Parent)
    : QObject(Parent), FileName(AbsolutePath(HistoryFile)), PassEveryMs(PassEvery) {
    TLoadedHistory Loaded = LoadHistory(FileName);
    Shown = std::move(Loaded.History);
    LoadProblem = std::move(Loaded.Problem);
    MaySave = Loaded.MaySave;
}

THistoryKeeper::~THistoryKeeper() {
    Stop();
}

std::optional<TText> THistoryKeeper::TakeLoadProblem() {
    return std::exchange(LoadProblem, {});
}

void THistoryKeeper::Follow(const std::string& LogPath) {
    if (Worker || Stopped) return;
    // MaySave carries the outcome of the load to the worker, along with the absolute file name.
    THistoryWorkerOptions Options{AbsolutePath(LogPath), FileName, MaySave,
                                  std::chrono::milliseconds(PassEveryMs)};
    Worker =
        std::make_unique<THistoryWorker>(Shown, std::move(Options), [this](const THistory& Now) {
            // Posted to the event loop; one that comes after Stop is older than what Stop kept.
            QMetaObject::invokeMethod(
                this,
                [this, Copy = Now]() mutable {
                    if (Stopped) return;
                    Shown = std::move(Copy);
                    emit Changed();
                },
                Qt::QueuedConnection);
        });
}

void THistoryKeeper::Stop() {
    // The destructor calls Stop too, so a second call must leave Shown alone.
    if (Stopped) return;
    Stopped = true;
    if (Worker) Shown = Worker->Stop();
}

}  // namespace nuvaro
