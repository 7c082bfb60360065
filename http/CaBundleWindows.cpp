#include <windows.h>

#include <vector>

#include "http/CaBundle.h"
#include "http/HttpClient.h"

namespace nuvaro {

// SearchPath knows the program's folder, the working folder, the system folders and PATH itself.
std::string SearchCaBundle(const std::string&, const TEnvFn&) {
    std::vector<char> Found(MAX_PATH);
    for (;;) {
        const DWORD Length = SearchPathA(nullptr, CaBundleName, nullptr,
                                         static_cast<DWORD>(Found.size()), Found.data(), nullptr);
        if (Length == 0) return {};
        if (Length < Found.size()) return std::string(Found.data(), Length);
        Found.resize(Length);
    }
}

}  // namespace nuvaro
