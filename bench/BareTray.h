#pragma once
// What both bench_bare_tray programs (Linux and Windows) show: an icon drawn in code and a menu of
// about the shell's size.
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace bench {

inline QIcon DrawIcon() {
    QPixmap Picture(16, 16);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::darkBlue, 1));
    Painter.setBrush(QColor(40, 120, 220));
    Painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    Painter.setPen(QPen(Qt::white, 2));
    Painter.drawLine(QPointF(5, 8), QPointF(11, 8));
    return QIcon(Picture);
}

inline void FillMenu(QMenu& Menu) {
    for (int Item = 1; Item <= 14; ++Item) {
        Menu.addAction(QStringLiteral("Item %1").arg(Item));
        if (Item % 5 == 0) Menu.addSeparator();
    }
    Menu.addAction(QStringLiteral("Quit"), qApp, &QApplication::quit);
}

}  // namespace bench
