#include "shell/SystemProxySwitch.h"

#include <exception>
#include <iostream>

namespace nuvaro {

TSystemProxySwitch::TSystemProxySwitch(IProxyBackend* Backend, const QString& Reason,
                                       const std::string& RecordPath)
    : Why(Reason) {
    if (Backend != nullptr) Proxy.emplace(*Backend, RecordPath);
}

std::optional<TText> TSystemProxySwitch::PutBackLeftover() {
    if (!Proxy) return std::nullopt;
    return Proxy->PutBackLeftover();
}

void TSystemProxySwitch::Set(const std::string& Host, int Port) {
    if (Proxy) Proxy->Set(Host, Port);
}

void TSystemProxySwitch::PutBack() {
    if (Proxy) Proxy->PutBack();
}

void TSystemProxySwitch::PutBackQuietly() {
    try {
        PutBack();
    } catch (const std::exception& Failure) {
        std::cerr << "nuvaro_shell: the desktop's proxy setting was not put back: "
                  << Failure.what() << std::endl;
    }
}

}  // namespace nuvaro
