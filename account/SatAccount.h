#pragma once

#include <string>

#include "config/Config.h"

namespace nuvaro {

// The satellite provider's account: the four values of a [balance] section. The writer never
// writes that section, so the program keeps the account in its own settings file; Enabled is
// whether a `sat` key names a provider (an unknown code included).
struct TSatAccount {
    bool Enabled = false;
    std::string Provider;
    std::string Login;
    std::string Pass;
    bool SetSpeed = false;

    bool operator==(const TSatAccount&) const = default;
};

TSatAccount SatAccountOf(const TConfig& Config);
void PutSatAccount(TConfig& Config, const TSatAccount& Account);

// The account a start uses: the one of the configuration read when it holds a key of [balance],
// else the kept one. A section that names the kept provider and login without a password takes
// the kept password: a user may keep the password out of the file, which holds it in the clear.
// The password is never lent to another provider's or login's account.
TSatAccount AccountForStart(const TConfig& Read, const TSatAccount& Kept);

}  // namespace nuvaro
