#pragma once

#include <string>

#include "sysproxy/ProxyRecord.h"

namespace nuvaro {

// KDE's proxy keys in the text of a kioslaverc ([Proxy Settings]): the keys asked for, each
// without a value when the group does not hold it.
TProxyKeys ReadKioProxyKeys(const std::string& Text, const TProxyKeys& Wanted);
// The text with the [Proxy Settings] keys made so: a key with a value is written in its place (or
// at the group's end), one without is removed; every other line stays as it was. A missing group
// is added at the end.
std::string WriteKioProxyKeys(const std::string& Text, const TProxyKeys& Keys);

}  // namespace nuvaro
