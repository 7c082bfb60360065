#include <gtest/gtest.h>

#include <QApplication>

#include "support/RuntimeDir.h"

// The widget tests run without a display; the fonts come from DejaVu, which carries Cyrillic.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype/dejavu");
    }
    const nuvaro::test::TPrivateRuntimeDir Runtime;
    QApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
