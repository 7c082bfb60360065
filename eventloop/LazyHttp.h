#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eventloop/Waits.h"

namespace nuvaro {

// The program's HTTP, made at its first transfer, which start-up asks for after its first
// answer: libcurl's global state (with OpenSSL's configuration and tables), the search for the CA
// bundle and the one handle wait until then, and on Linux libcurl itself (HttpModule.h).
class TLazyHttp : public IAsyncHttp {
public:
    using TMake = std::function<std::unique_ptr<IAsyncHttp>()>;
    explicit TLazyHttp(TMake Make);
    ~TLazyHttp() override;

    // Raises std::runtime_error when the HTTP cannot be made.
    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override;
    void CancelAll() override;

private:
    TMake Make;
    std::unique_ptr<IAsyncHttp> Made;
};

}  // namespace nuvaro
