#pragma once

#include <QtGlobal>

namespace nuvaro {

// The socket's close ends the connection with a reset instead of the close's handshake: a server's
// check that sent nothing then costs four packets, not six, and leaves no connection waiting out
// its time on the user's side. Best effort: a socket that takes no such option closes as usual.
void ResetOnClose(qintptr Descriptor);

}  // namespace nuvaro
