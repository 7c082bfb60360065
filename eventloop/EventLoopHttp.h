#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "eventloop/OneShot.h"
#include "eventloop/Waits.h"
#include "http/HttpClient.h"
#include "http/HttpMulti.h"

class QSocketNotifier;

namespace nuvaro {

// The client's one handle driven on Qt's event loop: socket notifiers and a timer tell libcurl
// when to go on, so that no transfer ever blocks the thread.
class TEventLoopHttp : public QObject, public IAsyncHttp {
public:
    explicit TEventLoopHttp(THttpClient& Client);
    ~TEventLoopHttp() override;

    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override;
    void CancelAll() override;

private:
    struct TWatch {
        std::unique_ptr<QSocketNotifier> Read;
        std::unique_ptr<QSocketNotifier> Write;
    };
    void Watch(THttpMulti::TSocket Fd, int Events);

    QTimer Timer;
    std::map<THttpMulti::TSocket, TWatch> Watches;
    std::weak_ptr<TOneShot<std::string>> Current;
    THttpMulti Multi;
};

}  // namespace nuvaro
