#include <sys/resource.h>
#include <unistd.h>

#include "history/Background.h"

namespace nuvaro {

void LowerThisThreadsPriority() {
    // On Linux a thread's nice value is its own: the thread id names just this thread.
    [[maybe_unused]] const int Ignored = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

}  // namespace nuvaro
