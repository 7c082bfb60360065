#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "info/Autostart.h"
#include "info/WorkFolder.h"

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

// $XDG_CONFIG_HOME/autostart/nuvaro-shell.desktop: the settings file's config home, so that
// both follow one rule for it.
fs::path UserEntryPath(const TEnvFn& GetEnv) {
    return fs::path(ProgramSettingsFile(GetEnv)).parent_path().parent_path() /
           "autostart/nuvaro-shell.desktop";
}

std::optional<std::string> ReadEntry(const fs::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    if (!File) return std::nullopt;
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

}  // namespace

bool StartsWithSession(const TEnvFn& GetEnv) {
    return StartsWithSession(ReadEntry(UserEntryPath(GetEnv)));
}

void SetStartWithSession(const TEnvFn& GetEnv, bool On) {
    const fs::path Path = UserEntryPath(GetEnv);
    const std::optional<std::string> Old = ReadEntry(Path);
    const std::optional<std::string> New = AutostartEntryFor(Old, On);
    if (New == Old) return;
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

}  // namespace nuvaro
