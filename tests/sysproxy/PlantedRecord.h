#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/Errors.h"
#include "support/TempDir.h"

namespace nuvaro::test {

inline constexpr const char* kRecordName = "nuvaro-proxy-restore.txt";

// A record at the shell's record name in Dir that no run of the shell left there: Plant puts Text
// there in its own way.
struct TPlanting {
    const char* Name;
    void (*Plant)(const TTempDir& Dir, const std::string& Text);
};

inline void PrintTo(const TPlanting& Planting, std::ostream* Out) {
    *Out << Planting.Name;
}

inline const TPlanting kPlantings[] = {
    {"Symlinked",
     [](const TTempDir& Dir, const std::string& Text) {
         Dir.Write("elsewhere.txt", Text);
         std::filesystem::create_symlink(Dir.File("elsewhere.txt"), Dir.File(kRecordName));
     }},
    {"ForeignOwned",
     [](const TTempDir& Dir, const std::string& Text) {
         Dir.Write(kRecordName, Text);
         ASSERT_EQ(chown(Dir.File(kRecordName).c_str(), 65534, 65534), 0);
     }},
};

// Only root can give a file away.
inline bool CanPlant(const TPlanting& Planting) {
    return std::string(Planting.Name) != "ForeignOwned" || geteuid() == 0;
}

// The names in Dir of records set aside.
inline std::vector<std::string> RecordsSetAside(const TTempDir& Dir) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path))
        if (Entry.path().filename().string().starts_with(std::string(kRecordName) + ".unreadable-"))
            Names.push_back(Entry.path().filename().string());
    return Names;
}

// The record is no longer at its name and lies once beside it, set aside, and Told names where.
inline void ExpectSetAside(const TTempDir& Dir, const std::optional<TText>& Told) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Dir.File(kRecordName))));
    const std::vector<std::string> Aside = RecordsSetAside(Dir);
    ASSERT_EQ(Aside.size(), 1u);
    ASSERT_TRUE(Told);
    EXPECT_EQ(Told->Args.back(), Dir.File(Aside.front())) << Told->Filled();
}

}  // namespace nuvaro::test
