/*
 * Derives a time-stamped name and probes until one is free; no file is created or renamed here.
 */
#include "config/OwnFile.h"

#include <ctime>
#include <filesystem>

namespace nuvaro {

std::string AsideName(const std::string& FileName) {
    const std::time_t Now = std::time(nullptr);
    char Stamp[32] = "";
    if (const std::tm* Local = std::localtime(&Now))
        std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", Local);
    const std::string Base = FileName + ".unreadable-" + Stamp;
    std::string Name = Base;
    std::error_code Error;
    // symlink_status also counts a dangling link as taken, which following the link would miss.
    for (int Try = 2; std::filesystem::exists(std::filesystem::symlink_status(Name, Error)); ++Try)
        Name = Base + "-" + std::to_string(Try);
    return Name;
}

}  // namespace nuvaro
