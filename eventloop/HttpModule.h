#pragma once

#include "eventloop/Waits.h"

namespace nuvaro {

// On Linux the program's HTTP (MakeLoopHttp) is a module of its own, loaded at the first
// transfer: libcurl and the libraries it needs (TLS, Kerberos, LDAP, SSH and more) are not loaded
// with the program, which starts with the desktop session. The module lies beside the program in
// a build tree, and with the daemon where the package installs it.
inline constexpr const char* kHttpModuleFile = "nuvaro-shell-http.so";

// The module's one entry: a new MakeLoopHttp(TimeoutSeconds, ProgramDir), owned by the caller.
inline constexpr const char* kHttpModuleEntry = "NuvaroMakeLoopHttp";
using THttpModuleEntry = IAsyncHttp* (*)(long TimeoutSeconds, const char* ProgramDir);

}  // namespace nuvaro
