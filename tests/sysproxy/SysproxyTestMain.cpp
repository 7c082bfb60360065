// The desktop's proxy tests run in a private session bus with a private dconf, and never touch
// the settings of the user who runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/sysproxy/DconfSession.h"

namespace nuvaro {
const TDconfSession* Session = nullptr;
}  // namespace nuvaro

int main(int Argc, char** Argv) {
    ::testing::InitGoogleTest(&Argc, Argv);
    // The bus's log lies beside the test program, wherever the tests are started from.
    const nuvaro::TDconfSession Session(std::filesystem::absolute(Argv[0]).parent_path().string());
    Session.Apply();
    nuvaro::Session = &Session;
    QCoreApplication App(Argc, Argv);
    return RUN_ALL_TESTS();
}
