#pragma once

#include <string>

#include <qcoro/qcorotask.h>

#include "http/Http.h"

namespace nuvaro {

// Waits that leave the event loop running. CancelAll ends every pending wait with TCancelled.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual QCoro::Task<> Wait(int Milliseconds) = 0;
    // Lets the event loop take what it has waiting (the tray's requests, the control channel)
    // before going on; cancelled as a wait is. At once where no event loop turns.
    virtual QCoro::Task<> NextTurn() { co_return; }
    virtual void CancelAll() = 0;
};

// HTTP on the event loop, one transfer at a time: the body as the sync client gives it, empty
// text for a failed transfer. CancelAll ends the running transfer with TCancelled.
class IAsyncHttp {
public:
    virtual ~IAsyncHttp() = default;
    virtual QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) = 0;
    // A first transfer comes soon: what it needs may get ready off the event loop meanwhile.
    virtual void Prepare() {}
    virtual void CancelAll() = 0;
};

}  // namespace nuvaro
