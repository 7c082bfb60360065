// The entry of the module that holds GNOME's proxy backend on Linux (GnomeModule.h).
#include "sysproxy/GnomeModule.h"

#include <type_traits>

#include "sysproxy/GnomeProxy.h"

extern "C" __attribute__((visibility("default"))) nuvaro::IProxyBackend* NuvaroMakeGnomeProxy() {
    return nuvaro::MakeGnomeProxy().release();
}

namespace nuvaro {

// The entry's type is the loader's.
static_assert(std::is_same_v<decltype(&NuvaroMakeGnomeProxy), TGnomeModuleEntry>);

}  // namespace nuvaro
