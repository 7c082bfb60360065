// The program in Russian and English through its compiled translations: the menu, a message, a
// failure, a notification, the first-run dialog and the settings window, each following a change
// of the language at once.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "account/Balance.h"
#include "config/Errors.h"
#include "settingswindow/SettingsWindow.h"
#include "setup/AccountFields.h"
#include "setup/OKRightDlg.h"
#include "shell/DaemonEndNotice.h"
#include "shell/DisplayText.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

const std::string kConfig =
    std::string(kServer) + Remote("main", kEu) + Local("main", "127.0.0.1:3128", "service_int = 0");

// Lets the posted LanguageChange events reach the widgets.
void Deliver() {
    QCoreApplication::sendPostedEvents();
}

class TranslationsTest : public FormTest {
protected:
    ~TranslationsTest() override { Translations.Apply(ELanguage::Source); }

    QString Caption(const char* Name) { return TPopupMenu::Caption(Form().Item(Name)); }
};

struct TMenuCase {
    ELanguage Language;
    const char* Statistics;
    const char* Balance;
    const char* Restart;
};

// A caption that carries a figure is translated whole, the figure kept as it was shown.
TEST_F(TranslationsTest, TheMenuFollowsEachChangeOfTheLanguage) {
    StartWith(kConfig);
    const TCaption Balance = BalanceCaption(1500000000, '.');
    TPopupMenu::SetSourceCaption(Form().Item("Balance0001"), Balance.Source,
                                 QString::fromStdString(Balance.Figure));
    const TMenuCase Cases[] = {
        {ELanguage::Russian, "Статистика", "Баланс: 3.0000", "Перезапустить Nuvaro"},
        {ELanguage::English, "Statistics", "Balance: 3.0000", "Restart Nuvaro"},
        {ELanguage::Russian, "Статистика", "Баланс: 3.0000", "Перезапустить Nuvaro"},
        {ELanguage::Source, "Statistics", "Balance: 3.0000", "Restart Nuvaro"},
    };
    for (const TMenuCase& Case : Cases) {
        Translations.Apply(Case.Language);
        EXPECT_EQ(Caption("odayStatistics1"), QString::fromUtf8(Case.Statistics));
        EXPECT_EQ(Caption("Balance0001"), QString::fromUtf8(Case.Balance));
        EXPECT_EQ(Caption("RestartNuvaro1"), QString::fromUtf8(Case.Restart));
        // What no translation names stays as it is.
        EXPECT_EQ(Caption("N256K1"), "256Kbit");
    }
}

struct TTextCase {
    ELanguage Language;
    const char* CannotStart;
    const char* CannotOpen;
    const char* NoticeTitle;
    const char* NoticeBody;
};

// The shell's own messages, a failure's message with its arguments, and the notice of the
// daemon's end, whose quoted log line is never translated.
TEST_F(TranslationsTest, MessagesFailuresAndNoticesAreShownInTheLanguage) {
    const TTextCase Cases[] = {
        {ELanguage::Source, "Не могу запустить Nuvaro!!!", "Cannot open file \"a.conf\". denied",
         "The Nuvaro daemon stopped", "It was ended by signal 9.\nThe last line of its log: bye"},
        {ELanguage::English, "Cannot start Nuvaro!!!", "Cannot open file \"a.conf\". denied",
         "The Nuvaro daemon stopped", "It was ended by signal 9.\nThe last line of its log: bye"},
        {ELanguage::Russian, "Не могу запустить Nuvaro!!!",
         "Не удаётся открыть файл «a.conf». denied", "Демон Nuvaro остановился",
         "Он завершён сигналом 9.\nПоследняя строка его журнала: bye"},
    };
    for (const TTextCase& Case : Cases) {
        Translations.Apply(Case.Language);
        EXPECT_EQ(UserMessage("Не могу запустить Nuvaro!!!"), QString::fromUtf8(Case.CannotStart));
        EXPECT_EQ(FailureText(EFOpenError(kCannotOpenFile, {"a.conf", "denied"})),
                  QString::fromUtf8(Case.CannotOpen));
        const TDaemonEndNotice Notice = DaemonEndNotice({true, 9}, "bye");
        EXPECT_EQ(Notice.Title, QString::fromUtf8(Case.NoticeTitle));
        EXPECT_EQ(Notice.Body, QString::fromUtf8(Case.NoticeBody));
    }
    // A message that no translation knows, from a Windows-1251 file, is shown as before.
    EXPECT_EQ(UserMessage("\xCF\xF0\xE8\xE2\xE5\xF2"), QString::fromUtf8("Привет"));
}

