#pragma once

#include <string>

namespace nuvaro {

// The system's text for a Windows error code (GetLastError), in the ANSI code page, without the
// trailing full stop and line break, as error messages quote it.
std::string SystemErrorText(unsigned long Code);

// FileName as a full path in the ANSI code page (GetFullPathNameA); FileName itself when that
// fails.
std::string FullPathName(const std::string& FileName);

}  // namespace nuvaro
