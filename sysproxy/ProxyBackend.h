#pragma once

#include <string>

#include "sysproxy/ProxyRecord.h"

namespace nuvaro {

// One desktop's proxy setting, of the user the program runs as. Each call raises
// std::runtime_error when the desktop's store cannot be read or written.
class IProxyBackend {
public:
    virtual ~IProxyBackend() = default;
    // The name the record keeps ("gnome", "kde").
    virtual std::string Desktop() const = 0;
    // The keys this backend changes, as they are now.
    virtual TProxyKeys Read() = 0;
    // Makes the keys so (a key without a value is unset), and tells the desktop's programs.
    virtual void Write(const TProxyKeys& Keys) = 0;
    // The setting that sends HTTP and HTTPS to Host:Port, from Previous: the user's bypass
    // entries kept, what the proxy does not use left as it was.
    virtual TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) = 0;
};

}  // namespace nuvaro
