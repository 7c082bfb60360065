#include <sys/resource.h>
#include <unistd.h>

#include "history/Background.h"

namespace nuvaro {

void LowerThisThreadsPriority() {
    // On Linux a thread's nice value is its own: the thread id names just this thread. Ten
    // steps below the process, which may itself run below the default; the system stops at 19.
    const auto Thread = static_cast<id_t>(gettid());
    const int Nice = getpriority(PRIO_PROCESS, Thread);
    [[maybe_unused]] const int Ignored = setpriority(PRIO_PROCESS, Thread, Nice + 10);
}

}  // namespace nuvaro
