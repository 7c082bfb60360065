#include "sysproxy/LazyProxyBackend.h"

#include <utility>

namespace nuvaro {

TLazyProxyBackend::TLazyProxyBackend(std::string Desktop, TMake MakeBackend)
    : Name(std::move(Desktop)), Make(std::move(MakeBackend)) {}

IProxyBackend& TLazyProxyBackend::Real() const {
    if (!Made) Made = Make();
    return *Made;
}

}  // namespace nuvaro
