#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace nuvaro {

// The picture a tray should get of Name (an asset's base name), drawn here from the same SVG file
// as the program's, at Size pixels square.
inline QImage RenderedIcon(const QString& Name, int Size) {
    QSvgRenderer Renderer(QStringLiteral(NUVARO_ASSETS_DIR "/%1.svg").arg(Name));
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Renderer.render(&Painter);
    Painter.end();
    return Image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace nuvaro
