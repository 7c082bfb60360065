#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/TempDir.h"

namespace nuvaro::test {

// A history file that does not read, made by Make at History in Dir, where a good history file
// "elsewhere.txt" already lies.
struct TBadFile {
    const char* Name;
    std::function<void(const TTempDir& Dir, const std::string& History)> Make;
    bool NeedsRoot = false;
};

inline void PrintTo(const TBadFile& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class UnreadableHistory : public ::testing::TestWithParam<TBadFile> {};

}  // namespace nuvaro::test
