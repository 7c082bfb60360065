/*
 * Makes a uniquely named directory for a test, builds paths inside it and deletes the whole tree
 * when the object is destroyed. The constructor settles Path, on which the path and write helpers
 * depend, so the names they return are of use only while the object lives. Copying is disabled
 * because two owners would both remove the same tree.
 */
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace nuvaro::test {

// A fresh directory under the system's temporary directory, only the owner's, removed with
// everything in it.
class TTempDir {
public:
    TTempDir() {
        namespace fs = std::filesystem;
        const fs::path Base = fs::temp_directory_path();
        std::random_device Seed;
        std::uniform_int_distribution<int> Pick(0, 35);
        std::error_code Error;
        for (int Try = 0; Try < 100; ++Try) {
            std::string Name = "nuvaro-test-";
            for (int I = 0; I < 6; ++I) Name += "abcdefghijklmnopqrstuvwxyz0123456789"[Pick(Seed)];
            // For a directory that already exists this returns false and leaves Error clear, so
            // another name is drawn. A set Error, such as an unwritable base, would repeat for
            // other names and ends the loop.
            if (!fs::create_directory(Base / Name, Error)) {
                if (Error) break;
                continue;
            }
            Path = Base / Name;
            fs::permissions(Path, fs::perms::owner_all, fs::perm_options::replace, Error);
            return;
        }
        // After 100 taken names Error is still clear, so file_exists is reported in its place.
        throw std::system_error(Error ? Error : std::make_error_code(std::errc::file_exists),
                                "cannot make a folder in " + Base.string());
    }
    ~TTempDir() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string File(const std::string& Name) const { return (Path / Name).string(); }

    std::string Write(const std::string& Name, const std::string& Bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the path is returned.
        std::ofstream(File(Name), std::ios::binary) << Bytes;
        return File(Name);
    }

    static std::string Read(const std::string& FileName) {
        std::ifstream In(FileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path Path;
};

}  // namespace nuvaro::test
