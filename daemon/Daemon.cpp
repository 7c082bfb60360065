/*
 * Opens listening sockets for the configured locals and turns accepted connections into proxy or
 * relay sessions. Listen comes first and queues an accept on each listener it opens; Start then
 * arms the tick timer and the signal wait, and the handlers run once the event loop does. Ctx
 * carries the loop, the log and the sessions that Tick and Shutdown walk. Handlers capture this,
 * so the daemon must outlive every run of the loop. Shutdown sets Stopping, which keeps handlers
 * already queued from arming new work.
 */
#include "daemon/Daemon.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <set>

#include "daemon/ProxySession.h"
#include "daemon/TcpRelay.h"

namespace nuvaro {

using namespace std::chrono_literals;

TDaemon::TDaemon(asio::io_context& IoContext, TDaemonLog& Log,
                 std::chrono::milliseconds AcctInterval)
    : Io(IoContext),
      Ctx{IoContext, Log, AcctInterval, {}},
      // Ticks often enough that no line comes later than the period; the check in each session
      // allows for one tick of delay.
      TickPeriod(std::clamp<std::chrono::milliseconds>(AcctInterval / 10, 10ms, 1000ms)),
      Timer(IoContext),
      Signals(IoContext, SIGTERM, SIGINT) {
    // Sessions get the interval less one tick: 60 s gives a 1 s tick and 59 s here, 50 ms gives a
    // 10 ms tick and 40 ms. An interval no longer than the tick is replaced by the tick, so the
    // value stays positive. This is done in the body because Ctx is declared, and so initialised,
    // before TickPeriod.
    Ctx.AcctInterval = AcctInterval > TickPeriod ? AcctInterval - TickPeriod : TickPeriod;
}

TDaemon::~TDaemon() = default;

bool TDaemon::Listen(const TConfig& Config) {
    // A local named by several remotes of the same name is one listener.
    std::set<const TLocalParams*> Seen;
    bool AllOpen = true;
    for (const auto& Remote : Config.Remotes) {
        for (const auto& Local : Remote->Locals) {
            // OpenListener stands left of && so that it still runs after an earlier failure, and
            // every bad local gets reported in one start.
            if (Seen.insert(Local.get()).second) AllOpen = OpenListener(*Remote, *Local) && AllOpen;
        }
    }
    return AllOpen;
}

void TDaemon::Problem(const std::string& Text) {
    Ctx.Log.Line(Text);
    std::cerr << "nuvaro_daemon: " << Text << '\n';
}

bool TDaemon::OpenListener(const TRemoteParams& Remote, const TLocalParams& Local) {
    const std::string Where = Local.Host + ":" + std::to_string(Local.Port);
    // An unsupported internal service counts as success, so it does not keep the daemon from
    // starting.
    if (!Local.IsExternal && Local.ServiceInt != 0) {
        Ctx.Log.Line("service " + std::to_string(Local.ServiceInt) + " on " + Where +
                     " is not provided");
        return true;
    }
    // Checked before the casts to uint16_t below, which would silently wrap 65616 to 80. Port 0
    // passes for the listener itself, and the system then picks a free port.
    if (Local.Port < 0 || Local.Port > 65535 ||
        (Local.IsExternal && (Local.ExtPort <= 0 || Local.ExtPort > 65535))) {
        Problem("cannot listen on " + Where + ": port out of range");
        return false;
    }
    std::error_code Error;
    asio::ip::tcp::endpoint Endpoint;
    if (Local.Host.empty()) {
        // No address given: only this machine may use the listener.
        Endpoint = {asio::ip::address_v4::loopback(), static_cast<uint16_t>(Local.Port)};
    } else if (const auto Address = asio::ip::make_address(Local.Host, Error); !Error) {
        Endpoint = {Address, static_cast<uint16_t>(Local.Port)};
    } else {
        asio::ip::tcp::resolver Resolver(Io);
        // This lookup blocks, so it belongs before the loop starts. Only the first address found
        // is used.
        const auto Results = Resolver.resolve(Local.Host, std::to_string(Local.Port), Error);
        if (Error || Results.empty()) {
            Problem("cannot listen on " + Where + ": " + Error.message());
            return false;
        }
        Endpoint = *Results.begin();
    }

    auto Listener = std::make_unique<TListener>(Io);
    auto& Acceptor = Listener->Acceptor;
    Acceptor.open(Endpoint.protocol(), Error);
    // Lets a restarted daemon bind while connections of the previous run are still in TIME_WAIT.
    // Each step runs only if the one before succeeded, so Error keeps the first failure.
    if (!Error) Acceptor.set_option(asio::socket_base::reuse_address(true), Error);
    if (!Error) Acceptor.bind(Endpoint, Error);
    if (!Error) Acceptor.listen(asio::socket_base::max_listen_connections, Error);
    if (Error) {
        Problem("cannot listen on " + Where + ": " + Error.message());
        return false;
    }
    Listener->IsProxy = !Local.IsExternal;
    Listener->Login = Remote.Login;
    Listener->TargetHost = Local.ExtHost;
    Listener->TargetPort = static_cast<uint16_t>(Local.ExtPort);
    Ctx.Log.Line(Listener->IsProxy ? "HTTP proxy on " + Where
                                   : "relay on " + Where + " to " + Local.ExtHost + ":" +
                                         std::to_string(Local.ExtPort));
    // The pending accept keeps a reference to the TListener. Moving the unique_ptr into the
    // vector, or growing the vector, leaves the object itself in place.
    Accept(*Listener);
    Listeners.push_back(std::move(Listener));
    return true;
}

void TDaemon::Accept(TListener& Listener) {
    Listener.Acceptor.async_accept(
        [this, &Listener](std::error_code Error, asio::ip::tcp::socket Socket) {
            // Closing the acceptor completes the wait with operation_aborted; Stopping also
            // catches an accept that had succeeded before the close.
            if (Stopping || Error == asio::error::operation_aborted) return;
            if (Error) {
                // Out of descriptors and the like: try again a little later instead of spinning.
                Listener.Retry.expires_after(100ms);
                Listener.Retry.async_wait([this, &Listener](std::error_code WaitError) {
                    if (!WaitError && !Stopping) Accept(Listener);
                });
                return;
            }
            std::error_code Ignored;
            Socket.set_option(asio::ip::tcp::no_delay(true), Ignored);
            if (Listener.IsProxy) {
                std::make_shared<TProxySession>(Ctx, std::move(Socket), Listener.Login)->Start();
            } else {
                std::make_shared<TTcpRelay>(Ctx, std::move(Socket), Listener.Login,
                                            Listener.TargetHost, Listener.TargetPort)
                    ->Start();
            }
            // One accept is pending at a time, so the next is queued only after this connection
            // has been handed over.
            Accept(Listener);
        });
}

void TDaemon::Start() {
    Tick();
    Signals.async_wait([this](std::error_code Error, int) {
        if (!Error) Shutdown();
    });
}

void TDaemon::Tick() {
    Timer.expires_after(TickPeriod);
    Timer.async_wait([this](std::error_code Error) {
        if (Error || Stopping) return;
        const auto Now = TClock::now();
        // A tick may close sessions; they leave the set only once their last handler has run,
        // but walk a copy all the same.
        const std::vector<TSession*> Sessions(Ctx.Sessions.begin(), Ctx.Sessions.end());
        for (auto* Session : Sessions) Session->OnTick(Now);
        // Rearmed after the sessions are done, so a slow pass delays the next tick and passes
        // never overlap.
        Tick();
    });
}

void TDaemon::Shutdown() {
    if (Stopping) return;
    Stopping = true;
    std::error_code Ignored;
    for (auto& Listener : Listeners) {
        Listener->Acceptor.close(Ignored);
        Listener->Retry.cancel();
    }
    // With the timer and the signal wait cancelled, the loop runs out of work and returns once the
    // sessions' handlers have finished.
    Timer.cancel();
    Signals.cancel(Ignored);
    const std::vector<TSession*> Sessions(Ctx.Sessions.begin(), Ctx.Sessions.end());
    for (auto* Session : Sessions) Session->Stop();
    Ctx.Log.Line("stopped");
}

}  // namespace nuvaro
