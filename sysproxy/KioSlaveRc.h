#pragma once

#include <string>

#include "sysproxy/ProxyRecord.h"

namespace nuvaro {

// KDE's proxy keys in the text of a kioslaverc ([Proxy Settings]): the keys asked for, each
// without a value when the group does not hold it.
TProxyKeys ReadKioProxyKeys(const std::string& Text, const TProxyKeys& Wanted);
// The text with the [Proxy Settings] keys made so: a key with a value is written in its place (or
// at the group's end), one without is removed; every other line stays as it was, byte for byte.
// A missing group is added at the end. Lines written end as the file's first line does (CR LF or
// LF), and a file whose last line has no line feed keeps it so.
std::string WriteKioProxyKeys(const std::string& Text, const TProxyKeys& Keys);
// True when the text carries KDE's kiosk lock over the proxy keys: "[Proxy Settings][$i]", or
// "[$i]" before the first group, which locks the whole file.
bool KioProxyLocked(const std::string& Text);

}  // namespace nuvaro
