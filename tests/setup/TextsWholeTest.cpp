// Every text of the first-run dialog and of the settings window shows whole in each language the
// program speaks, also after the language changes in an open window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include "i18n/Translations.h"
#include "settingswindow/SettingsWindow.h"
#include "setup/OKRightDlg.h"

namespace nuvaro {
namespace {

struct TLanguageCase {
    ELanguage Language;
    const char* Name;
};

constexpr TLanguageCase kLanguages[] = {
    {ELanguage::Source, "C"},
    {ELanguage::English, "English"},
    {ELanguage::Russian, "Russian"},
    {ELanguage::Source, "C again"},
};

// The width a text needs: a label's or check box's size hint; a push button's text and its
// margins, as a push button's hint has a least width of its own.
int NeededWidth(const QWidget& Widget) {
    const auto* Button = qobject_cast<const QPushButton*>(&Widget);
    if (Button == nullptr) return Widget.sizeHint().width();
    const QString Text = QString(Button->text()).remove(QLatin1Char('&'));
    return Button->fontMetrics().horizontalAdvance(Text) +
           2 * Button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, Button);
}

// A label or button is as wide as its text (a wrapping label wraps instead) and lies inside its
// window, and a field's label ends at least Gap pixels before its field begins.
void ExpectTextsWhole(const QWidget& Window, const char* Language, int Gap) {
    for (const QWidget* Widget : Window.findChildren<QWidget*>()) {
        if (!Widget->isVisibleTo(&Window)) continue;
        const auto* Label = qobject_cast<const QLabel*>(Widget);
        const auto* Button = qobject_cast<const QAbstractButton*>(Widget);
        const QString Text = Label ? Label->text() : Button ? Button->text() : QString();
        if (Text.isEmpty()) continue;
        const std::string Where = Widget->objectName().toStdString() + " in " + Language;
        if (!(Label && Label->wordWrap())) {
            EXPECT_GE(Widget->width(), NeededWidth(*Widget)) << Where;
        }
        const QRect Area(Widget->mapTo(&Window, QPoint(0, 0)), Widget->size());
        EXPECT_TRUE(Window.rect().contains(Area)) << Where;
        const QWidget* Field = Label ? Label->buddy() : nullptr;
        if (Field == nullptr || !Field->isVisibleTo(&Window)) continue;
        const QRect FieldArea(Field->mapTo(&Window, QPoint(0, 0)), Field->size());
        if (FieldArea.top() <= Area.bottom() && Area.top() <= FieldArea.bottom()) {
            EXPECT_GE(FieldArea.left() - (Area.right() + 1), Gap) << Where;
        }
    }
}

// The first-run dialog keeps the form's pixels, where the longest label ends where its box
// begins; the settings window leaves room between them.
constexpr int kDialogGap = 0;
constexpr int kWindowGap = 4;

class TextsWholeTest : public ::testing::Test {
protected:
    ~TextsWholeTest() override { Translations.Apply(ELanguage::Source); }

    void Apply(ELanguage Language) {
        Translations.Apply(Language);
        QCoreApplication::sendPostedEvents();
    }

    TTranslations Translations{TTranslations::QtTranslationsFolder(),
                               QStringLiteral(NUVARO_QM_DIR)};
};

TEST_F(TextsWholeTest, FirstRunDialog) {
    TOKRightDlg Dialog;
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    for (const TLanguageCase& Case : kLanguages) {
        Apply(Case.Language);
        ExpectTextsWhole(Dialog, Case.Name, kDialogGap);
    }
}

TEST_F(TextsWholeTest, SettingsWindow) {
    TSettingsWindow Window;
    Window.SetValues({2, 3, 4, "alice", "s3cret", "2040"}, TProgramChoices{});
    Window.SetFromOriginal(true);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    for (const TLanguageCase& Case : kLanguages) {
        Apply(Case.Language);
        for (int Page = 0; Page < Window.Pages->count(); ++Page) {
            Window.Pages->setCurrentIndex(Page);
            ExpectTextsWhole(Window, Case.Name, kWindowGap);
        }
    }
}

// Each window drawn first in each language lays its texts out whole as well.
TEST_F(TextsWholeTest, WindowsOpenedInEachLanguage) {
    for (const TLanguageCase& Case : kLanguages) {
        Apply(Case.Language);
        TOKRightDlg Dialog;
        Dialog.show();
        ExpectTextsWhole(Dialog, Case.Name, kDialogGap);
        TSettingsWindow Window;
        Window.show();
        ExpectTextsWhole(Window, Case.Name, kWindowGap);
    }
}

}  // namespace
}  // namespace nuvaro
