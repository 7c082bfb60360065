#include "control/ControlClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/ControlAnswer.h"

namespace nuvaro {

namespace {

using Clock = std::chrono::steady_clock;

// TooLong: the answer went on beyond its limit.
enum class EIo { Done, Failed, TimedOut, TooLong };

// Waits until Fd is ready for Events or the deadline has passed.
EIo WaitReady(int Fd, short Events, Clock::time_point Deadline) {
    for (;;) {
        const auto Left =
            std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now()).count();
        if (Left <= 0) return EIo::TimedOut;
        pollfd Wait{Fd, Events, 0};
        const int Ready = poll(&Wait, 1, static_cast<int>(Left));
        if (Ready > 0) return EIo::Done;
        if (Ready < 0 && errno != EINTR) return EIo::Failed;
    }
}

// A peer that has gone makes the send fail; it must not end the client with SIGPIPE.
EIo SendAll(int Fd, const std::string& Bytes, Clock::time_point Deadline) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = send(Fd, Bytes.data() + Done, Bytes.size() - Done, MSG_NOSIGNAL);
        if (N > 0) {
            Done += static_cast<size_t>(N);
        } else if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const EIo Waited = WaitReady(Fd, POLLOUT, Deadline); Waited != EIo::Done)
                return Waited;
        } else if (N == 0 || errno != EINTR) {
            return EIo::Failed;
        }
    }
    return EIo::Done;
}

// Reads to the end of the stream, or until the answer is longer than Limit; what came before a
// failure is kept.
EIo ReadAll(int Fd, std::string& Bytes, size_t Limit, Clock::time_point Deadline) {
    char Block[4096];
    for (;;) {
        const ssize_t N = read(Fd, Block, sizeof Block);
        if (N > 0) {
            Bytes.append(Block, static_cast<size_t>(N));
            if (Bytes.size() > Limit) return EIo::TooLong;
        } else if (N == 0) {
            return EIo::Done;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const EIo Waited = WaitReady(Fd, POLLIN, Deadline); Waited != EIo::Done)
                return Waited;
        } else if (errno != EINTR) {
            return EIo::Failed;
        }
    }
}

// The user of the process that listens at the other end, as the kernel recorded it.
bool SameUser(int Fd) {
    ucred Peer{};
    socklen_t Size = sizeof Peer;
    return getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Peer, &Size) == 0 && Peer.uid == getuid();
}

}  // namespace

TControlReply SendControlCommand(const std::string& SocketPath, const std::string& Command,
                                 std::chrono::milliseconds Limit) {
    const Clock::time_point Deadline = Clock::now() + Limit;
    TControlReply Reply;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (SocketPath.size() >= sizeof Address.sun_path) return Reply;
    std::memcpy(Address.sun_path, SocketPath.c_str(), SocketPath.size() + 1);

    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return Reply;
    // A local connect waits only while the shell's backlog is full; the send timeout bounds it.
    const auto Micros = std::chrono::duration_cast<std::chrono::microseconds>(Limit).count();
    timeval ConnectLimit{static_cast<time_t>(Micros / 1000000),
                         static_cast<suseconds_t>(Micros % 1000000)};
    setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &ConnectLimit, sizeof ConnectLimit);
    if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        const int Code = errno;
        close(Fd);
        // A shell too busy to take the connection runs all the same.
        if (Code == EAGAIN) {
            Reply.Connected = true;
            Reply.Error = TimeOutError(Limit);
        }
        return Reply;
    }
    Reply.Connected = true;
    if (!SameUser(Fd)) {
        close(Fd);
        Reply.Error = "the listener at " + SocketPath + " is another user's, not this user's shell";
        return Reply;
    }
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
    std::string Answer;
    EIo Outcome = SendAll(Fd, Command + '\n', Deadline);
    // A shell that refused the command may have said why before it hung up.
    const size_t MaxAnswer = AnswerLimit(Command);
    if (Outcome != EIo::TimedOut) Outcome = ReadAll(Fd, Answer, MaxAnswer, Deadline);
    close(Fd);
    if (Outcome == EIo::TimedOut || Outcome == EIo::TooLong) {
        Reply.Error = Outcome == EIo::TimedOut ? TimeOutError(Limit) : TooLongError(MaxAnswer);
        return Reply;
    }
    return ParseControlAnswer(Answer);
}

}  // namespace nuvaro
