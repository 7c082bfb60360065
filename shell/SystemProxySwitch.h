#pragma once

#include <QString>
#include <optional>
#include <string>

#include "config/Errors.h"
#include "sysproxy/ProxyBackend.h"
#include "sysproxy/SystemProxy.h"

namespace nuvaro {

// The desktop's proxy as "Use for all applications" changes it: none where the desktop has no
// setting the shell can change (Reason says why).
class TSystemProxySwitch {
public:
    TSystemProxySwitch(IProxyBackend* Backend, const QString& Reason,
                       const std::string& RecordPath);

    bool Available() const { return Proxy.has_value(); }
    const QString& Reason() const { return Why; }
    bool IsSet() const { return Proxy && Proxy->IsSet(); }

    // Each raises std::runtime_error when the desktop's store fails. PutBackLeftover returns
    // what the user is to be told of the record left behind, if anything.
    std::optional<TText> PutBackLeftover();
    void Set(const std::string& Host, int Port);
    void PutBack();
    // Where no box can tell of a failure (the daemon's end, shutting down): standard error does.
    void PutBackQuietly();

private:
    std::optional<TSystemProxy> Proxy;
    QString Why;
};

}  // namespace nuvaro
