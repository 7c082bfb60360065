#include "eventloop/EventLoopHttp.h"

#include <QSocketNotifier>

namespace nuvaro {

TEventLoopHttp::TEventLoopHttp(THttpClient& Client)
    : Multi(Client, {[this](THttpMulti::TSocket Fd, int Events) { Watch(Fd, Events); },
                     [this](long Milliseconds) {
                         if (Milliseconds < 0)
                             Timer.stop();
                         else
                             Timer.start(static_cast<int>(Milliseconds));
                     }}) {
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, [this] { Multi.TimerFired(); });
}

TEventLoopHttp::~TEventLoopHttp() {
    CancelAll();
}

void TEventLoopHttp::Watch(THttpMulti::TSocket Fd, int Events) {
    TWatch& Each = Watches[Fd];
    const auto Want = [this, Fd](std::unique_ptr<QSocketNotifier>& Notifier,
                                 QSocketNotifier::Type Type, int Flag, bool On) {
        if (!On) {
            // Off at once (libcurl may close the socket next), deleted later: it may be the
            // notifier whose signal is being delivered right now.
            if (Notifier) {
                Notifier->setEnabled(false);
                Notifier.release()->deleteLater();
            }
            return;
        }
        if (Notifier) return;
        Notifier = std::make_unique<QSocketNotifier>(Fd, Type);
        connect(Notifier.get(), &QSocketNotifier::activated, this,
                [this, Fd, Flag] { Multi.SocketReady(Fd, Flag); });
    };
    Want(Each.Read, QSocketNotifier::Read, THttpMulti::Read, Events & THttpMulti::Read);
    Want(Each.Write, QSocketNotifier::Write, THttpMulti::Write, Events & THttpMulti::Write);
    if (!Each.Read && !Each.Write) Watches.erase(Fd);
}

QCoro::Task<std::string> TEventLoopHttp::Fetch(TProxy Proxy, THttpCall Call) {
    auto Shot = std::make_shared<TOneShot<std::string>>();
    Current = Shot;
    // The body is handed over from the event loop, outside libcurl's own calls.
    const bool Started = Multi.Start(Proxy, Call, [this, Shot](std::string Body) {
        QMetaObject::invokeMethod(
            this, [Shot, Body = std::move(Body)]() mutable { Shot->Complete(std::move(Body)); },
            Qt::QueuedConnection);
    });
    // Handlers run one at a time, so another transfer never runs; if one did, this one fails.
    if (!Started) Shot->Complete({});
    co_return co_await *Shot;
}

void TEventLoopHttp::CancelAll() {
    Multi.Cancel();
    for (auto& [Fd, Each] : Watches) {
        Each.Read.reset();
        Each.Write.reset();
    }
    Watches.clear();
    if (auto Shot = Current.lock()) Shot->Cancel();
}

}  // namespace nuvaro
