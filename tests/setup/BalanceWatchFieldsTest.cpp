// The settings window's threshold of the balance and its refresh.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <optional>

#include "settingswindow/BalanceWatchFields.h"
#include "settingswindow/SettingsWindow.h"

namespace nuvaro {
namespace {

TSetupChoices Shown() {
    return {2, 3, 4, "alice", "s3cret", "2040"};
}

// What OK tells the shell for what the fields hold; a threshold that is no number keeps the
// window open with a word on the account page.
TEST(BalanceWatchFields, OkTellsTheThresholdAndTheRefreshOrNamesAThresholdThatIsNoNumber) {
    struct TCase {
        const char* Typed;
        bool Taken;
        std::optional<int64_t> Threshold;
    };
    const TCase Cases[] = {
        {"", true, std::nullopt},   {"5", true, 50000},          {"2.5", true, 25000},
        {"2,5", true, 25000},       {"-1", true, -10000},        {"2.", false, std::nullopt},
        {"-", false, std::nullopt}, {"abc", true, std::nullopt},  // the field takes no letters
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        TSettingsWindow Window;
        TProgramChoices Program;
        Program.BalanceRefreshMinutes = 0;
        Window.SetValues(Shown(), Program);
        EXPECT_FALSE(Window.BalanceRefresh->Every->isChecked());
        EXPECT_FALSE(Window.BalanceRefresh->Count->isEnabled());
        Window.BalanceRefresh->Every->setChecked(true);
        Window.BalanceRefresh->Count->setValue(45);
        Window.Pages->setCurrentIndex(1);
        Window.show();
        std::optional<TProgramChoices> Applied;
        QObject::connect(
            &Window, &TSettingsWindow::Applied,
            [&Applied](const TSetupChoices&, const TProgramChoices& Chosen) { Applied = Chosen; });
        Window.LowBalance->Edit->clear();
        Window.LowBalance->Edit->insert(QString::fromUtf8(Case.Typed));
        Window.accept();
        EXPECT_EQ(Applied.has_value(), Case.Taken);
        if (Applied) {
            EXPECT_EQ(Applied->WarnBelow, Case.Threshold);
            EXPECT_EQ(Applied->BalanceRefreshMinutes, 45);
            continue;
        }
        EXPECT_TRUE(Window.isVisible());
        EXPECT_EQ(Window.Pages->currentIndex(), 0);
        EXPECT_TRUE(Window.Problem->isVisibleTo(&Window));
        EXPECT_NE(Window.Problem->text().indexOf(QString::fromUtf8(Case.Typed)), -1)
            << Window.Problem->text().toStdString();
        // Typing again takes the word away.
        Window.LowBalance->Edit->insert(QStringLiteral("5"));
        EXPECT_FALSE(Window.Problem->isVisibleTo(&Window));
    }
}

TEST(BalanceWatchFields, TheKeptValuesShowAndTheEnvironmentsIntervalDisablesTheRow) {
    TSettingsWindow Window;
    TProgramChoices Program;
    Program.BalanceRefreshMinutes = 15;
    Program.WarnBelow = 12345;
    Window.SetRefreshOverridden(60000);
    Window.SetValues(Shown(), Program);
    EXPECT_EQ(Window.LowBalance->Edit->text(), "1.2345");
    EXPECT_TRUE(Window.BalanceRefresh->Every->isChecked());
    EXPECT_EQ(Window.BalanceRefresh->Count->value(), 15);
    EXPECT_FALSE(Window.BalanceRefresh->Every->isEnabled());
    EXPECT_FALSE(Window.BalanceRefresh->Count->isEnabled());
    EXPECT_FALSE(Window.BalanceRefresh->OverrideNote->isHidden());
    EXPECT_NE(
        Window.BalanceRefresh->OverrideNote->text().indexOf("NUVARO_BALANCE_REFRESH_MS=60000"), -1);
    std::optional<TProgramChoices> Applied;
    QObject::connect(
        &Window, &TSettingsWindow::Applied,
        [&Applied](const TSetupChoices&, const TProgramChoices& Chosen) { Applied = Chosen; });
    Window.accept();
    ASSERT_TRUE(Applied);
    EXPECT_EQ(Applied->BalanceRefreshMinutes, 15);
    EXPECT_EQ(Applied->WarnBelow, 12345);
}

}  // namespace
}  // namespace nuvaro
