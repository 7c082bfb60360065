#pragma once

namespace nuvaro {

// What the platform needs before the daemon serves: on Linux a write to a closed connection must
// fail rather than raise SIGPIPE; Windows has no such signal.
void PrepareProcess();

}  // namespace nuvaro
