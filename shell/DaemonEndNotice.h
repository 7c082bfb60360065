#pragma once

#include <QString>
#include <string_view>

#include "process/DaemonExit.h"

namespace nuvaro {

// What the user is told when the daemon has ended by itself.
struct TDaemonEndNotice {
    QString Title;
    QString Body;
};

// The caption of the notification's action, which restarts the daemon: the menu's item's, so
// translated as that caption is.
inline constexpr const char* kRestartActionText = "Restart Nuvaro";

// How the daemon ended and LastLogLine, the last line it wrote to its log (empty for none).
TDaemonEndNotice DaemonEndNotice(const TDaemonExit& How, std::string_view LastLogLine);

}  // namespace nuvaro
