/*
 * Puts the state of the monthly limit into translated sentences for the window and for notices.
 * The methods keep no state: volumes and limits come in as bytes, and TSizeText turns them into
 * sizes and percentages.
 */
#include "views/LimitTexts.h"

#include <QDate>
#include <QLocale>

#include "views/SizeText.h"

namespace nuvaro {

QString TLimitTexts::ThisMonth(uint64_t MonthVolume, const TMonthlyLimit& Limit) {
    // Has to come before the other text, since Share divides by the limit.
    if (Limit.Bytes == 0) {
        return tr("This month: %1, no limit set").arg(TSizeText::Size(MonthVolume));
    }
    return tr("This month: %1 of %2 (%3)")
        .arg(TSizeText::Size(MonthVolume), TSizeText::Size(Limit.Bytes),
             TSizeText::Share(MonthVolume, Limit.Bytes));
}

QString TLimitTexts::LeftToday(uint64_t Bytes) {
    // Rounded down, so the text never promises more than is left.
    return tr("Left today: %1").arg(TSizeText::SizeAtMost(Bytes));
}

QString TLimitTexts::NoticeTitle(ELimitNotice Notice) {
    switch (Notice) {
        case ELimitNotice::Percent80:
            return tr("Nuvaro: 80 % of this month's traffic limit used");
        case ELimitNotice::Percent100:
            return tr("Nuvaro: this month's traffic limit is used up");
        case ELimitNotice::None:
            // Leaves the switch for the empty title below.
            break;
    }
    return {};
}

QString TLimitTexts::NoticeBody(ELimitNotice Notice, uint64_t MonthVolume,
                                const TMonthlyLimit& Limit, const TPeriod& BillingMonth) {
    // Past this point Limit.Bytes must not be zero, as Share divides by it.
    if (Notice == ELimitNotice::None) return {};
    // The dates follow the user's locale in its short form.
    const auto Day = [](const TDate& Date) {
        return QLocale().toString(QDate(Date.Year, Date.Month, Date.Day), QLocale::ShortFormat);
    };
    return tr("%1 of %2 compressed traffic (%3) in the billing month %4 – %5.")
        .arg(TSizeText::Size(MonthVolume), TSizeText::Size(Limit.Bytes),
             TSizeText::Share(MonthVolume, Limit.Bytes), Day(BillingMonth.First),
             Day(BillingMonth.Last));
}

}  // namespace nuvaro
