#pragma once

#include <QCoreApplication>
#include <QString>

#include "history/Billing.h"

namespace nuvaro {

// What the user is told about the monthly limit, in the window and in the notices: every such
// text in one place.
class TLimitTexts {
    Q_DECLARE_TR_FUNCTIONS(TLimitTexts)

public:
    // "This month: 3.2 GB of 10 GB (32 %)"; without a limit "This month: 3.2 GB, no limit set".
    static QString ThisMonth(uint64_t MonthVolume, const TMonthlyLimit& Limit);
    // "Left today: 85.3 MB": what is left of the limit for today (see LeftToday).
    static QString LeftToday(uint64_t Bytes);
    // The notice's title and body; empty for ELimitNotice::None.
    static QString NoticeTitle(ELimitNotice Notice);
    static QString NoticeBody(ELimitNotice Notice, uint64_t MonthVolume, const TMonthlyLimit& Limit,
                              const TPeriod& BillingMonth);
};

}  // namespace nuvaro
