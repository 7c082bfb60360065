/*
 * Chooses the work folder by the files in the start folder, and makes paths absolute.
 */
#include "user/WorkFolder.h"

#include <filesystem>

#include "config/EntryExists.h"

namespace nuvaro {

namespace fs = std::filesystem;

std::string ChooseWorkFolder(const std::string& StartFolder, const TEnvFn& GetEnv) {
    const fs::path Start(StartFolder);
    if (EntryExists((Start / "nuvaro.conf").string()) ||
        EntryExists((Start / "nuvaro.conf.orig").string()))
        return StartFolder;
    return PerUserFolder(GetEnv);
}

std::string AbsolutePath(const std::string& Path) {
    std::error_code Ignored;
    // With an error_code a failure does not throw but gives an empty path. lexically_normal works
    // on the text alone and follows no links.
    const fs::path Full = fs::absolute(Path, Ignored);
    return Full.empty() ? Path : Full.lexically_normal().string();
}

}  // namespace nuvaro
