#include <gtest/gtest.h>

#include <QApplication>

#include "support/RuntimeDir.h"

// The shell's widget tests run without a display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const nuvaro::test::TPrivateRuntimeDir Runtime;
    QApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
