#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>

#include "setup/AccountFields.h"
#include "setup/SettingsWindow.h"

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
