/*
 * Copies the satellite account between the configuration and TSatAccount, and chooses the account
 * for a start.
 */
#include "account/SatAccount.h"

namespace nuvaro {

TSatAccount SatAccountOf(const TConfig& Config) {
    // The values must follow the order of TSatAccount's fields; several are strings, so a swap
    // would still compile.
    return {Config.SatEnabled, Config.SatProvider, Config.SatLogin, Config.SatPass,
            Config.SatSetSpeed};
}

void PutSatAccount(TConfig& Config, const TSatAccount& Account) {
    Config.SatEnabled = Account.Enabled;
    Config.SatProvider = Account.Provider;
    Config.SatLogin = Account.Login;
    Config.SatPass = Account.Pass;
    Config.SatSetSpeed = Account.SetSpeed;
}

TSatAccount AccountForStart(const TConfig& Read, const TSatAccount& Kept) {
    if (!Read.BalanceRead) return Kept;
    TSatAccount Account = SatAccountOf(Read);
    const bool SameAccount = Account.Enabled && Kept.Enabled && Account.Provider == Kept.Provider &&
                             Account.Login == Kept.Login;
    // A password that was read wins, even when it differs from the kept one.
    if (Account.Pass.empty() && SameAccount) Account.Pass = Kept.Pass;
    return Account;
}

}  // namespace nuvaro
