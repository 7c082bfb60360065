#pragma once

#include <optional>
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
    // Makes the keys so (a key without a value is unset), and tells the desktop's programs. Only
    // the keys given are touched.
    virtual void Write(const TProxyKeys& Keys) = 0;
    // The setting that sends HTTP and HTTPS to Host:Port, from Previous: the user's bypass
    // entries kept, what the proxy does not use left as it was.
    virtual TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) = 0;
    // True when Key is one this backend changes and Value, when set, one that the key holds in
    // the desktop's store: a record read back is obeyed only when each of its keys is so.
    virtual bool Accepts(const std::string& Key, const std::optional<std::string>& Value) const = 0;
};

}  // namespace nuvaro
