/*
 * Holds what the Linux and Windows control clients share: splitting the shell's answer, wording
 * the client's own errors and choosing the answer's limit.
 */
#include "control/ControlAnswer.h"

namespace nuvaro {

TControlReply ParseControlAnswer(const std::string& Answer) {
    TControlReply Reply;
    Reply.Connected = true;
    const size_t LineEnd = Answer.find('\n');
    if (LineEnd == std::string::npos) {
        Reply.Error = "the shell closed the connection without an answer";
        return Reply;
    }
    const std::string Head = Answer.substr(0, LineEnd);
    Reply.Payload = Answer.substr(LineEnd + 1);
    if (Head == "ok") {
        Reply.Ok = true;
    } else {
        // "error busy" gives "busy"; a first line of another form is kept whole as the reason.
        Reply.Error = Head.rfind("error ", 0) == 0 ? Head.substr(6) : Head;
    }
    return Reply;
}

std::string TimeOutError(std::chrono::milliseconds Limit) {
    const auto Seconds = std::chrono::duration<double>(Limit).count();
    std::string Text = std::to_string(Seconds);
    // 1500 ms: "1.500000" becomes "1.5". 120 s: "120.000000" becomes "120." and then "120", as the
    // point protects the zero before it.
    Text.erase(Text.find_last_not_of('0') + 1);
    if (Text.back() == '.') Text.pop_back();
    return "the shell did not answer within " + Text + " s";
}

size_t AnswerLimit(const std::string& Command) {
    return Command == kHistoryCommand ? kHistoryAnswerLimit : kControlAnswerLimit;
}

std::string TooLongError(size_t Limit) {
    constexpr size_t MiB = size_t{1} << 20;
    const std::string Size =
        Limit % MiB == 0 ? std::to_string(Limit / MiB) + " MiB" : std::to_string(Limit) + " bytes";
    return "the shell's answer is longer than " + Size;
}

}  // namespace nuvaro
