#pragma once

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "setup/OKRightDlg.h"

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << Text.toStdString();
}

namespace nuvaro::test {

template <typename T>
T* Control(const TOKRightDlg& Dialog, const char* Name) {
    return Dialog.findChild<T*>(QLatin1String(Name));
}

inline QComboBox* Box(const TOKRightDlg& Dialog, const char* Name) {
    return Control<QComboBox>(Dialog, Name);
}

inline QLineEdit* Edit(const TOKRightDlg& Dialog, const char* Name) {
    return Control<QLineEdit>(Dialog, Name);
}

// Picks an item with the arrow keys, as a user would; a disabled box does not move.
inline void Select(QComboBox* Target, int Index) {
    for (int Step = 0; Step < 20 && Target->currentIndex() < Index; ++Step) {
        QTest::keyClick(Target, Qt::Key_Down);
    }
    for (int Step = 0; Step < 20 && Target->currentIndex() > Index; ++Step) {
        QTest::keyClick(Target, Qt::Key_Up);
    }
}

// Types each character as a key press carrying its text, Cyrillic included.
inline void Type(QWidget* Target, const QString& Text) {
    for (const QChar C : Text) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(C));
        QApplication::sendEvent(Target, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(C));
        QApplication::sendEvent(Target, &Release);
    }
}

// Selects the whole text of an edit and types Text over it.
inline void TypeOver(QLineEdit* Target, const QString& Text) {
    QTest::keyClick(Target, Qt::Key_A, Qt::ControlModifier);
    Type(Target, Text);
}

}  // namespace nuvaro::test
