#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eventloop/Waits.h"

namespace nuvaro {

// The program's HTTP on the event loop, made at its first transfer: libcurl's global state (with
// OpenSSL's configuration and tables), the search for the CA bundle and the one handle wait
// until a transfer is asked for, which start-up does after its first answer.
class TLazyHttp : public IAsyncHttp {
public:
    // FindCaBundle names the bundle (or nothing) once the library is known to speak TLS.
    TLazyHttp(long TimeoutSeconds, std::function<std::string()> FindCaBundle);
    ~TLazyHttp() override;

    // Raises std::runtime_error when libcurl cannot be set up.
    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override;
    void CancelAll() override;

private:
    struct TMade;

    long TimeoutSeconds;
    std::function<std::string()> FindCaBundle;
    std::unique_ptr<TMade> Made;
};

}  // namespace nuvaro
