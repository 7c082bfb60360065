/*
 * Chooses between the start folder and the per-user one by the presence of a configuration entry,
 * which is never opened.
 */
#include "info/WorkFolder.h"

#include <filesystem>

namespace nuvaro {

namespace fs = std::filesystem;

bool EntryExists(const std::string& Path) {
    std::error_code Ignored;
    return fs::exists(fs::symlink_status(Path, Ignored));
}

std::string ChooseWorkFolder(const std::string& StartFolder, const TEnvFn& GetEnv) {
    const fs::path Start(StartFolder);
    // Either name is enough, even as a dangling link.
    if (EntryExists((Start / "nuvaro.conf").string()) ||
        EntryExists((Start / "nuvaro.conf.orig").string()))
        return StartFolder;
    return PerUserFolder(GetEnv);
}

}  // namespace nuvaro
