#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nuvaro {

// The record of the desktop's proxy setting as it was before the shell changed it, in the working
// folder: a start, and the shell's guard when the shell was killed, put back what it holds.
inline constexpr const char* kProxyRecordFile = "./nuvaro-proxy-restore.txt";

// A desktop's proxy setting as its own keys and values, in its own text: exactly what is to be put
// back. A key without a value was not set at all (the desktop's default applies).
using TProxyKeys = std::map<std::string, std::optional<std::string>>;

// What the shell changed: the setting it found, and the one it made.
struct TProxyRecord {
    std::string Desktop;  // the backend that made it ("gnome", "kde")
    TProxyKeys Previous;
    TProxyKeys Ours;
};

// The record's file: a first line naming the format, then one line per key and value, values
// escaped so that any text comes back byte for byte.
std::string FormatProxyRecord(const TProxyRecord& Record);
// The record of that text, or none when it is not one.
std::optional<TProxyRecord> ParseProxyRecord(const std::string& Text);

// The entries that always go around the daemon: localhost, 127.0.0.0/8 and ::1.
extern const std::vector<std::string> kLocalBypass;

// The bypass list the proxy is set with: the local addresses (as the desktop writes them) first,
// then the user's own entries in their order, each once.
std::vector<std::string> MergeBypass(const std::vector<std::string>& Users,
                                     const std::vector<std::string>& Local = kLocalBypass);

}  // namespace nuvaro
