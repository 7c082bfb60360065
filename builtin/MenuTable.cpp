/*
 * Holds the tray menu as one flat table and looks its rows up by name. The tree is not stored as
 * such: a row names its submenu in its parent field, and nesting follows from matching that text
 * with another row's name. Row order matters too, since LoadSettings walks the table once and
 * pairs the server rows and the measure rows with the five known servers by position. The table is
 * constant, so the pointers FindMenuEntry gives out stay good while the program runs.
 */
#include "builtin/MenuTable.h"

#include "config/Translatable.h"

namespace nuvaro {

namespace {
constexpr EMenuKind Command = EMenuKind::Command;
constexpr EMenuKind Check = EMenuKind::Checkable;
constexpr EMenuKind Line = EMenuKind::Separator;
constexpr EMenuKind Sub = EMenuKind::Submenu;
using H = EMenuHandler;
}  // namespace

// The size 48 has to agree with the extern declaration in the header. With fewer rows the array
// would end in entries with empty names and kind Command; with more it would not compile. Parents
// chain by name: gprs1 names speedin1, which names Changespeed1, whose empty parent puts it at the
// top level. Nothing here checks that spelling.
const std::array<TMenuEntry, 48> MenuEntries = {{
    {"Balance0001", NUVARO_TEXT("Menu", "Balance: 0.00"), "", Command, H::Balance},
    {"SatBalance0001", NUVARO_TEXT("Menu", "Sat Balance: 0.00"), "", Command, H::SatBalance},
    {"N5", "-", "", Line, H::None},
    {"odayStatistics1", NUVARO_TEXT("Menu", "Statistics"), "", Sub, H::None},
    {"CompressedOut1", NUVARO_TEXT("Menu", "Compressed Out"), "odayStatistics1", Command, H::None},
    {"CompressedIn1", NUVARO_TEXT("Menu", "Compressed In"), "odayStatistics1", Command, H::None},
    {"Uncompressed1", NUVARO_TEXT("Menu", "Uncompressed"), "odayStatistics1", Command, H::None},
    {"Economy1", NUVARO_TEXT("Menu", "Economy"), "odayStatistics1", Command, H::None},
    {"TrafficHistory1", NUVARO_TEXT("Menu", "Traffic history…"), "odayStatistics1", Command,
     H::TrafficHistory},
    {"N3", "-", "", Line, H::None},
    {"Changespeed1", NUVARO_TEXT("Menu", "Change speed"), "", Sub, H::None},
    {"speedin1", NUVARO_TEXT("Menu", "speed_in"), "Changespeed1", Sub, H::None},
    {"gprs1", "GPRS/DialUp", "speedin1", Check, H::Speed},
    {"N64K1", "64Kbit", "speedin1", Check, H::Speed},
    {"N128K1", "128Kbit", "speedin1", Check, H::Speed},
    {"N256K1", "256Kbit", "speedin1", Check, H::Speed},
    {"N512K1", "512Kbit", "speedin1", Check, H::Speed},
    {"N1MBit1", "1MBit", "speedin1", Check, H::Speed},
    {"N2Mbit1", "2Mbit", "speedin1", Check, H::Speed},
    {"N4MBit1", "4MBit", "speedin1", Check, H::Speed},
    {"speedout1", NUVARO_TEXT("Menu", "speed_out"), "Changespeed1", Sub, H::None},
    {"GPRSDialUP1", "GPRS/DialUP", "speedout1", Check, H::Speed},
    {"N64KBit1", "64Kbit", "speedout1", Check, H::Speed},
    {"N128Kbit1", "128Kbit", "speedout1", Check, H::Speed},
    {"N256Kbit1", "256Kbit", "speedout1", Check, H::Speed},
    {"N512KBit1", "512Kbit", "speedout1", Check, H::Speed},
    {"N1MBit2", "1Mbit+", "speedout1", Check, H::Speed},
    {"N4", "-", "", Line, H::None},
    {"SystemProxy1", NUVARO_TEXT("Menu", "Use for all applications"), "", Check, H::SystemProxy},
    {"Settings1", NUVARO_TEXT("Menu", "Settings…"), "", Command, H::Settings},
    {"RestartNuvaro1", NUVARO_TEXT("Menu", "Restart Nuvaro"), "", Command, H::Restart},
    {"N1", "-", "", Line, H::None},
    // The five known servers, in the settings' order (EU, RU-M10, RU-M9, UA, USA).
    {"EuropeServer1", NUVARO_TEXT("Menu", "EU server"), "", Check, H::Server},
    {"Moscowserver1", NUVARO_TEXT("Menu", "RU-M10 server"), "", Check, H::Server},
    {"RUM9server1", NUVARO_TEXT("Menu", "RU-M9 server"), "", Check, H::Server},
    {"Ukraineserver1", NUVARO_TEXT("Menu", "UA server"), "", Check, H::Server},
    {"USAserver1", NUVARO_TEXT("Menu", "USA server"), "", Check, H::Server},
    // The lines in the servers' order; the shell fills them in the user's language at once.
    {"ServerCheck1", NUVARO_TEXT("Menu", "Server check"), "", Sub, H::None},
    {"TestServers1", NUVARO_TEXT("Menu", "Test servers"), "ServerCheck1", Command, H::TestServers},
    {"EuropeLatency1", "EU server: not tested", "ServerCheck1", Command, H::ServerLine},
    {"MoscowLatency1", "RU-M10 server: not tested", "ServerCheck1", Command, H::ServerLine},
    {"RUM9Latency1", "RU-M9 server: not tested", "ServerCheck1", Command, H::ServerLine},
    {"UkraineLatency1", "UA server: not tested", "ServerCheck1", Command, H::ServerLine},
    {"USALatency1", "USA server: not tested", "ServerCheck1", Command, H::ServerLine},
    {"FastestServer1", NUVARO_TEXT("Menu", "Switch to the fastest server"), "ServerCheck1", Command,
     H::FastestServer},
    {"AutoServer1", NUVARO_TEXT("Menu", "Switch when the server fails"), "ServerCheck1", Check,
     H::AutoServer},
    {"N2", "-", "", Line, H::None},
    {"ShutDown1", NUVARO_TEXT("Menu", "ShutDown"), "", Command, H::ShutDown},
}};

// Compares whole names, case included, from the top row down. A caption would not do as the key:
// "64Kbit" stands under both speed submenus, as N64K1 and N64KBit1.
const TMenuEntry* FindMenuEntry(std::string_view Name) {
    // By reference, since the address of the table's own row is returned; a copy would be gone
    // after the loop.
    for (const auto& Entry : MenuEntries)
        if (Entry.Name == Name) return &Entry;
    // An empty name ends here as well, since no row has one.
    return nullptr;
}

}  // namespace nuvaro
