/*
 * Ignores SIGPIPE process-wide, so such writes return EPIPE instead.
 */
#include <csignal>

#include "daemon/PrepareProcess.h"

namespace nuvaro {

void PrepareProcess() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace nuvaro
