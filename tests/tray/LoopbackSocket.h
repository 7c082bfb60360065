#pragma once

#include <netinet/in.h>

#include <set>
#include <string>
#include <vector>

#include "tray/Process.h"

namespace nuvaro {

// A stand-in server: a TCP socket bound to Address:Port (0: any port) of the loopback, listening
// with Backlog unless it is below 0: then it only holds the address and port, and every connect
// there is refused. The listener never accepts by itself: the connects wait in its backlog.
class TLoopbackSocket {
public:
    TLoopbackSocket(const std::string& Address, int Port, int Backlog);
    ~TLoopbackSocket();
    TLoopbackSocket(const TLoopbackSocket&) = delete;
    TLoopbackSocket& operator=(const TLoopbackSocket&) = delete;

    int Port() const { return BoundPort; }

    static sockaddr_in SocketAddress(const std::string& Address, int Port);

    // Takes every connection that waits: how many there were.
    int TakeWaiting();

    // The local ports of the connects to this listener that hang, other than its own fillers'.
    std::set<int> HangingConnects() const;

    // Connects to the listener until a connect is left hanging: its backlog is full, and the
    // kernel drops every further connect's first packet, so that connects neither complete nor
    // fail. False when none was left hanging.
    bool FillBacklog(const std::string& Address);

private:
    int Fd;
    int BoundPort = 0;
    std::vector<int> Fillers;
};

// The five stand-ins, each on the port the configuration names, in menu order; an empty address
// is the documentation one the tray tests give the shell by default.
struct TStandIns {
    std::vector<std::string> Addresses;
    // The settings that give the shell these addresses.
    TEnv Env() const;
};

}  // namespace nuvaro
