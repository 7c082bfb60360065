#include <filesystem>

#include "http/CaBundle.h"
#include "http/HttpClient.h"

namespace nuvaro {

std::string SearchCaBundle(const std::string& ProgramDir, const TEnvFn& GetEnv) {
    const char* PathList = GetEnv("PATH");
    return FindCaBundle(ProgramDir, std::filesystem::current_path().string(),
                        PathList ? PathList : "");
}

}  // namespace nuvaro
