/*
 * Looks up the name itself, not a link's target; lookup errors raise no filesystem_error.
 */
#include "config/EntryExists.h"

#include <filesystem>

namespace nuvaro {

bool EntryExists(const std::string& Path) {
    std::error_code Ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Path, Ignored));
}

}  // namespace nuvaro
