#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <vector>

#include "http/CaBundle.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

std::string Variable(const char* Name) {
    std::vector<char> Value(32768);
    const DWORD Length = GetEnvironmentVariableA(Name, Value.data(), Value.size());
    return std::string(Value.data(), Length);
}

const TEnvFn NoEnv = [](const char*) -> const char* { return nullptr; };

// SearchPath's order: the working folder before the folders of PATH.
TEST(CaBundleWindows, FoundAsSearchPathFindsIt) {
    test::TTempDir Dirs;
    for (const char* Dir : {"work", "path1", "path2"})
        std::filesystem::create_directory(Dirs.Path / Dir);
    const std::string OldPath = Variable("PATH");
    const std::string OldWork = std::filesystem::current_path().string();
    SetEnvironmentVariableA(
        "PATH", (Dirs.File("path1") + ";" + Dirs.File("path2") + ";" + OldPath).c_str());
    SetCurrentDirectoryA(Dirs.File("work").c_str());

    EXPECT_EQ(SearchCaBundle("", NoEnv), "");
    Dirs.Write("path2\\curl-ca-bundle.crt", "x");
    EXPECT_EQ(SearchCaBundle("", NoEnv), Dirs.File("path2\\curl-ca-bundle.crt"));
    Dirs.Write("path1\\curl-ca-bundle.crt", "x");
    EXPECT_EQ(SearchCaBundle("", NoEnv), Dirs.File("path1\\curl-ca-bundle.crt"));
    Dirs.Write("work\\curl-ca-bundle.crt", "x");
    EXPECT_EQ(SearchCaBundle("", NoEnv), Dirs.File("work\\curl-ca-bundle.crt"));

    SetCurrentDirectoryA(OldWork.c_str());
    SetEnvironmentVariableA("PATH", OldPath.c_str());
}

}  // namespace
}  // namespace nuvaro
