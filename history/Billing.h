#pragma once

#include <cstdint>
#include <vector>

#include "history/HistoryDay.h"

namespace nuvaro {

// Calendar arithmetic the history's periods need.
int DaysInMonth(int Year, int Month);
TDate AddDays(const TDate& Date, int Days);
// How many days To is after From (negative when before).
int DaysFromTo(const TDate& From, const TDate& To);

// The first and the last day of a period, both included.
struct TPeriod {
    TDate First;
    TDate Last;
    bool operator==(const TPeriod&) const = default;
};

// The billing month that holds Date when the provider's month starts on StartDay (1..31): it
// starts on StartDay, or on the last day of a month shorter than that, and ends the day before the
// next one starts.
TPeriod BillingMonthOf(const TDate& Date, int StartDay);

// The compressed volume (in + out) of the days of Days within Period.
uint64_t CompressedVolume(const std::vector<THistoryDay>& Days, const TPeriod& Period);

// One entry per day of the Count days ending with Today, oldest first: the kept day, or an empty
// one where none is kept. Days is sorted by date.
std::vector<THistoryDay> LastDays(const std::vector<THistoryDay>& Days, const TDate& Today,
                                  int Count);

// One entry per calendar month of the Count months ending with Today's, oldest first, dated on the
// month's first day and holding the sums of its kept days. Calendar months, not billing months:
// the bars then mean the same with or without a limit, and the billing month is shown against the
// limit on its own.
std::vector<THistoryDay> LastMonths(const std::vector<THistoryDay>& Days, const TDate& Today,
                                    int Count);

// The notices of the monthly limit, each told at most once per billing month.
enum class ELimitNotice { None, Percent80, Percent100 };

// What the user was told: the highest notice of the billing month that starts on MonthStart, for a
// limit of LimitBytes. Kept by the caller between runs.
struct TLimitNoticeState {
    TDate MonthStart;
    uint64_t LimitBytes = 0;
    ELimitNotice Told = ELimitNotice::None;
    bool operator==(const TLimitNoticeState&) const = default;
};

struct TLimitNoticeStep {
    ELimitNotice Tell = ELimitNotice::None;
    TLimitNoticeState State;
};

// The notice to tell now for MonthVolume compressed bytes in the billing month starting on
// MonthStart. A new billing month or another limit starts afresh. A volume that passes 100 % before
// 80 % was told tells only the 100 % notice, which says more. No limit: nothing is told. What was
// told never goes back to an earlier month, and a later one takes its place only once it tells
// something: a clock set back, or forward for a while, tells no notice twice.
TLimitNoticeStep NextLimitNotice(const TMonthlyLimit& Limit, uint64_t MonthVolume,
                                 const TDate& MonthStart, const TLimitNoticeState& Told);

}  // namespace nuvaro
