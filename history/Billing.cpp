/*
 * Works out billing periods, sums kept days over them or into bars, and decides when a limit
 * notice is due. Day steps go through a continuous day count and back, so month and year ends need
 * no special case; month steps land on the first of a month, and the billing start day is then
 * fitted to that month's length. Nothing is stored here: the notice state comes in as an argument,
 * and the caller must hand the returned one to the next call.
 */
#include "history/Billing.h"

#include <algorithm>

#include "history/History.h"

namespace nuvaro {

namespace {

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar; whole 400-year eras keep the
// arithmetic exact for any year of the log.
int64_t DayNumber(const TDate& Date) {
    const int64_t Year = Date.Year - (Date.Month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so a negative year is shifted first: year -1 gives
    // era -1 and year 399 within it.
    const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
    const int64_t YearOfEra = Year - Era * 400;
    // Counting months from March puts the leap day last in the year, so 1 April is day (153 * 1 +
    // 2) / 5 = 31 whether or not the year is a leap one.
    const int64_t MonthFromMarch = (Date.Month + 9) % 12;
    const int64_t DayOfYear = (153 * MonthFromMarch + 2) / 5 + Date.Day - 1;
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + DayOfEra;
}

TDate FromDayNumber(int64_t Number) {
    const int64_t Era = (Number >= 0 ? Number : Number - 146096) / 146097;
    const int64_t DayOfEra = Number - Era * 146097;
    // Leap days are taken out before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1
    // = 145999 gives year 399, where a plain division would give 400.
    const int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const int64_t MonthFromMarch = (5 * DayOfYear + 2) / 153;
    const int Day = static_cast<int>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
    const int Month =
        static_cast<int>(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
    const int Year = static_cast<int>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
    return TDate{Year, Month, Day};
}

// The day a billing month starting on StartDay begins within the given calendar month.
TDate StartWithin(int Year, int Month, int StartDay) {
    return TDate{Year, Month, std::min(StartDay, DaysInMonth(Year, Month))};
}

TDate NextMonth(const TDate& Date) {
    return Date.Month == 12 ? TDate{Date.Year + 1, 1, 1} : TDate{Date.Year, Date.Month + 1, 1};
}

TDate PreviousMonth(const TDate& Date) {
    return Date.Month == 1 ? TDate{Date.Year - 1, 12, 1} : TDate{Date.Year, Date.Month - 1, 1};
}

bool Within(const TDate& Date, const TPeriod& Period) {
    return CompareDates(Date, Period.First) >= 0 && CompareDates(Date, Period.Last) <= 0;
}

// The volume at which a notice is due; 80 % rounded up, so that it is never told early.
uint64_t Threshold(ELimitNotice Notice, uint64_t LimitBytes) {
    // Subtracting a fifth cannot overflow as a multiplication could; a limit of 7 gives 7 - 1 = 6,
    // for an exact 5.6.
    return Notice == ELimitNotice::Percent80 ? LimitBytes - LimitBytes / 5 : LimitBytes;
}

}  // namespace

int DaysInMonth(int Year, int Month) {
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month == 2 && IsLeapYear(Year)) return 29;
    // Month must be 1 to 12, since it indexes the table directly.
    return Lengths[Month - 1];
}

TDate AddDays(const TDate& Date, int Days) {
    return FromDayNumber(DayNumber(Date) + Days);
}

int DaysFromTo(const TDate& From, const TDate& To) {
    return static_cast<int>(DayNumber(To) - DayNumber(From));
}

TPeriod BillingMonthOf(const TDate& Date, int StartDay) {
    const TDate ThisMonthsStart = StartWithin(Date.Year, Date.Month, StartDay);
    TDate First = ThisMonthsStart;
    // Before this month's start the period began last month: with StartDay 31, 15 March 2023 lies
    // in the period from 28 February to 30 March.
    if (Date.Day < ThisMonthsStart.Day) {
        const TDate Previous = PreviousMonth(Date);
        First = StartWithin(Previous.Year, Previous.Month, StartDay);
    }
    const TDate Following = NextMonth(First);
    // Fitted from StartDay again, not from First.Day, so a start shortened to 28 February does not
    // pull the next one to 28 March.
    const TDate NextStart = StartWithin(Following.Year, Following.Month, StartDay);
    return TPeriod{First, AddDays(NextStart, -1)};
}

uint64_t CompressedVolume(const std::vector<THistoryDay>& Days, const TPeriod& Period) {
    uint64_t Volume = 0;
    for (const THistoryDay& Day : Days) {
        if (Within(Day.Date, Period)) Volume = SaturatingSum(Volume, CompressedOf(Day));
    }
    return Volume;
}

std::vector<THistoryDay> LastDays(const std::vector<THistoryDay>& Days, const TDate& Today,
                                  int Count) {
    std::vector<THistoryDay> Shown;
    // A negative Count would turn into a huge size here; the loop below then adds nothing.
    Shown.reserve(static_cast<size_t>(std::max(Count, 0)));
    const TDate First = AddDays(Today, 1 - Count);
    auto Kept = std::lower_bound(
        Days.begin(), Days.end(), First,
        [](const THistoryDay& Day, const TDate& Date) { return CompareDates(Day.Date, Date) < 0; });
    for (int Index = 0; Index < Count; ++Index) {
        const TDate Date = AddDays(First, Index);
        if (Kept != Days.end() && Kept->Date == Date) {
            // Both sequences ascend, so one pass is enough. This relies on one entry per date: a
            // second one would hold Kept back and leave the later days empty.
            Shown.push_back(*Kept++);
        } else {
            Shown.push_back(THistoryDay{.Date = Date});
        }
    }
    return Shown;
}

std::vector<THistoryDay> LastMonths(const std::vector<THistoryDay>& Days, const TDate& Today,
                                    int Count) {
    std::vector<THistoryDay> Shown;
    if (Count <= 0) return Shown;
    TDate First{Today.Year, Today.Month, 1};
    for (int Index = 1; Index < Count; ++Index) First = PreviousMonth(First);
    for (TDate Month = First; Shown.size() < static_cast<size_t>(Count); Month = NextMonth(Month)) {
        Shown.push_back(THistoryDay{.Date = Month});
    }
    for (const THistoryDay& Day : Days) {
        // Later days of the current month would otherwise pass the index check and count in the
        // last bar.
        if (CompareDates(Day.Date, Today) > 0) continue;
        // With First in November 2023, a day in January 2024 gets 12 + 1 - 11 = 2, the third bar.
        const int Index = (Day.Date.Year - First.Year) * 12 + Day.Date.Month - First.Month;
        if (Index >= 0 && Index < Count) AddSums(Shown[static_cast<size_t>(Index)], Day);
    }
    return Shown;
}

TLimitNoticeStep NextLimitNotice(const TMonthlyLimit& Limit, uint64_t MonthVolume,
                                 const TDate& MonthStart, const TLimitNoticeState& Told) {
    TLimitNoticeStep Step{ELimitNotice::None, Told};
    // A clock set back into a month before the one told of: that month is past.
    if (Limit.Bytes == 0 || CompareDates(MonthStart, Told.MonthStart) < 0) return Step;
    const bool SameMonth = Told.MonthStart == MonthStart;
    TLimitNoticeState Now = Told;
    // Another limit within the same month also clears what was told, so its 80 % notice can come
    // again.
    if (!SameMonth || Told.LimitBytes != Limit.Bytes) {
        Now = TLimitNoticeState{MonthStart, Limit.Bytes, ELimitNotice::None};
    }
    const ELimitNotice Due =
        MonthVolume >= Threshold(ELimitNotice::Percent100, Limit.Bytes)  ? ELimitNotice::Percent100
        : MonthVolume >= Threshold(ELimitNotice::Percent80, Limit.Bytes) ? ELimitNotice::Percent80
                                                                         : ELimitNotice::None;
    // Relies on the enumerators' ascending order; a volume that shrinks again neither repeats a
    // notice nor lowers the one recorded.
    if (Now.Told < Due) {
        Step.Tell = Due;
        Now.Told = Due;
    }
    // A later month replaces what was told only once it tells something: a clock set forward for
    // a while, and back, then finds the notices of its month as they were.
    if (SameMonth || Step.Tell != ELimitNotice::None) Step.State = Now;
    return Step;
}

}  // namespace nuvaro
