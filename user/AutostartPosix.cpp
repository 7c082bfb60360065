#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "user/Autostart.h"
#include "user/WorkFolder.h"

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryName = "autostart/nuvaro-shell.desktop";

// $XDG_CONFIG_HOME/autostart/nuvaro-shell.desktop: the settings file's config home, so that
// both follow one rule for it.
fs::path UserEntryPath(const TEnvFn& GetEnv) {
    return fs::path(ProgramSettingsFile(GetEnv)).parent_path().parent_path() / kEntryName;
}

// Only a regular file is read: a FIFO in its place would hold the shell.
std::optional<std::string> ReadEntry(const fs::path& Path) {
    std::error_code Error;
    if (!fs::is_regular_file(Path, Error)) return std::nullopt;
    std::ifstream File(Path, std::ios::binary);
    if (!File) return std::nullopt;
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Each absolute folder of a colon-separated list; the base directory rules ignore relative ones.
template <typename TEach>
bool AnyFolder(std::string_view List, const TEach& Each) {
    while (true) {
        const size_t Colon = List.find(':');
        const fs::path Folder(List.substr(0, Colon));
        if (Folder.is_absolute() && Each(Folder)) return true;
        if (Colon == std::string_view::npos) return false;
        List.remove_prefix(Colon + 1);
    }
}

TAutostartEntries ReadEntries(const TEnvFn& GetEnv) {
    TAutostartEntries Entries;
    Entries.User = ReadEntry(UserEntryPath(GetEnv));
    for (const std::string& Folder : ConfigDirs(GetEnv))
        if ((Entries.System = ReadEntry(fs::path(Folder) / kEntryName))) break;
    return Entries;
}

bool CanRun(const fs::path& Path) {
    std::error_code Error;
    return fs::is_regular_file(Path, Error) && ::access(Path.c_str(), X_OK) == 0;
}

TProgramFound ProgramFound(const TEnvFn& GetEnv) {
    return [GetEnv](const std::string& Name) {
        if (fs::path(Name).is_absolute()) return CanRun(Name);
        const char* Path = GetEnv("PATH");
        return Path &&
               AnyFolder(Path, [&Name](const fs::path& Folder) { return CanRun(Folder / Name); });
    };
}

// The running program's file. A file replaced while it runs (a rebuild) is linked with
// " (deleted)" after its name; the name holds the new one.
std::string OwnProgram() {
    std::error_code Error;
    std::string Self = fs::read_symlink("/proc/self/exe", Error).string();
    if (Error) throw std::runtime_error("cannot find the program's own path: " + Error.message());
    constexpr std::string_view Deleted = " (deleted)";
    if (Self.ends_with(Deleted)) Self.resize(Self.size() - Deleted.size());
    return Self;
}

}  // namespace

bool StartsWithSession(const TEnvFn& GetEnv) {
    return StartsWithSession(ReadEntries(GetEnv), ProgramFound(GetEnv));
}

void SetStartWithSession(const TEnvFn& GetEnv, bool On) {
    const fs::path Path = UserEntryPath(GetEnv);
    const TAutostartEntries Entries = ReadEntries(GetEnv);
    // The program in the folder it works in now (the shell works in its work folder).
    const std::string Own = OwnAutostartEntry(OwnProgram(), fs::current_path().string());
    const std::optional<std::string> New =
        AutostartEntryFor(Entries, On, Own, ProgramFound(GetEnv));
    if (New == Entries.User) return;
    std::error_code Error;
    if (!New) {
        if (!fs::remove(Path, Error) && Error)
            throw std::runtime_error("cannot remove " + Path.string() + ": " + Error.message());
        return;
    }
    fs::create_directories(Path.parent_path(), Error);
    // Written beside it and renamed over it: the session never reads half an entry.
    const fs::path Temporary = Path.string() + ".new";
    {
        std::ofstream File(Temporary, std::ios::binary | std::ios::trunc);
        File << *New;
        File.close();
        if (!File) throw std::runtime_error("cannot write " + Temporary.string());
    }
    fs::rename(Temporary, Path, Error);
    if (Error) throw std::runtime_error("cannot write " + Path.string() + ": " + Error.message());
}

// The package's entry passes no option: the session honours a hidden entry of the user's itself.
bool SessionStartSwitchedOff(const TEnvFn&) {
    return false;
}

}  // namespace nuvaro
