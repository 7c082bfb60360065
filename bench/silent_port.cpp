// A TCP port on 127.0.0.1 that takes connections and never answers: an endpoint that hangs.
// Prints the port on the first line, then runs until it is ended by a signal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main() {
    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Size = sizeof Address;
    if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&Address), Size) != 0 ||
        listen(Fd, 64) != 0 || getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
        std::perror("silent_port");
        return 1;
    }
    std::printf("%d\n", ntohs(Address.sin_port));
    std::fflush(stdout);
    // Held open, never read: the peer waits for an answer that does not come.
    std::vector<int> Held;
    for (;;) {
        const int Peer = accept(Fd, nullptr, nullptr);
        if (Peer >= 0) Held.push_back(Peer);
    }
}
