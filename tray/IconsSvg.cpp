/*
 * Draws the named SVG resource into one pixmap per listed size; an invalid SVG yields a null icon.
 */
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "tray/Icons.h"

namespace nuvaro {

QIcon LoadTrayIcon(const QString& Name) {
    QSvgRenderer Renderer(":/icons/" + Name + ".svg");
    QIcon Icon;
    if (!Renderer.isValid()) return Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap Picture(Size, Size);
        Picture.fill(Qt::transparent);
        QPainter Painter(&Picture);
        Renderer.render(&Painter);
        // Painting has to end before the pixmap is copied into the icon.
        Painter.end();
        Icon.addPixmap(Picture);
    }
    return Icon;
}

}  // namespace nuvaro
