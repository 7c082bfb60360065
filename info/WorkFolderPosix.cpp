/*
 * Computes the per-user folder from the environment or the user database, and creates folders one
 * level at a time. PerUserFolder only returns a path, which need not exist until MakePrivateFolder
 * has run on it.
 */
#include "info/WorkFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

std::string HomeFolder(const TEnvFn& GetEnv) {
    const char* Home = GetEnv("HOME");
    // An empty HOME is treated like an unset one; otherwise the result would be a relative path.
    if (Home != nullptr && *Home != '\0') return Home;
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd* Found = nullptr;
    if (getpwuid_r(getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 &&
        Found != nullptr && Found->pw_dir != nullptr)
        return Found->pw_dir;
    throw std::runtime_error("no home folder: HOME is not set");
}

}  // namespace

std::string PerUserFolder(const TEnvFn& GetEnv) {
    const char* DataHome = GetEnv("XDG_DATA_HOME");
    // The base directory rules ignore a relative value.
    if (DataHome != nullptr && *DataHome == '/') return (fs::path(DataHome) / "nuvaro").string();
    return (fs::path(HomeFolder(GetEnv)) / ".local/share/nuvaro").string();
}

void MakePrivateFolder(const std::string& Path) {
    fs::path Sofar;
    for (const fs::path& Part : fs::path(Path).lexically_normal()) {
        Sofar /= Part;
        // A trailing slash yields an empty last part: "/a/b/" gives "/", "a", "b" and "", so only
        // "/a" and "/a/b" reach mkdir.
        if (Part.empty() || Part == "/") continue;
        if (mkdir(Sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        throw std::runtime_error("cannot create " + Sofar.string() + ": " + std::strerror(errno));
    }
    if (!fs::is_directory(Path)) throw std::runtime_error(Path + " is not a folder");
}

}  // namespace nuvaro
