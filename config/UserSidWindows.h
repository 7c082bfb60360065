#pragma once

#include <string>

namespace nuvaro {

// The security identifier of the user this process runs as, as text ("S-1-5-21-..."). Raises
// std::runtime_error when the system does not tell it.
std::string CurrentUserSid();

// Whether the process ProcessId runs as the same user as this one; false when that cannot be
// found out.
bool RunsAsCurrentUser(unsigned long ProcessId);

}  // namespace nuvaro
