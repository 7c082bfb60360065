/*
 * Peeks at one byte without consuming it; waiting data gives 1 and a closed peer 0, neither idle.
 */
#include <sys/socket.h>

#include <cerrno>

#include "daemon/SocketPeek.h"

namespace nuvaro {

bool IsIdle(asio::ip::tcp::socket& Socket) {
    char Byte;
    const ssize_t Peeked = ::recv(Socket.native_handle(), &Byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return Peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace nuvaro
