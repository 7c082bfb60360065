#pragma once

#include <string>

namespace nuvaro {

// The whole content of the regular file FileName. Raises EFOpenError "Cannot open file "<full
// path>". <the system's text>" when it cannot be opened or is no regular file (a folder, a FIFO,
// a device), without reading from it.
std::string ReadWholeFile(const std::string& FileName);

}  // namespace nuvaro
