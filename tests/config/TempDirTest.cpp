#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "support/TempDir.h"

namespace nuvaro {
namespace {

// The tests' temporary folder: a folder that cannot be made is an error, not a folder named
// by a null pointer.
TEST(TempDir, FolderThatCannotBeMadeRaises) {
    const char* Old = std::getenv("TMPDIR");
    const std::optional<std::string> Saved = Old ? std::optional<std::string>(Old) : std::nullopt;
    ::setenv("TMPDIR", "/proc", 1);  // a directory where nobody, root included, may create one
    EXPECT_THROW(test::TTempDir(), std::system_error);
    if (Saved)
        ::setenv("TMPDIR", Saved->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace nuvaro
