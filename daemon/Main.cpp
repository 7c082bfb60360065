// nuvaro_daemon: the stand-in accelerator daemon. Reads ./nuvaro.conf, serves the HTTP proxy and
// the relays its locals describe, and appends accounting lines to its log.

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "config/Config.h"
#include "daemon/Daemon.h"

namespace {

// NUVARO_ACCT_INTERVAL_MS shortens the period of the accounting lines of long connections.
std::chrono::milliseconds AcctInterval() {
    const char* Text = std::getenv("NUVARO_ACCT_INTERVAL_MS");
    long Value = 0;
    if (Text != nullptr) {
        const auto [End, Error] = std::from_chars(Text, Text + std::strlen(Text), Value);
        if (Error == std::errc() && *End == '\0' && Value > 0)
            return std::chrono::milliseconds(Value);
    }
    return std::chrono::seconds(60);
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);

    nuvaro::TConfig Config;
    try {
        Config.LoadFromFile("./nuvaro.conf");
    } catch (const std::exception& Error) {
        std::cerr << Error.what() << '\n';
        return 1;
    }

    const std::string LogPath = Config.Server.Log.empty() ? "client.log" : Config.Server.Log;
    std::unique_ptr<nuvaro::TDaemonLog> Log;
    try {
        Log = std::make_unique<nuvaro::TDaemonLog>(LogPath);
    } catch (const std::exception& Error) {
        std::cerr << "nuvaro_daemon: " << Error.what() << '\n';
        return 1;
    }

    asio::io_context Io(1);
    nuvaro::TDaemon Daemon(Io, *Log, AcctInterval());
    // The reasons are in the log and on standard error already.
    if (!Daemon.Listen(Config)) return 1;
    Daemon.Start();
    // A failure inside one connection's handler ends that connection, never the daemon.
    for (;;) {
        try {
            Io.run();
            break;
        } catch (const std::exception& Error) {
            Log->Line(std::string("error: ") + Error.what());
        }
    }
    return 0;
}
