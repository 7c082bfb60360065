#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace nuvaro::test {

// A TCP port on 127.0.0.1 that takes connections (into the kernel's backlog) and never answers:
// an endpoint or a proxy that hangs.
class TSilentPort {
public:
    TSilentPort() : Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Size = sizeof Address;
        if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&Address), Size) != 0 ||
            listen(Fd, 64) != 0 ||
            getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        BoundPort = ntohs(Address.sin_port);
    }
    ~TSilentPort() {
        if (Fd >= 0) close(Fd);
    }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;
    int Port() const { return BoundPort; }

private:
    int Fd;
    int BoundPort = 0;
};

}  // namespace nuvaro::test
