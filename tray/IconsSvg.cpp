#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <utility>

#include "tray/Icons.h"

namespace nuvaro {

namespace {

// The rendered pictures under the name of the drawing they came from: a tray that is handed the
// icon can tell from QIcon::name() which of the two pictures it shows.
class TNamedIconEngine : public QIconEngine {
public:
    TNamedIconEngine(QString DrawingName, QIcon Rendered)
        : Name(std::move(DrawingName)), Pictures(std::move(Rendered)) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode,
               QIcon::State State) override {
        Pictures.paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    // Sizes here are in device pixels: QIcon has applied the screen's scale before it asks.
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return Pictures.pixmap(Size, 1.0, Mode, State);
    }
    QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return pixmap(Size, Mode, State).size();
    }
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
        return Pictures.availableSizes(Mode, State);
    }
    QString iconName() override { return Name; }
    bool isNull() override { return Pictures.isNull(); }
    QIconEngine* clone() const override { return new TNamedIconEngine(Name, Pictures); }

private:
    QString Name;
    QIcon Pictures;
};

}  // namespace

QIcon LoadTrayIcon(const QString& Name) {
    QSvgRenderer Renderer(":/icons/" + Name + ".svg");
    QIcon Icon;
    if (!Renderer.isValid()) return Icon;
    for (int Size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap Picture(Size, Size);
        Picture.fill(Qt::transparent);
        QPainter Painter(&Picture);
        Renderer.render(&Painter);
        Painter.end();
        Icon.addPixmap(Picture);
    }
    return QIcon(new TNamedIconEngine(Name, Icon));
}

}  // namespace nuvaro
