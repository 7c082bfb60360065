#pragma once

#include <cstdlib>
#include <optional>

#include "support/TempDir.h"

namespace nuvaro::test {

// Qt wants a private runtime folder: without XDG_RUNTIME_DIR it complains on every start (test
// discovery at build time included) and leaves /tmp/runtime-<user> behind. Where none is set,
// the test program gets its own for as long as this object lives.
class TPrivateRuntimeDir {
public:
    TPrivateRuntimeDir() {
        const char* Set = std::getenv("XDG_RUNTIME_DIR");
        if (Set && *Set) return;
        Dir.emplace();
        ::setenv("XDG_RUNTIME_DIR", Dir->Path.c_str(), 1);
    }
    ~TPrivateRuntimeDir() {
        if (Dir) ::unsetenv("XDG_RUNTIME_DIR");
    }
    TPrivateRuntimeDir(const TPrivateRuntimeDir&) = delete;
    TPrivateRuntimeDir& operator=(const TPrivateRuntimeDir&) = delete;

private:
    std::optional<TTempDir> Dir;
};

}  // namespace nuvaro::test
