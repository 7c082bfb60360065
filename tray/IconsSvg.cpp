#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <array>
#include <map>
#include <memory>
#include <utility>

#include "tray/Icons.h"

namespace nuvaro {

namespace {

// The sizes the picture is drawn at, those that trays ask for.
constexpr std::array<int, 7> kSizes = {16, 22, 24, 32, 48, 64, 128};

// The drawing, rendered at each of its sizes when that size is first asked for: an XEmbed tray
// asks for one, a StatusNotifier tray for all, the running picture only once the daemon runs.
// Copies share what was rendered.
class TDrawing {
public:
    explicit TDrawing(const QString& File) : Renderer(File) {}
    bool Valid() const { return Renderer.isValid(); }

    // The picture at the smallest size that holds Size, or at the largest.
    const QPixmap& At(const QSize& Size) {
        int Drawn = kSizes.back();
        for (int Each : kSizes)
            if (Each >= Size.width() && Each >= Size.height()) {
                Drawn = Each;
                break;
            }
        QPixmap& Picture = Rendered[Drawn];
        if (Picture.isNull()) {
            Picture = QPixmap(Drawn, Drawn);
            Picture.fill(Qt::transparent);
            QPainter Painter(&Picture);
            Renderer.render(&Painter);
        }
        return Picture;
    }

private:
    QSvgRenderer Renderer;
    std::map<int, QPixmap> Rendered;
};

// The rendered pictures under the name of the drawing they came from: a tray that is handed the
// icon can tell from QIcon::name() which of the two pictures it shows.
class TNamedIconEngine : public QIconEngine {
public:
    TNamedIconEngine(QString DrawingName, std::shared_ptr<TDrawing> Pictures)
        : Name(std::move(DrawingName)), Drawing(std::move(Pictures)) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode,
               QIcon::State State) override {
        Sized(Rect.size()).paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    // Sizes here are in device pixels: QIcon has applied the screen's scale before it asks.
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return Sized(Size).pixmap(Size, 1.0, Mode, State);
    }
    QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return pixmap(Size, Mode, State).size();
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> Sizes;
        for (int Each : kSizes) Sizes.append(QSize(Each, Each));
        return Sizes;
    }
    QString iconName() override { return Name; }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new TNamedIconEngine(Name, Drawing); }

private:
    // The one drawn picture that serves Size, as an icon that makes its modes and scales it
    // down as a QIcon of pictures does.
    QIcon Sized(const QSize& Size) const { return QIcon(Drawing->At(Size)); }

    QString Name;
    std::shared_ptr<TDrawing> Drawing;
};

}  // namespace

QIcon LoadTrayIcon(const QString& Name) {
    auto Drawing = std::make_shared<TDrawing>(":/icons/" + Name + ".svg");
    if (!Drawing->Valid()) return QIcon();
    return QIcon(new TNamedIconEngine(Name, std::move(Drawing)));
}

}  // namespace nuvaro
