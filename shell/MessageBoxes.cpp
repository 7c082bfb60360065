/*
 * Runs modal boxes that live on the stack of the call that opened them, and keeps guarded pointers
 * to them in Open. Other code can so reach a box while its nested event loop runs.
 */
#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>

namespace nuvaro {

void TMessageBoxes::ShowMessage(const QString& Text) {
    QMessageBox Box(QMessageBox::NoIcon, QCoreApplication::applicationName(), Text,
                    QMessageBox::Ok);
    Show(Box);
}

void TMessageBoxes::ShowError(const QString& Text) {
    QMessageBox Box(QMessageBox::Critical, QCoreApplication::applicationName(), Text,
                    QMessageBox::Ok);
    Show(Box);
}

void TMessageBoxes::Show(QMessageBox& Box) {
    if (Closed) return;
    // A message may quote a file's or a page's text: markup in it is shown, not rendered.
    Box.setTextFormat(Qt::PlainText);
    Open.emplace_back(&Box);
    // Blocks here while events go on, so OpenTexts, DismissNewest, CloseAll or a further Show can
    // run before it returns.
    Box.exec();
    Open.erase(std::remove(Open.begin(), Open.end(), &Box), Open.end());
}

QStringList TMessageBoxes::OpenTexts() const {
    QStringList Texts;
    for (const auto& Box : Open)
        if (Box && Box->isVisible()) Texts << Box->text();
    return Texts;
}

bool TMessageBoxes::DismissNewest() {
    for (auto It = Open.rbegin(); It != Open.rend(); ++It) {
        // A dismissed box stays listed until its exec returns; skipping it lets a second call
        // reach the box below.
        if (!*It || !(*It)->isVisible()) continue;
        (*It)->button(QMessageBox::Ok)->click();
        return true;
    }
    return false;
}

void TMessageBoxes::CloseAll() {
    // Set before the boxes end, so that code resuming after one cannot open another.
    Closed = true;
    for (const auto& Box : Open)
        if (Box) Box->done(QMessageBox::Ok);
}

}  // namespace nuvaro
