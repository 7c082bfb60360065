/*
 * Creates the real HTTP object at the first Fetch and forwards to it, first joining any thread
 * that Prepare started for Load.
 */
#include "eventloop/LazyHttp.h"

#include <utility>

namespace nuvaro {

TLazyHttp::TLazyHttp(TMake MakeHttp, std::function<void()> LoadHttp)
    : Make(std::move(MakeHttp)), Load(std::move(LoadHttp)) {}

TLazyHttp::~TLazyHttp() {
    if (Loading.joinable()) Loading.join();
}

void TLazyHttp::Prepare() {
    // The exchange empties Load, so it runs at most once, even if Make later throws.
    if (Load && !Made && !Loading.joinable()) Loading = std::thread(std::exchange(Load, {}));
}

QCoro::Task<std::string> TLazyHttp::Fetch(TProxy Proxy, THttpCall Call) {
    if (Loading.joinable()) Loading.join();
    if (!Made) Made = Make();
    co_return co_await Made->Fetch(std::move(Proxy), std::move(Call));
}

void TLazyHttp::CancelAll() {
    if (Made) Made->CancelAll();
}

}  // namespace nuvaro
