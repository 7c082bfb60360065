/*
 * Finds the user's folders from the XDG variables and the home folder, and readies the folder for
 * the configuration. The data, settings and state paths use their variable when it begins with a
 * slash and otherwise build on HomeFolder, which throws when neither HOME nor the user database
 * names a folder. PrepareWorkFolder creates what is missing first, and then checks owner and mode.
 */
#include "user/WorkFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

std::string HomeFolder(const TEnvFn& GetEnv) {
    const char* Home = GetEnv("HOME");
    if (Home != nullptr && *Home != '\0') return Home;
    // The entry's strings are stored in Buffer, so pw_dir is valid only while it lives; the return
    // copies it. A user without an entry gives result 0 with Found null, so both are tested.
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

std::string ProgramSettingsFile(const TEnvFn& GetEnv) {
    const char* ConfigHome = GetEnv("XDG_CONFIG_HOME");
    const fs::path Base = ConfigHome != nullptr && *ConfigHome == '/'
                              ? fs::path(ConfigHome)
                              : fs::path(HomeFolder(GetEnv)) / ".config";
    return (Base / "nuvaro/nuvaro-shell.conf").string();
}

std::vector<std::string> ConfigDirs(const TEnvFn& GetEnv) {
    const char* Value = GetEnv("XDG_CONFIG_DIRS");
    std::string_view List = Value != nullptr && *Value != '\0' ? Value : "/etc/xdg";
    std::vector<std::string> Dirs;
    // The last piece has no colon after it and is handled before the return. "/a::b:/c" gives /a
    // and /c.
    while (true) {
        const size_t Colon = List.find(':');
        const std::string_view Dir = List.substr(0, Colon);
        if (Dir.starts_with('/')) Dirs.emplace_back(Dir);
        if (Colon == std::string_view::npos) return Dirs;
        List.remove_prefix(Colon + 1);
    }
}

std::string StateHome(const TEnvFn& GetEnv) {
    const char* State = GetEnv("XDG_STATE_HOME");
    if (State != nullptr && *State == '/') return State;
    return (fs::path(HomeFolder(GetEnv)) / ".local/state").string();
}

void MakePrivateFolder(const std::string& Path) {
    fs::path Sofar;
    // Normalising first keeps "a/x/../b" from creating a/x on the way.
    for (const fs::path& Part : fs::path(Path).lexically_normal()) {
        Sofar /= Part;
        if (Part.empty() || Part == "/") continue;
        // Trying first and accepting EEXIST leaves no moment between a test and the creation for
        // another process to step into. A plain file gives EEXIST too, hence the is_directory test
        // after the loop.
        if (mkdir(Sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        throw std::runtime_error("cannot create " + Sofar.string() + ": " + std::strerror(errno));
    }
    if (!fs::is_directory(Path)) throw std::runtime_error(Path + " is not a folder");
}

void PrepareWorkFolder(const std::string& Path) {
    MakePrivateFolder(Path);
    // The folder itself is looked at and changed, whatever its name leads through.
    const int Fd = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) throw std::runtime_error("cannot open " + Path + ": " + std::strerror(errno));
    struct stat Info {};
    std::string Problem;
    // Failures are only noted here, so that the descriptor is closed before the throw; errno
    // becomes text at once, since close may change it. The owner is tested before fchmod, so
    // another user's folder stays unchanged. A mode of 0775 becomes 0755.
    if (fstat(Fd, &Info) != 0)
        Problem = "cannot read " + Path + ": " + std::strerror(errno);
    else if (Info.st_uid != geteuid())
        Problem = "the folder " + Path +
                  " belongs to another user; the shell keeps its configuration only in a folder "
                  "of its own user";
    else if ((Info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
             fchmod(Fd, Info.st_mode & 07777 & ~(S_IWGRP | S_IWOTH)) != 0)
        Problem =
            "the folder " + Path +
            " can be written by other users and cannot be closed to them: " + std::strerror(errno);
    close(Fd);
    if (!Problem.empty()) throw std::runtime_error(Problem);
}

}  // namespace nuvaro
