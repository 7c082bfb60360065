/*
 * Renders an SVG at seven fixed sizes into one icon, which stays null when the SVG cannot be
 * loaded.
 */
#include "tray/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace nuvaro {

QIcon LoadSvgIcon(const QString& Resource) {
    QSvgRenderer Renderer(Resource);
    QIcon Icon;
    if (!Renderer.isValid()) return Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap Picture(Size, Size);
        // A new pixmap's content is undefined until filled.
        Picture.fill(Qt::transparent);
        QPainter Painter(&Picture);
        Renderer.render(&Painter);
        Painter.end();
        Icon.addPixmap(Picture);
    }
    return Icon;
}

}  // namespace nuvaro
