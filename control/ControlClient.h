#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "history/HistoryFormat.h"

namespace nuvaro {

// How long a control command may take before the client gives up: a click waits for its
// handler, which may wait for a message box to be answered.
inline constexpr std::chrono::seconds kControlCommandLimit{5};
inline constexpr std::chrono::seconds kClickCommandLimit{120};
// A measure of the servers waits its turn among the commands, then takes up to 11 s.
inline constexpr std::chrono::seconds kServersCommandLimit{120};

// The most of an answer the client keeps: hundreds of times the status of the largest menu, yet a
// peer that sends without end cannot fill the memory.
inline constexpr size_t kControlAnswerLimit = size_t{1} << 20;

// The history's answer, "ok" and the history in its file's text, may be as long as the largest
// history the shell keeps.
inline constexpr std::string_view kHistoryCommand = "history";
inline constexpr size_t kHistoryAnswerLimit =
    std::string_view("ok\n").size() + kMaxHistoryTextBytes;

// The answer of the running shell to one command of the control channel.
struct TControlReply {
    bool Connected = false;  // false when no shell listens at the socket
    bool Ok = false;
    std::string Payload;  // printed on standard output
    std::string Error;    // the shell's reason, or the client's, when Ok is false
};

// Sends one command line ("status", "click NAME", "dismiss", "history", "servers") and reads the
// answer to its end, within Limit from the call; a shell that has not answered by then is an error,
// and so is an answer longer than its command's limit (AnswerLimit). A listener of another user is
// an error too: it is told nothing and believed in nothing.
TControlReply SendControlCommand(const std::string& SocketPath, const std::string& Command,
                                 std::chrono::milliseconds Limit);

}  // namespace nuvaro
