#pragma once

#include <QString>

#include "eventloop/Waits.h"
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

}  // namespace nuvaro
