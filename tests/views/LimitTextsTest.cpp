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

}  // namespace
}  // namespace nuvaro
