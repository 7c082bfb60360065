/*
 * Shows one marked-up text through ShowMessage and ShowError in turn, and checks that the open
 * box, the list from OpenTexts and the source text agree, and that dismissing the box empties the
 * list.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "shell/MessageBoxes.h"

namespace nuvaro::test {
namespace {

struct TBoxCase {
    const char* Name;
    std::function<void(TMessageBoxes&, const QString&)> Show;
};

void PrintTo(const TBoxCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class MessageBoxesTest : public ::testing::TestWithParam<TBoxCase> {};

// A message that looks like markup (an error quoting a file's text) is shown as it is, tags
// included, and the control channel lists the same text.
TEST_P(MessageBoxesTest, ShowsTheTextAsItIs) {
    const QString Text = QStringLiteral("'<b>x</b>' is not a valid integer value");
    TMessageBoxes Boxes;
    QString Shown;
    QStringList Listed;
    // Queued before Show, since it has to fire in the event loop that runs while the box is open.
    QTimer::singleShot(0, [&] {
        Listed = Boxes.OpenTexts();
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box != nullptr) {
            auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // The accessible name is compared, as the label's own text would still hold the tags
            // if they were rendered as markup.
            if (QAccessibleInterface* Seen = QAccessible::queryAccessibleInterface(Label))
                Shown = Seen->text(QAccessible::Name);
        }
        // Outside the check, so that Show returns even when no box was found; Shown then stays
        // empty and the comparison fails.
        Boxes.DismissNewest();
    });
    GetParam().Show(Boxes, Text);

    EXPECT_EQ(Shown.toStdString(), Text.toStdString());
    EXPECT_EQ(Listed, QStringList{Text});
    EXPECT_TRUE(Boxes.OpenTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxesTest,
    ::testing::Values(
        TBoxCase{"message", [](TMessageBoxes& B, const QString& T) { B.ShowMessage(T); }},
        TBoxCase{"error", [](TMessageBoxes& B, const QString& T) { B.ShowError(T); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro::test
