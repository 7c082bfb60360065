#pragma once

#include <QString>
#include <string>

#include <qcoro/qcorotask.h>

#include "http/Http.h"
#include "process/IDaemonLauncher.h"
#include "tray/INotifier.h"

namespace nuvaro {

// The shell's messages to the user: modal boxes with one OK button. Each call returns when the
// box has been closed; the event loop runs meanwhile.
class IMessages {
public:
    virtual ~IMessages() = default;
    // A plain message, as the shell's own texts and the writer's messages are shown.
    virtual void ShowMessage(const QString& Text) = 0;
    // The error box of the guard around every handler.
    virtual void ShowError(const QString& Text) = 0;
};

// Waits that leave the event loop running. CancelAll ends every pending wait with TCancelled.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual QCoro::Task<> Wait(int Milliseconds) = 0;
    virtual void CancelAll() = 0;
};

// HTTP on the event loop, one transfer at a time: the body as the sync client gives it, empty
// text for a failed transfer. CancelAll ends the running transfer with TCancelled.
class IAsyncHttp {
public:
    virtual ~IAsyncHttp() = default;
    virtual QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) = 0;
    virtual void CancelAll() = 0;
};

}  // namespace nuvaro
