// Reads arbitrary bytes as a configuration file; whatever reads must write, and what was written
// must read back to a model that writes the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <string_view>

#include "config/Config.h"

namespace {

// Locals are joined by remote name, so a file whose remotes share a name cannot round-trip: the
// second copy of a local joins the first remote too. That is the format, not a fault.
bool NamesAreUnique(const nuvaro::TConfig& Config) {
    std::set<std::string> Names;
    for (const auto& Remote : Config.Remotes)
        if (!Names.insert(Remote->Name).second) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    auto Ignore = [](const std::string&) {};
    nuvaro::TConfig First;
    try {
        First.LoadFromText(Bytes);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string Written = First.BuildFileText(Ignore);
    if (!NamesAreUnique(First)) return 0;
    nuvaro::TConfig Second;
    Second.LoadFromText(Written);  // the writer's output always reads: an error aborts here
    if (Second.BuildFileText(Ignore) != Written) std::abort();
    return 0;
}
