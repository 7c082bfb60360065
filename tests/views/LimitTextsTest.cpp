/*
 * Checks the wording and rounding of the limit's notices and labels. The texts follow Qt's default
 * locale, which is shared by the whole process, so each test sets it before comparing digits,
 * separators and dates.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "tests/views/HistoryFixture.h"
#include "views/LimitTexts.h"

namespace nuvaro {
namespace {

using test::MiB;

TEST(LimitTexts, NoticesNameTheirFigures) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const TMonthlyLimit Limit{10 * 1024 * MiB, 10};
    // 8392 of 10240 MB: the volume is 8.195 GB and is shown as 8.2, while the share, 81.95 %, is
    // cut to 81.
    const uint64_t Used = 8 * 1024 * MiB + 200 * MiB;
    const TPeriod Month{{2024, 3, 10}, {2024, 4, 9}};
    EXPECT_EQ(TLimitTexts::NoticeTitle(ELimitNotice::Percent80),
              "Nuvaro: 80 % of this month's traffic limit used");
    EXPECT_EQ(TLimitTexts::NoticeTitle(ELimitNotice::Percent100),
              "Nuvaro: this month's traffic limit is used up");
    EXPECT_EQ(TLimitTexts::NoticeBody(ELimitNotice::Percent80, Used, Limit, Month),
              "8.2 GB of 10 GB compressed traffic (81 %) in the billing month 10/03/2024 – "
              "09/04/2024.");
    EXPECT_TRUE(TLimitTexts::NoticeTitle(ELimitNotice::None).isEmpty());
    EXPECT_TRUE(TLimitTexts::NoticeBody(ELimitNotice::None, Used, Limit, Month).isEmpty());
    // A share is rounded down: 100 % only once the limit is reached.
    EXPECT_EQ(TLimitTexts::ThisMonth(Limit.Bytes - 1, Limit), "This month: 10 GB of 10 GB (99 %)");
}

// What is left for today is never said to be more than it is: tenths of the history's units,
// rounded down, in the locale's digits.
TEST(LimitTexts, LeftTodayIsRoundedDownToATenth) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The rows sit at the edges of a step: 1126 bytes are 1.0996 KB and 1127 are 1.1006. One byte
    // short of a MB stays in KB. The added byte matters, since 3 * MiB / 10 is itself cut and
    // would fall just under 0.3. Multiplying the largest value by ten before dividing would
    // overflow.
    const std::pair<uint64_t, const char*> Cases[] = {
        {0, "Left today: 0 B"},
        {1023, "Left today: 1,023 B"},
        {1024, "Left today: 1.0 KB"},
        {1126, "Left today: 1.0 KB"},
        {1127, "Left today: 1.1 KB"},
        {MiB - 1, "Left today: 1,023.9 KB"},
        {85 * MiB + 3 * MiB / 10 + 1, "Left today: 85.3 MB"},
        {85 * MiB + 399 * MiB / 1000, "Left today: 85.3 MB"},
        {UINT64_MAX, "Left today: 16,777,215.9 TB"},
    };
    for (const auto& [Bytes, Expected] : Cases)
        EXPECT_EQ(TLimitTexts::LeftToday(Bytes).toStdString(), Expected);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TLimitTexts::LeftToday(85 * MiB + 3 * MiB / 10 + 1), "Left today: 85,3 MB");
    // Puts the British locale back, so that tests run later in this process do not meet German
    // digits.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

}  // namespace
}  // namespace nuvaro
