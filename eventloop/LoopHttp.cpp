/*
 * Holds libcurl's global state, one client and its event-loop driver as a single object, and
 * passes transfers and cancellation on to the driver.
 */
#include "eventloop/LoopHttp.h"

#include <cstdlib>
#include <utility>

#include "eventloop/EventLoopHttp.h"
#include "http/CaBundle.h"
#include "http/HttpClient.h"

namespace nuvaro {

namespace {

class TLoopHttp final : public IAsyncHttp {
public:
    // Without TLS no CA bundle is searched for and the client gets an empty path.
    TLoopHttp(long TimeoutSeconds, const std::string& ProgramDir)
        : Client(TimeoutSeconds,
                 Curl.HasTls() ? SearchCaBundle(ProgramDir,
                                                [](const char* Name) { return std::getenv(Name); })
                               : std::string()),
          Loop(Client) {}

    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override {
        return Loop.Fetch(std::move(Proxy), std::move(Call));
    }
    void CancelAll() override { Loop.CancelAll(); }

private:
    // The order matters: Client's initialiser asks Curl about TLS and Loop is built on Client.
    // Destruction runs in reverse, so Loop cancels its transfer while both still exist.
    TCurlGlobal Curl;
    THttpClient Client;
    TEventLoopHttp Loop;
};

}  // namespace

std::unique_ptr<IAsyncHttp> MakeLoopHttp(long TimeoutSeconds, const std::string& ProgramDir) {
    return std::make_unique<TLoopHttp>(TimeoutSeconds, ProgramDir);
}

}  // namespace nuvaro