// An open first-run dialog changes its texts with the language; its choices stay.
TEST_F(TranslationsTest, TheFirstRunDialogFollowsTheLanguageAndKeepsItsChoices) {
    TOKRightDlg Dialog;
    Dialog.ComboBox1->setCurrentIndex(1);
    Translations.Apply(ELanguage::English);
    Deliver();
    EXPECT_EQ(Dialog.windowTitle(), "Config Parameters");
    EXPECT_EQ(Dialog.Label6->text(), "Note: if you use nuvaro over a satellite connection ");
    EXPECT_EQ(Dialog.Label3->text(), "Connection type");
    EXPECT_EQ(Dialog.ComboBox1->currentText(), "Satellite connection with VPN/OpenVPN");
    EXPECT_EQ(Dialog.ComboBox1->accessibleName(), "Connection type");
    EXPECT_EQ(Dialog.CancelBtn->text(), "Cancel");
    Translations.Apply(ELanguage::Russian);
    Deliver();
    EXPECT_EQ(Dialog.windowTitle(), QString::fromUtf8("Параметры конфигурации"));
    EXPECT_EQ(Dialog.CancelBtn->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(Dialog.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Dialog.ComboBox1->currentText(),
              QString::fromUtf8("Спутниковое соединение с VPN/OpenVPN"));
}

// The language chosen in the settings window is kept and applies at once, without a restart.
TEST_F(TranslationsTest, TheSettingsWindowsLanguageAppliesAtOnceAndIsKept) {
    StartWith(kConfig);
    bool Ended = false;
    ASSERT_TRUE(Form().Click("Settings1", [&Ended] { Ended = true; }).isEmpty());
    TSettingsWindow& Window = *Form().SettingsWindow1();
    Window.Language->setCurrentIndex(
        Window.Language->findData(static_cast<int>(ELanguageChoice::Russian)));
    Window.Buttons->button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Caption("odayStatistics1") != "Statistics"; }, 10000));
    EXPECT_EQ(Caption("odayStatistics1"), QString::fromUtf8("Статистика"));
    EXPECT_EQ(ProgramSettings.LanguageChoice(), ELanguageChoice::Russian);
    Deliver();
    EXPECT_EQ(Window.windowTitle(), QString::fromUtf8("Настройки"));
    EXPECT_EQ(Window.Language->itemText(0), QString::fromUtf8("Язык системы"));
    // Each language is named in itself.
    EXPECT_EQ(Window.Language->itemText(1), "English");
    EXPECT_EQ(Window.Language->itemText(2), QString::fromUtf8("Русский"));
}

// Qt's own standard buttons with Qt's translations as the program installs them: English loads
// none of Qt's, and the buttons read as Qt writes them, also after Russian.
TEST(QtTranslationsTest, StandardButtonsReadInTheLanguageAndInEnglishAsQtWritesThem) {
    TTranslations Translations(TTranslations::QtTranslationsFolder(),
                               QStringLiteral(NUVARO_QM_DIR));
    QDialogButtonBox Buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QMessageBox Box(QMessageBox::Information, "", "", QMessageBox::Ok | QMessageBox::Close);
    const auto Texts = [&Buttons, &Box] {
        Deliver();
        return QStringList{Buttons.button(QDialogButtonBox::Ok)->text(),
                           Buttons.button(QDialogButtonBox::Cancel)->text(),
                           Box.button(QMessageBox::Close)->text()};
    };
    const QStringList Qts = Texts();
    ASSERT_EQ(Qts, (QStringList{"OK", "Cancel", "Close"}));
    Translations.Apply(ELanguage::Russian);
    EXPECT_EQ(Texts(),
              (QStringList{"OK", QString::fromUtf8("Отмена"), QString::fromUtf8("Закрыть")}));
    for (const ELanguage Language : {ELanguage::English, ELanguage::Source}) {
        Translations.Apply(Language);
        EXPECT_EQ(Texts(), Qts);
        Translations.Apply(ELanguage::Russian);
    }
    Translations.Apply(ELanguage::Source);
}

}  // namespace
}  // namespace nuvaro::test
