#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "account/SatAccount.h"
#include "history/Billing.h"
#include "user/Language.h"
#include "user/PasswordProtection.h"
#include "user/ProgramSettingsText.h"

namespace nuvaro {

// The program's own choices, kept in its settings file (INI), never in the daemon's nuvaro.conf.
// A file that does not read, is no regular file or is far larger than any the program writes is
// set aside under a name of its own (never deleted, never opened), the defaults are used, and
// the user is told once. A value that does not read is taken as its default. Each choice
// replaces the file atomically; the file is the user's alone (mode 0600), as it keeps the
// satellite provider's account.
class TProgramSettings : public QObject {
    Q_OBJECT

public:
    // Path: the settings file; empty keeps the settings for this run only. Protection keeps the
    // satellite provider's password.
    explicit TProgramSettings(const QString& Path, std::unique_ptr<IPasswordProtection> Protection =
                                                       SystemPasswordProtection());
    ~TProgramSettings() override;

    // What the user is to be told about the file (it did not read and was set aside), once;
    // empty when nothing.
    QString TakeLoadProblem();

    // The monthly limit of the traffic history; none by default.
    TMonthlyLimit MonthlyLimit() const { return Limit; }
    void SetMonthlyLimit(const TMonthlyLimit& Limit);

    // What the user was told of the limit in the current billing month.
    TLimitNoticeState LimitNotices() const { return Notices; }
    void SetLimitNotices(const TLimitNoticeState& State);

    // Whether the desktop's proxy points at the daemon while it runs; off by default.
    bool UseProxyForAllApplications() const { return ProxyForAll; }
    void SetUseProxyForAllApplications(bool On);

    // Whether a daemon that ended by itself is started again; on by default.
    bool StartDaemonAgain() const { return StartAgain; }
    void SetStartDaemonAgain(bool On);

    // Whether a current server that fails its checks is replaced by the fastest other; off by
    // default.
    bool SwitchWhenServerFails() const { return AutoServer; }
    void SetSwitchWhenServerFails(bool On);

    // The language the user chose; the system's by default.
    ELanguageChoice LanguageChoice() const { return Language; }
    void SetLanguage(ELanguageChoice Choice);

    // The satellite provider's account (SatAccountKeeping.cpp), under [balance]: what a
    // configuration's [balance] section or the settings window gave; none by default. A kept
    // password that does not unprotect (another user's, damaged) is none: the user types it again.
    const TSatAccount& SatAccount() const { return Sat; }
    void SetSatAccount(const TSatAccount& Account);

    // How often the balance is asked again while the daemon runs, in minutes (0: never); every
    // 30 by default.
    static constexpr int kDefaultBalanceRefreshMinutes = 30;
    static constexpr int kMaxBalanceRefreshMinutes = 1440;
    int BalanceRefreshMinutes() const { return RefreshMinutes; }
    void SetBalanceRefreshMinutes(int Minutes);

    // The balance below which the user is told, in ten-thousandths of the menu's unit (see
    // ParseBalanceThreshold); none by default.
    std::optional<int64_t> WarnBelow() const { return Threshold; }
    void SetWarnBelow(std::optional<int64_t> Threshold);
    // The threshold a fall below it was last told for; none while nothing is told.
    std::optional<int64_t> WarnedBelow() const { return Warned; }
    void SetWarnedBelow(std::optional<int64_t> Threshold);

signals:
    // A choice could not be written to File, for the system's Reason. Sent once a run; the
    // choice holds until the program ends.
    void WriteFailed(const QString& File, const QString& Reason);

private:
    void TakeValues();
    void TakeSatAccount();
    void Write();

    // The file; empty when nothing is written.
    QString Path;
    // What the file holds, keys of other versions of the program included.
    TSettingsValues Values;
    bool WriteFailureTold = false;
    // The file that did not read, and where it was set aside (empty when it could not be).
    std::optional<std::pair<QString, QString>> LoadProblem;
    TMonthlyLimit Limit;
    TLimitNoticeState Notices;
    bool ProxyForAll = false;
    bool StartAgain = true;
    bool AutoServer = false;
    ELanguageChoice Language = ELanguageChoice::System;
    std::unique_ptr<IPasswordProtection> Protection;
    TSatAccount Sat;
    int RefreshMinutes = kDefaultBalanceRefreshMinutes;
    std::optional<int64_t> Threshold;
    std::optional<int64_t> Warned;
};

}  // namespace nuvaro
