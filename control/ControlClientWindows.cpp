#include <windows.h>

#include <memory>

#include "config/UserSidWindows.h"
#include "control/ControlAnswer.h"
#include "control/ControlClient.h"

namespace nuvaro {

namespace {

using Clock = std::chrono::steady_clock;

// Closed: the other end has closed the pipe. TooLong: the answer went on beyond its limit.
enum class EIo { Done, Closed, Failed, TimedOut, TooLong };

struct THandleCloser {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

DWORD MillisecondsLeft(Clock::time_point Deadline) {
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    return Left > 0 ? static_cast<DWORD>(Left) : 0;
}

// One overlapped read or write of Pipe, waited for until the deadline; a transfer still pending
// then is cancelled. Transferred holds the bytes moved.
EIo Transfer(HANDLE Pipe, bool Write, char* Bytes, DWORD Size, DWORD& Transferred,
             Clock::time_point Deadline) {
    const THandle Event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!Event) return EIo::Failed;
    OVERLAPPED Io{};
    Io.hEvent = Event.get();
    Transferred = 0;
    const BOOL Started = Write ? WriteFile(Pipe, Bytes, Size, nullptr, &Io)
                               : ReadFile(Pipe, Bytes, Size, nullptr, &Io);
    const auto Failure = [] {
        return GetLastError() == ERROR_BROKEN_PIPE ? EIo::Closed : EIo::Failed;
    };
    if (!Started && GetLastError() != ERROR_IO_PENDING) return Failure();
    if (WaitForSingleObject(Event.get(), MillisecondsLeft(Deadline)) != WAIT_OBJECT_0) {
        CancelIoEx(Pipe, &Io);
        GetOverlappedResult(Pipe, &Io, &Transferred, TRUE);
        return EIo::TimedOut;
    }
    return GetOverlappedResult(Pipe, &Io, &Transferred, FALSE) ? EIo::Done : Failure();
}

EIo SendAll(HANDLE Pipe, std::string Bytes, Clock::time_point Deadline) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        DWORD Sent = 0;
        const EIo Outcome = Transfer(Pipe, true, Bytes.data() + Done,
                                     static_cast<DWORD>(Bytes.size() - Done), Sent, Deadline);
        if (Outcome != EIo::Done) return Outcome;
        Done += Sent;
    }
    return EIo::Done;
}

// Reads until the shell's end-of-answer byte (NUL) or the end of the pipe, or until the answer is
// longer than Limit; what came before a failure is kept. The shell keeps its end open until the
// client has read it all: closing first would throw away what the client had not read yet.
EIo ReadAnswer(HANDLE Pipe, std::string& Bytes, size_t Limit, Clock::time_point Deadline) {
    char Block[4096];
    for (;;) {
        DWORD Got = 0;
        const EIo Outcome = Transfer(Pipe, false, Block, sizeof Block, Got, Deadline);
        const size_t Before = Bytes.size();
        Bytes.append(Block, Got);
        if (const size_t End = Bytes.find('\0', Before); End != std::string::npos) {
            Bytes.resize(End);
            return Bytes.size() > Limit ? EIo::TooLong : EIo::Done;
        }
        if (Bytes.size() > Limit) return EIo::TooLong;
        if (Outcome == EIo::Closed) return EIo::Done;
        if (Outcome != EIo::Done) return Outcome;
    }
}

// Opens the pipe, waiting while every instance is busy. Null when no shell listens, or when
// the deadline has passed (Busy is then true).
THandle Connect(const std::string& PipePath, Clock::time_point Deadline, bool& Busy) {
    Busy = false;
    for (;;) {
        // Identification only: the listener may learn who asks, never act as this user.
        const HANDLE Pipe = CreateFileA(
            PipePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (Pipe != INVALID_HANDLE_VALUE) return THandle(Pipe);
        Busy = GetLastError() == ERROR_PIPE_BUSY;
        if (!Busy) return nullptr;
        const DWORD Left = MillisecondsLeft(Deadline);
        if (Left == 0) return nullptr;
        WaitNamedPipeA(PipePath.c_str(), Left);
    }
}

// The user of the process that listens at the other end, as the system recorded it.
bool SameUser(HANDLE Pipe) {
    ULONG Server = 0;
    return GetNamedPipeServerProcessId(Pipe, &Server) && RunsAsCurrentUser(Server);
}

}  // namespace

TControlReply SendControlCommand(const std::string& PipePath, const std::string& Command,
                                 std::chrono::milliseconds Limit) {
    const Clock::time_point Deadline = Clock::now() + Limit;
    TControlReply Reply;
    bool Busy = false;
    const THandle Pipe = Connect(PipePath, Deadline, Busy);
    if (!Pipe) {
        // A shell too busy to take the connection runs all the same.
        if (Busy) {
            Reply.Connected = true;
            Reply.Error = TimeOutError(Limit);
        }
        return Reply;
    }
    Reply.Connected = true;
    if (!SameUser(Pipe.get())) {
        Reply.Error = "the listener at " + PipePath + " is another user's, not this user's shell";
        return Reply;
    }
    std::string Answer;
    EIo Outcome = SendAll(Pipe.get(), Command + '\n', Deadline);
    // A shell that refused the command may have said why before it hung up.
    const size_t MaxAnswer = AnswerLimit(Command);
    if (Outcome != EIo::TimedOut) Outcome = ReadAnswer(Pipe.get(), Answer, MaxAnswer, Deadline);
    if (Outcome == EIo::TimedOut || Outcome == EIo::TooLong) {
        Reply.Error = Outcome == EIo::TimedOut ? TimeOutError(Limit) : TooLongError(MaxAnswer);
        return Reply;
    }
    return ParseControlAnswer(Answer);
}

}  // namespace nuvaro
