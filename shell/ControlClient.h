#pragma once

#include <string>

namespace nuvaro {

// The answer of the running shell to one command of the control channel.
struct TControlReply {
    bool Connected = false;  // false when no shell listens at the socket
    bool Ok = false;
    std::string Payload;  // printed on standard output
    std::string Error;    // the shell's reason when Ok is false
};

// Sends one command line ("status", "click NAME", "dismiss") and reads the answer to its end.
// Waits as long as the shell takes: a click ends only when its handler has.
TControlReply SendControlCommand(const std::string& SocketPath, const std::string& Command);

}  // namespace nuvaro
