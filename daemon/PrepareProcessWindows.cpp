#include <windows.h>

#include "daemon/PrepareProcess.h"

namespace nuvaro {

// A hidden daemon must never wait on an error box nobody sees.
void PrepareProcess() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}  // namespace nuvaro
