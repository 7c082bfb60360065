#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <optional>

#include "settingswindow/SettingsWindow.h"
#include "setup/AccountFields.h"

namespace nuvaro {
namespace {

TSetupChoices Shown() {
    return {2, 3, 4, "alice", "s3cret", "2040"};
}

// The window shows the configuration's values as the first-run dialog would have them.
TEST(SettingsWindow, ShowsTheValuesItIsGiven) {
    TSettingsWindow Window;
    Window.SetValues(Shown(), TProgramChoices{false});
    const TAccountFields& Fields = *Window.Fields;
    EXPECT_EQ(Fields.ComboBox1->currentIndex(), 2);
    EXPECT_EQ(Fields.ComboBox2->currentIndex(), 3);  // the provider of port 2040
    EXPECT_EQ(Fields.ComboBox3->currentIndex(), 3);
    EXPECT_EQ(Fields.ComboBox4->currentIndex(), 4);
    EXPECT_TRUE(Fields.ComboBox2->isEnabled());
    EXPECT_EQ(Fields.Edit5->text(), "2040");
    EXPECT_FALSE(Window.StartWithSession->isChecked());
    const TSetupChoices Back = Fields.Choices();
    EXPECT_EQ(Back.Login, "alice");
    EXPECT_EQ(Back.Passwd, "s3cret");
    EXPECT_EQ(Back.PortText, "2040");
}

// Each field has a name for a screen reader, the password shows only on asking, and Tab goes
// from the password to its toggle and on to the port.
TEST(SettingsWindow, EveryFieldIsNamedAndThePasswordShowsOnAsking) {
    TSettingsWindow Window;
    Window.SetValues(Shown(), TProgramChoices{true});
    const TAccountFields& F = *Window.Fields;
    const std::pair<QWidget*, const char*> Names[] = {{F.ComboBox1, "Тип соединения"},
                                                      {F.ComboBox2, "Провайдер/Спутник"},
                                                      {F.ComboBox3, "Скорость наземного канала"},
                                                      {F.ComboBox4, "Скорость спутникового канала"},
                                                      {F.Edit1, "login"},
                                                      {F.Edit2, "passwd"},
                                                      {F.Edit5, "port"}};
    for (const auto& [Field, Name] : Names)
        EXPECT_EQ(Field->accessibleName().toStdString(), Name) << Field->objectName().toStdString();
    EXPECT_EQ(Window.Fields->Edit2->echoMode(), QLineEdit::Password);
    Window.ShowPassword->setChecked(true);
    EXPECT_EQ(Window.Fields->Edit2->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Window.Fields->Edit2->nextInFocusChain(), Window.ShowPassword);
    EXPECT_EQ(Window.ShowPassword->nextInFocusChain(), Window.Fields->Edit5);
}

struct TRefusedCase {
    const char* Name;
    QLineEdit* TAccountFields::*Field;
    std::function<void(QLineEdit*)> Change;
    const char* Named;
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class RefusedTable : public ::testing::TestWithParam<TRefusedCase> {};

// OK with a login or password that nuvaro.conf would not give back as it stands names it in the
// window, which stays open and tells the shell nothing. Mended, OK applies it.
TEST_P(RefusedTable, TheWindowNamesWhatTheFileCannotKeep) {
    const TRefusedCase& Case = GetParam();
    TSettingsWindow Window;
    Window.SetValues(Shown(), TProgramChoices{});
    Window.Pages->setCurrentIndex(1);
    Window.show();
    std::optional<TSetupChoices> Applied;
    QObject::connect(&Window, &TSettingsWindow::Applied,
                     [&Applied](const TSetupChoices& Choices) { Applied = Choices; });
    QLineEdit* Edit = Window.Fields->*Case.Field;
    Case.Change(Edit);
    Window.accept();
    EXPECT_FALSE(Applied);
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.Pages->currentIndex(), 0);
    EXPECT_TRUE(Window.Problem->isVisibleTo(&Window));
    EXPECT_NE(Window.Problem->text().indexOf(QString::fromUtf8(Case.Named)), -1)
        << Window.Problem->text().toStdString();

    Edit->setText(QStringLiteral("mended"));
    Window.accept();
    ASSERT_TRUE(Applied);
    EXPECT_EQ(Edit == Window.Fields->Edit1 ? Applied->Login : Applied->Passwd, "mended");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTable,
                         ::testing::Values(TRefusedCase{"PasswordSpaceLast", &TAccountFields::Edit2,
                                                        [](QLineEdit* Edit) {
                                                            Edit->insert(QStringLiteral(" "));
                                                        },
                                                        "The password"},
                                           TRefusedCase{"LoginSpaceFirst", &TAccountFields::Edit1,
                                                        [](QLineEdit* Edit) {
                                                            Edit->home(false);
                                                            Edit->insert(QStringLiteral(" "));
                                                        },
                                                        "The login"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A paste that the field does not take is named at once, on the account page.
TEST(SettingsWindow, APasteThatIsNotTakenIsNamedAtOnce) {
    TSettingsWindow Window;
    Window.SetValues(Shown(), TProgramChoices{});
    Window.show();
    Window.Fields->Edit2->insert(QStringLiteral("a\r\nb"));
    EXPECT_EQ(Window.Fields->Edit2->text(), "s3cret");
    EXPECT_TRUE(Window.Problem->isVisibleTo(&Window));
    EXPECT_NE(Window.Problem->text().indexOf("line break"), -1)
        << Window.Problem->text().toStdString();
}

// Draws both pages for the README (settings.png, settings-program.png in the build tree); every
// label of the account page carries ink.
TEST(SettingsWindow, Screenshot) {
    TSettingsWindow Window;
    Window.SetValues(Shown(), TProgramChoices{true});
    Window.SetFromOriginal(true);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    const QImage Shot = Window.grab().toImage();
    ASSERT_TRUE(Shot.save(QStringLiteral(NUVARO_SETUP_SHOT_DIR "/settings.png")));
    for (const QLabel* Label : Window.Fields->findChildren<QLabel*>()) {
        const QRect Area(Label->mapTo(&Window, QPoint(0, 0)), Label->size());
        int Dark = 0;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X)
                if (Shot.rect().contains(X, Y) && qGray(Shot.pixel(X, Y)) < 96) ++Dark;
        EXPECT_GT(Dark, Label->text().size()) << Label->objectName().toStdString();
    }
    Window.Pages->setCurrentIndex(1);
    ASSERT_TRUE(Window.grab().toImage().save(
        QStringLiteral(NUVARO_SETUP_SHOT_DIR "/settings-program.png")));
}

}  // namespace
}  // namespace nuvaro
