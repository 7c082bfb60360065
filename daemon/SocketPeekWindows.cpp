#include <winsock2.h>

#include "daemon/SocketPeek.h"

namespace nuvaro {

// Readable means data or the peer's end; Windows has no non-blocking peek for one call, so the
// question goes to select() with no wait.
bool IsIdle(asio::ip::tcp::socket& Socket) {
    fd_set Readable;
    FD_ZERO(&Readable);
    FD_SET(Socket.native_handle(), &Readable);
    timeval NoWait{0, 0};
    return ::select(0, &Readable, nullptr, nullptr, &NoWait) == 0;
}

}  // namespace nuvaro
