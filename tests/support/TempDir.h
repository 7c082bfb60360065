#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace nuvaro::test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TTempDir {
public:
    TTempDir() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "nuvaro-test-XXXXXX");
        if (::mkdtemp(Pattern.data()) == nullptr) {
            const int Error = errno;
            throw std::system_error(Error, std::generic_category(), "mkdtemp " + Pattern);
        }
        Path = Pattern;
    }
    ~TTempDir() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string File(const std::string& Name) const { return (Path / Name).string(); }

    std::string Write(const std::string& Name, const std::string& Bytes) const {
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
