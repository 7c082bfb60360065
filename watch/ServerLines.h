#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "builtin/Settings.h"
#include "servers/ServerMeasure.h"

namespace nuvaro {

class TPopupMenu;

// The server's item caption as the menu shows it, in the language installed now.
QString ServerCaption(const TKnownServer& Server);

// The last measure of each known server (in the settings' order) and when it was taken: the
// "Server check" submenu's lines, the tooltip's line and the control channel's report.
class TServerLines {
public:
    explicit TServerLines(const TSettings& Settings);

    void Set(const TKnownServer& Server, TServerResult Result, int64_t AtMs);
    // True when every server was measured after Since.
    bool AllMeasuredAfter(int64_t Since) const;
    std::array<TServerResult, 5> Results() const;

    // The lines' captions in the language installed now.
    void Show(const TPopupMenu& Menu) const;
    // "Server: EU server, 48 ms"; empty without a current server.
    QString ToolTipLine(const TKnownServer* Current) const;
    // One line a server, "menu-item<TAB>address<TAB>milliseconds" (a dash without an answer),
    // then "current<TAB>menu-item" (a dash when the first remote points at no known server).
    QString Report(const TKnownServer* Current) const;

private:
    size_t IndexOf(const TKnownServer& Server) const;
    QString Shown(size_t Index) const;

    const TSettings& Settings;
    std::array<TServerResult, 5> Last;
    // Never measured: older than any time.
    std::array<int64_t, 5> AtMs{INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
};

}  // namespace nuvaro
