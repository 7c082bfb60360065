/*
 * Puts the calling thread one point below its process's normal priority.
 */
#include <windows.h>

#include "history/Background.h"

namespace nuvaro {

void LowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace nuvaro
