// QtDBus needs an application object; the tests call the bus synchronously and run no event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int Argc, char** Argv) {
    ::testing::InitGoogleTest(&Argc, Argv);
    QCoreApplication App(Argc, Argv);
    return RUN_ALL_TESTS();
}
