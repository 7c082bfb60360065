#include <gtest/gtest.h>

#include <filesystem>

#include "http/HttpClient.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

TEST(FindCaBundleTest, SearchesProgramThenWorkingDirThenPath) {
    test::TTempDir Dirs;
    for (const char* Dir : {"program", "work", "path1", "path2"})
        std::filesystem::create_directory(Dirs.Path / Dir);
    const std::string Program = Dirs.File("program");
    const std::string Work = Dirs.File("work");
    const std::string PathList = Dirs.File("path1") + "::" + Dirs.File("path2");
    EXPECT_EQ(FindCaBundle(Program, Work, PathList), "");

    Dirs.Write("path2/curl-ca-bundle.crt", "x");
    EXPECT_EQ(FindCaBundle(Program, Work, PathList), Dirs.File("path2/curl-ca-bundle.crt"));
    Dirs.Write("path1/curl-ca-bundle.crt", "x");
    EXPECT_EQ(FindCaBundle(Program, Work, PathList), Dirs.File("path1/curl-ca-bundle.crt"));
    Dirs.Write("work/curl-ca-bundle.crt", "x");
    EXPECT_EQ(FindCaBundle(Program, Work, PathList), Dirs.File("work/curl-ca-bundle.crt"));
    Dirs.Write("program/curl-ca-bundle.crt", "x");
    EXPECT_EQ(FindCaBundle(Program, Work, PathList), Dirs.File("program/curl-ca-bundle.crt"));
}

TEST(FindCaBundleTest, ADirectoryOfThatNameIsNoBundle) {
    test::TTempDir Dirs;
    std::filesystem::create_directory(Dirs.Path / "curl-ca-bundle.crt");
    EXPECT_EQ(FindCaBundle(Dirs.Path.string(), "", ""), "");
}

}  // namespace
}  // namespace nuvaro
