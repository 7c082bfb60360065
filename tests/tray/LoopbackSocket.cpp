/*
 * Plays servers on loopback addresses that let connects wait, refuse them or leave them hanging,
 * with no server program behind them. The constructor settles address and port. Filling the
 * backlog then parks the object's own client sockets in the queue, where they stay until the
 * destructor. The reader of /proc/net/tcp tells these from the tested program's connects by local
 * port. The last function turns a list of addresses into environment settings for the shell.
 */
#include "tray/LoopbackSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tray/ShellRun.h"

namespace nuvaro {

TLoopbackSocket::TLoopbackSocket(const std::string& Address, int Port, int Backlog)
    : Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_in Where = SocketAddress(Address, Port);
    socklen_t Size = sizeof Where;
    // getsockname writes the bound address back into Where, so a Port of 0 ends as the number the
    // kernel picked.
    if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&Where), Size) != 0 ||
        (Backlog >= 0 && listen(Fd, Backlog) != 0) ||
        getsockname(Fd, reinterpret_cast<sockaddr*>(&Where), &Size) != 0)
        throw std::runtime_error("cannot bind " + Address + ":" + std::to_string(Port));
    BoundPort = ntohs(Where.sin_port);
}

TLoopbackSocket::~TLoopbackSocket() {
    for (const int Client : Fillers) close(Client);
    if (Fd >= 0) close(Fd);
}

sockaddr_in TLoopbackSocket::SocketAddress(const std::string& Address, int Port) {
    sockaddr_in Where{};
    Where.sin_family = AF_INET;
    Where.sin_port = htons(static_cast<uint16_t>(Port));
    if (inet_pton(AF_INET, Address.c_str(), &Where.sin_addr) != 1)
        throw std::runtime_error("not an address: " + Address);
    return Where;
}

int TLoopbackSocket::TakeWaiting() {
    int Taken = 0;
    // The listener is non-blocking, so accept4 fails once the queue is empty and ends the loop
    // instead of waiting for another client.
    for (int Client; (Client = accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++Taken)
        close(Client);
    return Taken;
}

std::set<int> TLoopbackSocket::HangingConnects() const {
    std::set<int> Own;
    for (const int Client : Fillers) {
        sockaddr_in Local{};
        socklen_t Size = sizeof Local;
        if (getsockname(Client, reinterpret_cast<sockaddr*>(&Local), &Size) == 0)
            Own.insert(ntohs(Local.sin_port));
    }
    sockaddr_in Where{};
    socklen_t Size = sizeof Where;
    getsockname(Fd, reinterpret_cast<sockaddr*>(&Where), &Size);
    char Remote[32];
    std::snprintf(Remote, sizeof Remote, "%08X:%04X", Where.sin_addr.s_addr, BoundPort);
    // Lines of "sl local rem st ...", addresses as hex words of the host's order.
    std::set<int> Ports;
    std::ifstream Table("/proc/net/tcp");
    std::string Line;
    std::getline(Table, Line);
    while (std::getline(Table, Line)) {
        std::istringstream Fields(Line);
        std::string Slot, LocalAddress, RemoteAddress, State;
        Fields >> Slot >> LocalAddress >> RemoteAddress >> State;
        const int Port = std::stoi(LocalAddress.substr(LocalAddress.find(':') + 1), nullptr, 16);
        // State 02 is SYN_SENT: the connect has sent its first packet and has no answer yet.
        if (RemoteAddress == Remote && State == "02" && Own.count(Port) == 0) Ports.insert(Port);
    }
    return Ports;
}

bool TLoopbackSocket::FillBacklog(const std::string& Address) {
    const sockaddr_in Where = SocketAddress(Address, BoundPort);
    for (int Try = 0; Try < 8; ++Try) {
        const int Client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (Client < 0) return false;
        Fillers.push_back(Client);
        if (connect(Client, reinterpret_cast<const sockaddr*>(&Where), sizeof Where) == 0) continue;
        pollfd Poll{Client, POLLOUT, 0};
        // A non-blocking connect becomes ready when it completes or fails, so 500 ms of silence
        // means it hangs.
        if (poll(&Poll, 1, 500) == 0) return true;
    }
    return false;
}

TEnv TStandIns::Env() const {
    const char* Names[5] = {"NUVARO_SERVER_EU", "NUVARO_SERVER_RU_M10", "NUVARO_SERVER_RU_M9",
                            "NUVARO_SERVER_UA", "NUVARO_SERVER_USA"};
    TEnv Result;
    // Addresses must hold at least five entries, since each index is read without a check.
    for (size_t I = 0; I < 5; ++I)
        Result[Names[I]] = Addresses[I].empty() ? kServerAddresses[I] : Addresses[I];
    return Result;
}

}  // namespace nuvaro
