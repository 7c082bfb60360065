#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "tests/setup/DialogDriver.h"

namespace nuvaro {
namespace {

// Renders the dialog as a user first sees it, with a few choices made, into the build tree
// (dialog.png) for a look by eye; checks that the font draws Cyrillic and that labels carry ink.
TEST(DialogScreenshot, RendersEveryText) {
    TOKRightDlg Dialog;
    const QString Cyrillic = QStringLiteral("ЁЙЖЩЯёйжщя");
    for (const QChar C : Cyrillic)
        EXPECT_TRUE(QFontMetrics(Dialog.font()).inFont(C)) << static_cast<int>(C.unicode());

    test::Select(test::Box(Dialog, "ComboBox1"), 2);
    test::Select(test::Box(Dialog, "ComboBox2"), 5);
    test::Select(test::Box(Dialog, "ComboBox3"), 3);
    test::Select(test::Box(Dialog, "ComboBox4"), 4);
    test::Type(test::Edit(Dialog, "Edit1"), QStringLiteral("Иван"));
    test::Type(test::Edit(Dialog, "Edit2"), QStringLiteral("secret"));
    Dialog.show();

    const QImage Shot = Dialog.grab().toImage();
    ASSERT_EQ(Shot.size(), QSize(545, 258));
    ASSERT_TRUE(Shot.save(QStringLiteral(NUVARO_SETUP_SHOT_DIR "/dialog.png")));

    for (const QLabel* Label : Dialog.findChildren<QLabel*>()) {
        const QRect Area = Label->geometry();
        int Dark = 0;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
            for (int X = Area.left(); X <= Area.right(); ++X) {
                if (qGray(Shot.pixel(X, Y)) < 96) ++Dark;
            }
        }
        EXPECT_GT(Dark, Label->text().size()) << Label->objectName().toStdString();
    }
}

// A password that nuvaro.conf would not keep is named under the form, the dialog grown to hold
// it (dialog-problem.png in the build tree); the word carries ink.
TEST(DialogScreenshot, RendersTheProblemUnderTheForm) {
    TOKRightDlg Dialog;
    test::Type(test::Edit(Dialog, "Edit1"), QStringLiteral("Иван"));
    test::Type(test::Edit(Dialog, "Edit2"), QStringLiteral(" secret"));
    Dialog.show();
    Dialog.accept();
    ASSERT_TRUE(Dialog.isVisible());

    const QImage Shot = Dialog.grab().toImage();
    ASSERT_TRUE(Shot.save(QStringLiteral(NUVARO_SETUP_SHOT_DIR "/dialog-problem.png")));
    const auto* Problem = Dialog.findChild<QLabel*>(QStringLiteral("Problem"));
    ASSERT_NE(Problem, nullptr);
    EXPECT_EQ(Shot.width(), 545);
    EXPECT_GT(Shot.height(), 258);
    EXPECT_TRUE(Shot.rect().contains(Problem->geometry()));
    int Dark = 0;
    const QRect Area = Problem->geometry();
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (qGray(Shot.pixel(X, Y)) < 96) ++Dark;
    EXPECT_GT(Dark, Problem->text().size());
}

}  // namespace
}  // namespace nuvaro
