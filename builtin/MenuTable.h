#pragma once

#include <array>
#include <string_view>

namespace nuvaro {

enum class EMenuKind { Command, Checkable, Separator, Submenu };

// What a click on an item runs.
enum class EMenuHandler {
    None,            // separators, submenus, the statistics lines
    Balance,         // Balance0001Click
    SatBalance,      // SatBalance0001Click
    Restart,         // RestartNuvaro1Click
    Server,          // EuropeServer1Click ... USAserver1Click: the known server of that item
    Speed,           // gprs1Click ... N1MBit2Click: the speed row of that item
    ShutDown,        // ShutDown1Click
    TrafficHistory,  // TrafficHistory1Click: opens the history window
    SystemProxy,     // SystemProxy1Click: the desktop's proxy pointed at the daemon, or put back
    Settings,        // Settings1Click: opens the settings window
    TestServers,     // TestServers1Click: the five servers measured at once
    ServerLine,      // EuropeLatency1 ... USALatency1: a known server's last measure, no handler
    FastestServer,   // FastestServer1Click: the switch to the fastest server
    AutoServer,      // AutoServer1Click: the switch when the current server fails, on or off
};

// One item of the tray's popup menu.
struct TMenuEntry {
    std::string_view Name;     // the item's name, as the control channel and the status use it
    std::string_view Caption;  // its caption before anything sets it, as the source text
    std::string_view Parent;   // the submenu holding it; empty for the top level
    EMenuKind Kind;
    EMenuHandler Handler;
};

// The whole menu, top to bottom, each submenu's items right after the submenu.
extern const std::array<TMenuEntry, 48> MenuEntries;

// The entry of that name, or nullptr.
const TMenuEntry* FindMenuEntry(std::string_view Name);

}  // namespace nuvaro
