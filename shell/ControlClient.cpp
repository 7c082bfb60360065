/*
 * Sends one command line over a Unix stream socket and parses the answer: a status line, then the
 * payload. Each failure ends in the returned reply, whose Connected flag tells a missing
 * connection from a failed command.
 */
#include "shell/ControlClient.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nuvaro {

namespace {

// A stream may accept only part of the bytes, so the rest is offered again from Done.
bool WriteAll(int Fd, const std::string& Bytes) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;
        Done += static_cast<size_t>(N);
    }
    return true;
}

std::string ReadAll(int Fd) {
    std::string Bytes;
    char Block[4096];
    for (;;) {
        const ssize_t N = read(Fd, Block, sizeof Block);
        if (N < 0 && errno == EINTR) continue;
        // End of stream and a read error both end the answer with what has arrived so far.
        if (N <= 0) return Bytes;
        Bytes.append(Block, static_cast<size_t>(N));
    }
}

}  // namespace

TControlReply SendControlCommand(const std::string& SocketPath, const std::string& Command) {
    TControlReply Reply;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the terminating zero needs the last byte.
    if (SocketPath.size() >= sizeof Address.sun_path) return Reply;
    std::memcpy(Address.sun_path, SocketPath.c_str(), SocketPath.size() + 1);

    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return Reply;
    if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        close(Fd);
        return Reply;
    }
    Reply.Connected = true;
    const bool Sent = WriteAll(Fd, Command + '\n');
    const std::string Answer = Sent ? ReadAll(Fd) : std::string();
    close(Fd);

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
        // "error busy" becomes "busy"; a status line without that prefix is reported whole.
        Reply.Error = Head.rfind("error ", 0) == 0 ? Head.substr(6) : Head;
    }
    return Reply;
}

}  // namespace nuvaro
