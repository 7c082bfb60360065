// The satellite provider's account on the settings window's account page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>

#include "settingswindow/SatAccountFields.h"
#include "settingswindow/SettingsWindow.h"

namespace nuvaro {
namespace {

// The window with this account on its page; Applied receives what OK gives.
struct TWindow {
    explicit TWindow(const TSatAccount& Account) {
        TProgramChoices Program;
        Program.SatAccount = Account;
        Window.SetValues({2, 3, 4, "alice", "s3cret", "2040"}, Program);
        Window.Pages->setCurrentIndex(1);
        Window.show();
        QObject::connect(
            &Window, &TSettingsWindow::Applied,
            [this](const TSetupChoices&, const TProgramChoices& Given) { Applied = Given; });
    }
    TSatAccountFields& Fields() { return *Window.SatFields; }

    TSettingsWindow Window;
    std::optional<TProgramChoices> Applied;
};

TEST(SatAccountFields, TheNineProvidersAndNoneAreOffered) {
    TWindow W({});
    const QComboBox& Box = *W.Fields().Provider;
    ASSERT_EQ(Box.count(), 10);
    EXPECT_EQ(Box.itemText(0), "None");
    EXPECT_EQ(Box.currentIndex(), 0);
    const char* const Codes[] = {"PS",   "SGAM22", "SGW6",    "SPS",    "RY200",
                                 "RAM1", "RI904",  "SATGEUR", "SATGSIR"};
    for (int I = 0; I < 9; ++I) {
        EXPECT_EQ(Box.itemData(I + 1).toByteArray().toStdString(), Codes[I]);
        EXPECT_TRUE(Box.itemText(I + 1).endsWith(QStringLiteral(" (") + Codes[I] + ')'))
            << Box.itemText(I + 1).toStdString();
    }
    EXPECT_EQ(Box.itemText(4), "SpectrumSat (SPS)");
    EXPECT_FALSE(W.Fields().Login->isEnabled());
}

// Shown, edited and given back on OK; what the page does not show (the speed switch) stays.
TEST(SatAccountFields, TheAccountShownIsEditedAndGivenBack) {
    TWindow W({true, "SGW6", "bob", "pw", true});
    TSatAccountFields& F = W.Fields();
    EXPECT_EQ(F.Provider->currentText(), "Spacegate W6 (SGW6)");
    EXPECT_EQ(F.Login->text(), "bob");
    EXPECT_EQ(F.Pass->text(), "pw");
    EXPECT_EQ(F.Pass->echoMode(), QLineEdit::Password);
    F.ShowPass->setChecked(true);
    EXPECT_EQ(F.Pass->echoMode(), QLineEdit::Normal);

    F.Provider->setCurrentIndex(4);
    F.Login->setText(QString::fromUtf8("Иван"));
    F.Pass->setText("n3w");
    W.Window.accept();
    ASSERT_TRUE(W.Applied);
    EXPECT_EQ(W.Applied->SatAccount, (TSatAccount{true, "SPS", "\xC8\xE2\xE0\xED", "n3w", true}));
}

TEST(SatAccountFields, NoneGivesNoAccount) {
    TWindow W({true, "PS", "bob", "pw", false});
    W.Fields().Provider->setCurrentIndex(0);
    EXPECT_FALSE(W.Fields().Pass->isEnabled());
    W.Window.accept();
    ASSERT_TRUE(W.Applied);
    EXPECT_EQ(W.Applied->SatAccount, TSatAccount{});
}

// A code that is none of the nine stays as it was unless another is picked: opening the window
// for another change loses nothing.
TEST(SatAccountFields, AnUnknownCodeIsOfferedAsItStands) {
    TWindow W({true, "ps", "bob", "pw", false});
    EXPECT_EQ(W.Fields().Provider->count(), 11);
    EXPECT_NE(W.Fields().Provider->currentText().indexOf("\"ps\""), -1);
    W.Window.accept();
    ASSERT_TRUE(W.Applied);
    EXPECT_EQ(W.Applied->SatAccount, (TSatAccount{true, "ps", "bob", "pw", false}));
    W.Window.SetValues({}, {});
    EXPECT_EQ(W.Fields().Provider->count(), 10);
}

struct TRefusedCase {
    const char* Name;
    QLineEdit* TSatAccountFields::*Field;
    std::function<void(QLineEdit*)> Change;
    const char* Named;
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SatRefusedTable : public ::testing::TestWithParam<TRefusedCase> {};

// A blank at either end, which a [balance] section would drop, is named on the account page on
// OK, which tells nothing until it is mended.
TEST_P(SatRefusedTable, OkNamesABlankAtAnEnd) {
    const TRefusedCase& Case = GetParam();
    TWindow W({true, "PS", "bob", "pw", false});
    QLineEdit* Edit = W.Fields().*Case.Field;
    Case.Change(Edit);
    W.Window.accept();
    EXPECT_FALSE(W.Applied);
    EXPECT_TRUE(W.Window.isVisible());
    EXPECT_EQ(W.Window.Pages->currentIndex(), 0);
    EXPECT_NE(W.Fields().Problem->text().indexOf(QString::fromUtf8(Case.Named)), -1)
        << W.Fields().Problem->text().toStdString();

    Edit->setText(QStringLiteral("mended"));
    W.Window.accept();
    ASSERT_TRUE(W.Applied);
    const TSatAccount& Account = W.Applied->SatAccount;
    EXPECT_EQ(Case.Field == &TSatAccountFields::Login ? Account.Login : Account.Pass, "mended");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SatRefusedTable,
    ::testing::Values(TRefusedCase{"PasswordSpaceLast", &TSatAccountFields::Pass,
                                   [](QLineEdit* Edit) { Edit->insert(QStringLiteral(" ")); },
                                   "The satellite password"},
                      TRefusedCase{"LoginSpaceFirst", &TSatAccountFields::Login,
                                   [](QLineEdit* Edit) {
                                       Edit->home(false);
                                       Edit->insert(QStringLiteral(" "));
                                   },
                                   "The satellite login"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A paste that the field cannot take is refused whole and named at once.
TEST(SatAccountFields, APasteThatIsNotTakenIsNamedAtOnce) {
    const struct {
        QLineEdit* TSatAccountFields::*Field;
        const char* Paste;
        const char* Named;
    } Cases[] = {
        {&TSatAccountFields::Pass, "a\r\nb", "line break"},
        {&TSatAccountFields::Login, "€ 日本", "Windows-1251"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Named);
        TWindow W({true, "PS", "bob", "pw", false});
        W.Window.Pages->setCurrentIndex(0);
        QLineEdit* Edit = W.Fields().*Case.Field;
        const QString Before = Edit->text();
        Edit->insert(QString::fromUtf8(Case.Paste));
        EXPECT_EQ(Edit->text(), Before);
        EXPECT_TRUE(W.Fields().Problem->isVisibleTo(&W.Window));
        EXPECT_NE(W.Fields().Problem->text().indexOf(QString::fromUtf8(Case.Named)), -1)
            << W.Fields().Problem->text().toStdString();
    }
}

}  // namespace
}  // namespace nuvaro
