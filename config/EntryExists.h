#pragma once

#include <string>

namespace nuvaro {

// True when an entry of any kind has that name: a file, a folder, a dangling link, a FIFO.
bool EntryExists(const std::string& Path);

}  // namespace nuvaro
