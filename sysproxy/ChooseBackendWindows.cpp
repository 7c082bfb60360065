#include "sysproxy/ChooseBackend.h"
#include "sysproxy/WinInetProxy.h"

namespace nuvaro {

// Every Windows user has WinINet's setting.
TBackendChoice ChooseProxyBackend(const TEnvFn&, const TMakeBackend&) {
    return {MakeWinInetProxy(), {}};
}

}  // namespace nuvaro
