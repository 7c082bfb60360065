#pragma once

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "config/Config.h"
#include "daemon/Relay.h"

namespace nuvaro {

// The daemon's listeners and their sessions on one event loop.
class TDaemon {
public:
    TDaemon(asio::io_context& Io, TDaemonLog& Log, std::chrono::milliseconds AcctInterval);
    ~TDaemon();
    TDaemon(const TDaemon&) = delete;
    TDaemon& operator=(const TDaemon&) = delete;

    // One listener per local of the configuration: the HTTP proxy for internal service 0, a
    // relay for an external service; other services are only logged. False when a listener
    // cannot be opened (its port taken by another program, say), each reason logged: the daemon
    // then ends, so that whoever started it sees that it does not serve.
    bool Listen(const TConfig& Config);
    // Starts the periodic tick and the SIGTERM/SIGINT handling; the loop runs until shutdown.
    void Start();
    // Closes the listeners and every session, each writing its accounting line.
    void Shutdown();

private:
    struct TListener {
        explicit TListener(asio::io_context& Io) : Acceptor(Io), Retry(Io) {}
        asio::ip::tcp::acceptor Acceptor;
        asio::steady_timer Retry;
        bool IsProxy = true;
        std::string Login;
        std::string TargetHost;
        uint16_t TargetPort = 0;
    };

    bool OpenListener(const TRemoteParams& Remote, const TLocalParams& Local);
    void Accept(TListener& Listener);
    void Tick();
    void Problem(const std::string& Text);

    asio::io_context& Io;
    TDaemonContext Ctx;
    std::chrono::milliseconds TickPeriod;
    std::vector<std::unique_ptr<TListener>> Listeners;
    asio::steady_timer Timer;
    asio::signal_set Signals;
    bool Stopping = false;
};

}  // namespace nuvaro
