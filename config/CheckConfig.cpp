/*
 * Loads the file into a throwaway TConfig and builds the save text in memory; an exception from
 * the reader becomes Error, with FileText and Messages left empty.
 */
#include "config/CheckConfig.h"

#include <exception>

#include "config/Config.h"

namespace nuvaro {

TCheckResult CheckConfigFile(const std::string& FileName) {
    TCheckResult Result;
    TConfig Config;
    try {
        Config.LoadFromFile(FileName);
    } catch (const std::exception& Error) {
        Result.Error = Error.what();
        return Result;
    }
    Result.FileText = Config.BuildFileText(
        [&Result](const std::string& Message) { Result.Messages.push_back(Message); });
    Result.Ok = true;
    return Result;
}

}  // namespace nuvaro
