// No keyring: many desktops run none, and a locked one would ask at every start. The settings
// file is the user's alone (0600), as nuvaro.conf is, which holds the service's password in the
// clear by its format.
#include "user/PasswordProtection.h"

namespace nuvaro {

namespace {

class TOwnFileOnly : public IPasswordProtection {
public:
    std::optional<std::string> Protect(const std::string& Plain) const override { return Plain; }
    std::optional<std::string> Unprotect(const std::string& Kept) const override { return Kept; }
};

}  // namespace

std::unique_ptr<IPasswordProtection> SystemPasswordProtection() {
    return std::make_unique<TOwnFileOnly>();
}

}  // namespace nuvaro
