#include "history/LinkRateWorker.h"

#include "history/Background.h"

namespace nuvaro {

namespace {

constexpr size_t kStepBytes = 1024 * 1024;

}  // namespace

TLinkRateWorker::TLinkRateWorker(std::string Path, std::chrono::milliseconds PassEvery,
                                 TPublish OnPublish)
    : LogPath(std::move(Path)),
      Every(PassEvery),
      Publish(std::move(OnPublish)),
      Thread([this] { Run(); }) {}

TLinkRateWorker::~TLinkRateWorker() {
    Stop();
}

void TLinkRateWorker::Stop() {
    if (!Thread.joinable()) return;
    {
        const std::lock_guard Guard(Lock);
        Stopping = true;
    }
    Wake.notify_all();
    Thread.join();
}

void TLinkRateWorker::Run() {
    LowerThisThreadsPriority();
    TLinkRateReader Reader(LogPath);
    for (;;) {
        const TLocalNow Begun = LocalNow();
        while (!Stopping && !Reader.Step(Begun, kStepBytes)) {
        }
        if (Stopping) break;
        Publish(Reader.LastMinute(LocalNow().Second));
        std::unique_lock Guard(Lock);
        if (Wake.wait_for(Guard, Every, [this] { return Stopping.load(); })) break;
    }
}

}  // namespace nuvaro
