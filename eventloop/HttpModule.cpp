// The entry of the module that holds the program's HTTP on Linux (HttpModule.h).
#include "eventloop/HttpModule.h"

#include "eventloop/LoopHttp.h"

extern "C" __attribute__((visibility("default"))) nuvaro::IAsyncHttp* NuvaroMakeLoopHttp(
    long TimeoutSeconds, const char* ProgramDir) {
    return nuvaro::MakeLoopHttp(TimeoutSeconds, ProgramDir).release();
}

namespace nuvaro {

// The entry's type is the loader's.
static_assert(std::is_same_v<decltype(&NuvaroMakeLoopHttp), THttpModuleEntry>);

}  // namespace nuvaro
