#pragma once

namespace nuvaro {

// How a daemon that ended by itself ended.
struct TDaemonExit {
    bool Signalled = false;  // killed by a signal, rather than exited
    int Code = 0;            // the exit status, or the signal's number
};

}  // namespace nuvaro
