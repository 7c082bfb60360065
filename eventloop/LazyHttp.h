#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "eventloop/Waits.h"

namespace nuvaro {

// The program's HTTP, made at its first transfer, which start-up asks for after its first
// answer: libcurl's global state (with OpenSSL's configuration and tables), the search for the CA
// bundle and the one handle wait until then, and on Linux libcurl itself (HttpModule.h). Load,
// when given, is what may run on a thread of its own before Make (loading the libraries): Prepare
// starts it there, so that the first transfer does not hold the event loop for it.
class TLazyHttp : public IAsyncHttp {
public:
    using TMake = std::function<std::unique_ptr<IAsyncHttp>()>;
    explicit TLazyHttp(TMake Make, std::function<void()> Load = {});
    ~TLazyHttp() override;

    // Raises std::runtime_error when the HTTP cannot be made.
    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override;
    void CancelAll() override;
    void Prepare() override;

private:
    TMake Make;
    std::function<void()> Load;
    std::thread Loading;
    std::unique_ptr<IAsyncHttp> Made;
};

}  // namespace nuvaro
