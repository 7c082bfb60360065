#pragma once

#include <string>

#include "builtin/Settings.h"

namespace nuvaro {

// The certificate bundle "curl-ca-bundle.crt" as the platform's search for programs finds it:
// on Linux the program's folder ProgramDir, the working folder, then PATH (from GetEnv); on
// Windows SearchPath's own order. Empty when there is none.
std::string SearchCaBundle(const std::string& ProgramDir, const TEnvFn& GetEnv);

}  // namespace nuvaro
