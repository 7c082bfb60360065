/*
 * Turns icons into the tray protocol's pictures and moves the tray's structures in and out of
 * D-Bus messages. Each structure has a writer and a reader that must handle the same fields in the
 * same order, since that order is the wire signature. QtDBus finds these operators through the
 * registration, which has to run before such a value is sent or received. The menu layout is the
 * recursive one: its children travel inside variants.
 */
#include "tray/DBusTypes.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace nuvaro {

// Gives one picture per available size, in the icon's order; an icon with no sizes gives an empty
// list.
TDBusImageList ToDBusImages(const QIcon& Icon) {
    TDBusImageList Images;
    for (const QSize& Size : Icon.availableSizes()) {
        // At the size it was drawn, whatever the scale of the shell's own screen: the tray
        // scales for its screen. An empty picture is left out: a tray cannot draw it.
        const QImage Picture =
            Icon.pixmap(Size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (Picture.isNull()) continue;
        TDBusImage Image{Picture.width(), Picture.height(), {}};
        // Four bytes a pixel, so a 22 by 22 picture takes 1936; the cast comes first so that the
        // product is computed in the wider type.
        Image.Pixels.resize(qsizetype(Picture.width()) * Picture.height() * 4);
        auto* Out = reinterpret_cast<uchar*>(Image.Pixels.data());
        for (int Y = 0; Y < Picture.height(); ++Y) {
            const auto* Line = reinterpret_cast<const QRgb*>(Picture.constScanLine(Y));
            // A QRgb is 0xAARRGGBB in host order, so 0xFF102030 goes out as the bytes FF 10 20 30
            // on any machine. Out runs on across rows and leaves them packed without gaps.
            for (int X = 0; X < Picture.width(); ++X, Out += 4) qToBigEndian<quint32>(Line[X], Out);
        }
        Images.append(Image);
    }
    return Images;
}

// Lists are registered beside their elements because QtDBus looks up each exact type.
// TDBusMenuLayout also needs its entry for the variants that carry child items.
void RegisterDBusTypes() {
    qDBusRegisterMetaType<TDBusImage>();
    qDBusRegisterMetaType<TDBusImageList>();
    qDBusRegisterMetaType<TDBusToolTip>();
    qDBusRegisterMetaType<TDBusMenuLayout>();
    qDBusRegisterMetaType<TDBusMenuItem>();
    qDBusRegisterMetaType<TDBusMenuItemList>();
    qDBusRegisterMetaType<TDBusMenuItemKeys>();
    qDBusRegisterMetaType<TDBusMenuItemKeysList>();
    qDBusRegisterMetaType<TDBusMenuEvent>();
    qDBusRegisterMetaType<TDBusMenuEventList>();
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusImage& Image) {
    Arg.beginStructure();
    Arg << Image.Width << Image.Height << Image.Pixels;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusImage& Image) {
    Arg.beginStructure();
    Arg >> Image.Width >> Image.Height >> Image.Pixels;
    Arg.endStructure();
    return Arg;
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusToolTip& Tip) {
    Arg.beginStructure();
    Arg << Tip.IconName << Tip.Images << Tip.Title << Tip.Text;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusToolTip& Tip) {
    Arg.beginStructure();
    Arg >> Tip.IconName >> Tip.Images >> Tip.Title >> Tip.Text;
    Arg.endStructure();
    return Arg;
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuLayout& Layout) {
    Arg.beginStructure();
    Arg << Layout.Id << Layout.Properties;
    // The element type is named up front, so an item without children still sends a correctly
    // typed empty array.
    Arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const TDBusMenuLayout& Child : Layout.Children)
        Arg << QDBusVariant(QVariant::fromValue(Child));
    Arg.endArray();
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuLayout& Layout) {
    Arg.beginStructure();
    Arg >> Layout.Id >> Layout.Properties;
    // Children are appended below, so whatever the target held before must go first.
    Layout.Children.clear();
    Arg.beginArray();
    while (!Arg.atEnd()) {
        QDBusVariant Child;
        Arg >> Child;
        TDBusMenuLayout Item;
        // A structure inside a variant arrives as a QDBusArgument not yet unpacked; reading it
        // calls this operator again, one level deeper, until an item has no children.
        qvariant_cast<QDBusArgument>(Child.variant()) >> Item;
        Layout.Children.append(Item);
    }
    Arg.endArray();
    Arg.endStructure();
    return Arg;
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuItem& Item) {
    Arg.beginStructure();
    Arg << Item.Id << Item.Properties;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuItem& Item) {
    Arg.beginStructure();
    Arg >> Item.Id >> Item.Properties;
    Arg.endStructure();
    return Arg;
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuItemKeys& Keys) {
    Arg.beginStructure();
    Arg << Keys.Id << Keys.Names;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuItemKeys& Keys) {
    Arg.beginStructure();
    Arg >> Keys.Id >> Keys.Names;
    Arg.endStructure();
    return Arg;
}

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuEvent& Event) {
    Arg.beginStructure();
    Arg << Event.Id << Event.EventId << Event.Data << Event.Timestamp;
    Arg.endStructure();
    return Arg;
}

const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuEvent& Event) {
    Arg.beginStructure();
    Arg >> Event.Id >> Event.EventId >> Event.Data >> Event.Timestamp;
    Arg.endStructure();
    return Arg;
}

}  // namespace nuvaro
