#pragma once

#include <memory>
#include <string>

#include "eventloop/Waits.h"

namespace nuvaro {

// The program's HTTP on the event loop: libcurl's global state, the CA bundle "curl-ca-bundle.crt"
// as the platform finds it from ProgramDir on, and the one handle driven on the loop. Raises
// std::runtime_error when libcurl cannot be set up. On Linux this is what the module that the
// shell loads at its first transfer holds (HttpModule.h).
std::unique_ptr<IAsyncHttp> MakeLoopHttp(long TimeoutSeconds, const std::string& ProgramDir);

}  // namespace nuvaro
