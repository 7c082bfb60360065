#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTranslator>
#include <QtEndian>
#include <string>
#include <utility>
#include <vector>

#include "desktop/RenderedIcon.h"
#include "support/RuntimeDir.h"
#include "tray/Icons.h"
#include "tray/StatusNotifierItem.h"

namespace nuvaro {
namespace {

// A language in which the tray's texts read otherwise, without a translation file.
class TOtherLanguage : public QTranslator {
public:
    QString translate(const char* Context, const char* Source, const char*, int) const override {
        if (QLatin1String(Context) != QLatin1String("TrayIcon")) return {};
        return QStringLiteral("[%1]").arg(QLatin1String(Source));
    }
    bool isEmpty() const override { return false; }
};

QImage Decoded(const TDBusImage& Picture) {
    QImage Image(Picture.Width, Picture.Height, QImage::Format_ARGB32);
    const auto* In = reinterpret_cast<const uchar*>(Picture.Pixels.constData());
    for (int Y = 0; Y < Picture.Height; ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Picture.Width; ++X, In += 4) Line[X] = qFromBigEndian<quint32>(In);
    }
    return Image;
}

class StatusNotifierItemTest : public ::testing::Test {
protected:
    TStatusNotifierItem Item{QStringLiteral("nuvaro_shell"), QStringLiteral("Nuvaro shell")};
    QSignalSpy Icons{&Item, &TStatusNotifierItem::NewIcon};
    QSignalSpy AttentionIcons{&Item, &TStatusNotifierItem::NewAttentionIcon};
};

struct TPictureCase {
    const char* Name;
    const char* Description;
};

const TPictureCase kPictures[] = {
    {RunningIconName, "Nuvaro: connected"},
    {IdleIconName, "Nuvaro: not connected"},
    {RunningIconName, "Nuvaro: connected"},
};

// Each picture is described, and a tray that re-reads the descriptions on the signals of the
// pictures, as trays do, hears of every change of either.
TEST_F(StatusNotifierItemTest, EachPictureHasItsDescriptionAndTraysAreToldOfItsChange) {
    EXPECT_EQ(Item.IconAccessibleDesc(), "Nuvaro: not connected") << "before any picture";
    for (const TPictureCase& Case : kPictures) {
        Icons.clear();
        AttentionIcons.clear();
        Item.SetIcon(LoadTrayIcon(Case.Name));
        for (const char* Property : {"IconAccessibleDesc", "AttentionAccessibleDesc"})
            EXPECT_EQ(Item.property(Property).toString(), Case.Description)
                << Case.Name << " " << Property;
        EXPECT_EQ(Icons.size(), 1) << Case.Name;
        EXPECT_EQ(AttentionIcons.size(), 1) << Case.Name;
    }
}

TEST_F(StatusNotifierItemTest, ADescriptionFollowsAChangeOfLanguageAndTraysAreTold) {
    Item.SetIcon(LoadTrayIcon(RunningIconName));
    TOtherLanguage Other;
    Icons.clear();
    AttentionIcons.clear();
    ASSERT_TRUE(QCoreApplication::installTranslator(&Other));
    EXPECT_EQ(Item.IconAccessibleDesc(), "[Nuvaro: connected]");
    EXPECT_EQ(Item.property("AttentionAccessibleDesc").toString(), "[Nuvaro: connected]");
    EXPECT_GE(Icons.size(), 1);
    EXPECT_GE(AttentionIcons.size(), 1);

    Item.SetIcon(LoadTrayIcon(IdleIconName));
    EXPECT_EQ(Item.IconAccessibleDesc(), "[Nuvaro: not connected]");

    Icons.clear();
    AttentionIcons.clear();
    ASSERT_TRUE(QCoreApplication::removeTranslator(&Other));
    EXPECT_EQ(Item.IconAccessibleDesc(), "Nuvaro: not connected");
    EXPECT_GE(Icons.size(), 1);
    EXPECT_GE(AttentionIcons.size(), 1);
}

// Every picture the item offers, by the property that offers it.
std::vector<std::pair<const char*, TDBusImage>> Offered(const TStatusNotifierItem& Item) {
    std::vector<std::pair<const char*, TDBusImage>> All;
    for (const char* Property : {"IconPixmap", "AttentionIconPixmap", "OverlayIconPixmap"})
        for (const TDBusImage& Picture : Item.property(Property).value<TDBusImageList>())
            All.emplace_back(Property, Picture);
    for (const TDBusImage& Picture : Item.property("ToolTip").value<TDBusToolTip>().Images)
        All.emplace_back("ToolTip", Picture);
    return All;
}

// This program runs at a fractional screen scale (its main sets it). Trays draw at their own
// scale: every picture offered must be one they can draw, at the size the SVG was drawn at, not
// one scaled up from it.
TEST_F(StatusNotifierItemTest, EveryOfferedPictureDrawsAtTheSizeItWasDrawnAt) {
    ASSERT_GT(qGuiApp->devicePixelRatio(), 1.0);
    for (const char* Name : {IdleIconName, RunningIconName}) {
        Item.SetIcon(LoadTrayIcon(Name));
        const auto All = Offered(Item);
        ASSERT_FALSE(All.empty()) << Name;
        bool Has22 = false;
        for (const auto& [Property, Picture] : All) {
            const std::string Where = std::string(Name) + " " + Property + " " +
                                      std::to_string(Picture.Width) + "x" +
                                      std::to_string(Picture.Height);
            EXPECT_GT(Picture.Width, 0) << Where;
            EXPECT_EQ(Picture.Width, Picture.Height) << Where;
            EXPECT_EQ(Picture.Pixels.size(), qsizetype(Picture.Width) * Picture.Height * 4)
                << Where;
            if (std::string(Property) != "IconPixmap" || Picture.Width != 22 ||
                Picture.Pixels.size() != 22 * 22 * 4)
                continue;
            Has22 = true;
            EXPECT_EQ(Decoded(Picture), RenderedIcon(Name, 22)) << Where;
        }
        EXPECT_TRUE(Has22) << Name << ": no picture for the panels' most common size";
    }
}

}  // namespace
}  // namespace nuvaro

int main(int Argc, char** Argv) {
    ::testing::InitGoogleTest(&Argc, Argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A screen scale that is not a whole number, as desktops set for large screens.
    qputenv("QT_SCALE_FACTOR", "1.5");
    const nuvaro::test::TPrivateRuntimeDir Runtime;
    QGuiApplication App(Argc, Argv);
    return RUN_ALL_TESTS();
}
