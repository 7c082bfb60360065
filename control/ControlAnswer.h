#pragma once

#include <chrono>
#include <string>

#include "control/ControlClient.h"

namespace nuvaro {

// The reply that the shell's whole answer makes: "ok" or "error <reason>" on the first line,
// then the payload. An answer without a whole first line is an error.
TControlReply ParseControlAnswer(const std::string& Answer);

// The client's error when the shell has not answered within Limit.
std::string TimeOutError(std::chrono::milliseconds Limit);

// The most of Command's answer the client keeps: kHistoryAnswerLimit for the history,
// kControlAnswerLimit for every other command.
size_t AnswerLimit(const std::string& Command);

// The client's error when the answer goes on beyond Limit.
std::string TooLongError(size_t Limit);

}  // namespace nuvaro
