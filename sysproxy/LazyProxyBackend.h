#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// A desktop's proxy backend made on its first use. Making GNOME's loads GIO's settings, its dconf
// module and two threads of its own, which a user who never turns "Use for all applications" on
// never needs: the shell reads or writes the setting only while the choice is on or a run left a
// record behind. The desktop's name, which the record keeps, is known before.
class TLazyProxyBackend final : public IProxyBackend {
public:
    using TMake = std::function<std::unique_ptr<IProxyBackend>()>;
    TLazyProxyBackend(std::string Desktop, TMake Make);

    std::string Desktop() const override { return Name; }
    TProxyKeys Read() override { return Real().Read(); }
    void Write(const TProxyKeys& Keys) override { Real().Write(Keys); }
    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        return Real().Ours(Previous, Host, Port);
    }
    bool Accepts(const std::string& Key, const std::optional<std::string>& Value) const override {
        return Real().Accepts(Key, Value);
    }

private:
    IProxyBackend& Real() const;

    std::string Name;
    TMake Make;
    mutable std::unique_ptr<IProxyBackend> Made;
};

}  // namespace nuvaro
