#include "eventloop/LazyHttp.h"

#include <utility>

namespace nuvaro {

TLazyHttp::TLazyHttp(TMake MakeHttp) : Make(std::move(MakeHttp)) {}

TLazyHttp::~TLazyHttp() = default;

QCoro::Task<std::string> TLazyHttp::Fetch(TProxy Proxy, THttpCall Call) {
    if (!Made) Made = Make();
    co_return co_await Made->Fetch(std::move(Proxy), std::move(Call));
}

void TLazyHttp::CancelAll() {
    if (Made) Made->CancelAll();
}

}  // namespace nuvaro
