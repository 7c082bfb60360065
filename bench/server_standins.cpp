// Stand-ins of the service's servers for scripts/bench-servers, each on a loopback address of its
// own and all on one port, as the five servers share the first remote's port:
//   accept@ADDRESS  takes each connection and closes it once the peer has closed its side, as a
//                   server does with a connection on which nothing is sent;
//   refuse@ADDRESS  holds the address and port without listening: every connect is refused;
//   silent@ADDRESS  listens with a backlog that it fills itself: the kernel drops every further
//                   connect's first packet, so that connects neither complete nor fail.
//
//   server_standins KIND@ADDRESS ...
//
// Prints the port on the first line once every stand-in is ready, then runs until SIGTERM or
// SIGINT, after which it prints "accepted ADDRESS N" for each accepting stand-in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t Stop = 0;

void OnStop(int) {
    Stop = 1;
}

sockaddr_in AddressOf(const std::string& Address, int Port) {
    sockaddr_in Where{};
    Where.sin_family = AF_INET;
    Where.sin_port = htons(static_cast<uint16_t>(Port));
    if (inet_pton(AF_INET, Address.c_str(), &Where.sin_addr) != 1) Where.sin_family = AF_UNSPEC;
    return Where;
}

struct TStandIn {
    std::string Kind;
    std::string Address;
    int Fd = -1;
    long Accepted = 0;
};

// Binds the stand-in to Port (0: any); with Backlog >= 0 it listens too. The port bound, or 0.
int Bind(TStandIn& StandIn, int Port, int Backlog) {
    sockaddr_in Where = AddressOf(StandIn.Address, Port);
    socklen_t Size = sizeof Where;
    StandIn.Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Where.sin_family != AF_INET || StandIn.Fd < 0 ||
        bind(StandIn.Fd, reinterpret_cast<sockaddr*>(&Where), Size) != 0 ||
        (Backlog >= 0 && listen(StandIn.Fd, Backlog) != 0) ||
        getsockname(StandIn.Fd, reinterpret_cast<sockaddr*>(&Where), &Size) != 0)
        return 0;
    return ntohs(Where.sin_port);
}

// Connects to the silent stand-in until a connect is left hanging, then closes that one, so that
// its first packet's repeats do not go on: the backlog stays full of the connects that completed.
bool FillBacklog(const TStandIn& StandIn, int Port, std::vector<int>& Fillers) {
    const sockaddr_in Where = AddressOf(StandIn.Address, Port);
    for (int Try = 0; Try < 8; ++Try) {
        const int Client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (Client < 0) return false;
        if (connect(Client, reinterpret_cast<const sockaddr*>(&Where), sizeof Where) != 0 &&
            errno == EINPROGRESS) {
            pollfd Poll{Client, POLLOUT, 0};
            if (poll(&Poll, 1, 500) == 0) {
                close(Client);
                return true;
            }
        }
        Fillers.push_back(Client);
    }
    return false;
}

}  // namespace

int main(int Argc, char** Argv) {
    std::vector<TStandIn> StandIns;
    for (int I = 1; I < Argc; ++I) {
        const std::string Arg = Argv[I];
        const size_t At = Arg.find('@');
        const std::string Kind = Arg.substr(0, At);
        if (At == std::string::npos || (Kind != "accept" && Kind != "refuse" && Kind != "silent")) {
            std::fprintf(stderr, "usage: server_standins accept|refuse|silent@ADDRESS ...\n");
            return 2;
        }
        StandIns.push_back({Kind, Arg.substr(At + 1)});
    }
    if (StandIns.empty()) {
        std::fprintf(stderr, "usage: server_standins accept|refuse|silent@ADDRESS ...\n");
        return 2;
    }
    int Port = 0;
    std::vector<int> Fillers;
    for (TStandIn& StandIn : StandIns) {
        const int Backlog = StandIn.Kind == "accept" ? 64 : StandIn.Kind == "silent" ? 0 : -1;
        const int Bound = Bind(StandIn, Port, Backlog);
        if (Bound == 0) {
            std::perror(("server_standins: " + StandIn.Address).c_str());
            return 1;
        }
        Port = Bound;
        if (StandIn.Kind == "silent" && !FillBacklog(StandIn, Port, Fillers)) {
            std::fprintf(stderr, "server_standins: the backlog of %s did not fill\n",
                         StandIn.Address.c_str());
            return 1;
        }
    }
    struct sigaction Action {};
    Action.sa_handler = OnStop;
    sigaction(SIGTERM, &Action, nullptr);
    sigaction(SIGINT, &Action, nullptr);
    std::printf("%d\n", Port);
    std::fflush(stdout);

    // The accepting stand-ins' listeners, then the connections they took.
    std::vector<pollfd> Polled;
    std::vector<TStandIn*> Owners;
    for (TStandIn& StandIn : StandIns)
        if (StandIn.Kind == "accept") {
            Polled.push_back({StandIn.Fd, POLLIN, 0});
            Owners.push_back(&StandIn);
        }
    const size_t Listeners = Polled.size();
    while (!Stop) {
        if (poll(Polled.data(), Polled.size(), 200) <= 0) continue;
        for (size_t I = Listeners; I < Polled.size();) {
            char Block[512];
            if (Polled[I].revents != 0 && read(Polled[I].fd, Block, sizeof Block) <= 0) {
                close(Polled[I].fd);
                Polled.erase(Polled.begin() + static_cast<long>(I));
                continue;
            }
            ++I;
        }
        for (size_t I = 0; I < Listeners; ++I) {
            if ((Polled[I].revents & POLLIN) == 0) continue;
            for (int Client; (Client = accept4(Polled[I].fd, nullptr, nullptr,
                                               SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
                ++Owners[I]->Accepted;
                Polled.push_back({Client, POLLIN, 0});
            }
        }
    }
    for (const TStandIn& StandIn : StandIns)
        if (StandIn.Kind == "accept")
            std::printf("accepted %s %ld\n", StandIn.Address.c_str(), StandIn.Accepted);
    return 0;
}
