#include "eventloop/LazyHttp.h"

#include <utility>

#include "eventloop/EventLoopHttp.h"
#include "http/HttpClient.h"

namespace nuvaro {

struct TLazyHttp::TMade {
    TMade(long TimeoutSeconds, const std::function<std::string()>& FindCaBundle)
        : Client(TimeoutSeconds, Curl.HasTls() ? FindCaBundle() : std::string()), Loop(Client) {}

    TCurlGlobal Curl;
    THttpClient Client;
    TEventLoopHttp Loop;
};

TLazyHttp::TLazyHttp(long Timeout, std::function<std::string()> FindBundle)
    : TimeoutSeconds(Timeout), FindCaBundle(std::move(FindBundle)) {}

TLazyHttp::~TLazyHttp() = default;

QCoro::Task<std::string> TLazyHttp::Fetch(TProxy Proxy, THttpCall Call) {
    if (!Made) Made = std::make_unique<TMade>(TimeoutSeconds, FindCaBundle);
    co_return co_await Made->Loop.Fetch(std::move(Proxy), std::move(Call));
}

void TLazyHttp::CancelAll() {
    if (Made) Made->Loop.CancelAll();
}

}  // namespace nuvaro
