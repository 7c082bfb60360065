#pragma once

#include <memory>
#include <optional>
#include <string>

namespace nuvaro {

// How a password is kept in the program's settings file: in the form the system offers for a
// secret of the user's own, where it offers one.
class IPasswordProtection {
public:
    virtual ~IPasswordProtection() = default;
    // The text kept for Plain; none when it cannot be protected, and then nothing is kept.
    virtual std::optional<std::string> Protect(const std::string& Plain) const = 0;
    // The password that a kept text holds; none when it does not unprotect (another user's,
    // another machine's or another program's, or damaged).
    virtual std::optional<std::string> Unprotect(const std::string& Kept) const = 0;
};

// Windows: DPAPI in the user's scope, without any prompt, its bytes in base64. Linux: the
// password itself, in the settings file that only the user may read, as nuvaro.conf holds the
// service's password.
std::unique_ptr<IPasswordProtection> SystemPasswordProtection();

}  // namespace nuvaro
