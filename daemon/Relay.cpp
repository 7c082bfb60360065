/*
 * Connects a user's socket to an origin, relays between them and accounts for the traffic. In the
 * raw tunnel each direction alternates one read with one write over its own buffer, so PumpRead
 * and PumpWrite call each other until end of file, an error or Close. Connecting resets the shared
 * counters, tunnel writes add to them, and ticks and EndOrigin turn them into log lines. Handlers
 * hold a shared pointer to the session and return early once Closed is set.
 */
#include "daemon/Relay.h"

#include <algorithm>

namespace nuvaro {

namespace {

constexpr size_t TunnelBufferSize = 32 * 1024;

}  // namespace

TRelay::TRelay(TDaemonContext& Context, asio::ip::tcp::socket UserSocket, std::string AccountLogin)
    : TSession(Context),
      User(std::move(UserSocket)),
      Origin(Context.Io),
      Resolver(Context.Io),
      Login(std::move(AccountLogin)) {}

void TRelay::ConnectOrigin(const std::string& Host, uint16_t Port, TConnectDone Done) {
    auto Me = shared_from_this();
    auto Connected = [Me, Host, Done = std::move(Done)](std::error_code Error) {
        // After Close, Done is not called, so a derived session does not resume on closed sockets.
        if (Me->Closed) return;
        if (!Error) {
            std::error_code Ignored;
            Me->Origin.set_option(asio::ip::tcp::no_delay(true), Ignored);
            Me->OriginHost = Host;
            Me->OriginOpen = true;
            // A session may connect to several origins in turn, so the flag, the counts and the
            // period start afresh for each.
            Me->Reported = false;
            Me->Traffic.Reset();
            Me->LastReport = TClock::now();
        }
        Done(Error);
    };
    std::error_code Error;
    const auto Address = asio::ip::make_address(Host, Error);
    if (!Error) {
        Origin.async_connect({Address, Port}, std::move(Connected));
        return;
    }
    Resolver.async_resolve(
        Host, std::to_string(Port),
        [Me, Connected = std::move(Connected)](std::error_code ResolveError,
                                               asio::ip::tcp::resolver::results_type Results) {
            if (Me->Closed) return;
            if (ResolveError) {
                Connected(ResolveError);
                return;
            }
            asio::async_connect(
                Me->Origin, Results,
                [Connected](std::error_code ConnectError, const asio::ip::tcp::endpoint&) {
                    Connected(ConnectError);
                });
        });
}

void TRelay::Report(bool Final) {
    // Taking the delta also moves the baseline, so bytes in one line are not counted again in the
    // next.
    const TTrafficCounts Delta = Traffic.TakeDelta(Final);
    // A periodic line only when something moved; every origin connection gets at least its
    // final line.
    if (IsEmpty(Delta) && (!Final || Reported)) return;
    Ctx.Log.Acct(Login, OriginHost, Delta);
    Reported = true;
    LastReport = TClock::now();
}

void TRelay::OnTick(TClock::time_point Now) {
    // LastReport starts at the connect time, so the first periodic line comes at least one full
    // period later.
    if (OriginOpen && Traffic.HasNew() && Now - LastReport >= Ctx.AcctInterval) Report(false);
}

void TRelay::EndOrigin() {
    if (OriginOpen) {
        // Cleared first so that a second call, such as the one from Close, writes no second final
        // line. An origin still connecting gets no line, but its socket is closed below.
        OriginOpen = false;
        Report(true);
    }
    std::error_code Ignored;
    Origin.close(Ignored);
}

void TRelay::Close() {
    if (Closed) return;
    // Set before anything is closed, so handlers cancelled by the closing see it and return.
    Closed = true;
    EndOrigin();
    Resolver.cancel();
    std::error_code Ignored;
    User.close(Ignored);
}

void TRelay::StartTunnel(std::string_view ToOrigin) {
    // The initial bytes may exceed a normal read: 40,000 of them get a 40,000-byte buffer, while
    // 100 get 32,768.
    Up.Buffer.Resize(std::max(ToOrigin.size(), TunnelBufferSize));
    std::copy(ToOrigin.begin(), ToOrigin.end(), Up.Buffer.Data());
    Up.Pending = ToOrigin.size();
    Down.Buffer.Resize(TunnelBufferSize);
    // The buffer still holds the initial bytes, so reading from the user must wait until the
    // write's handler starts it.
    if (Up.Pending > 0) {
        PumpWrite(true);
    } else {
        PumpRead(true);
    }
    PumpRead(false);
}

void TRelay::PumpRead(bool Outbound) {
    auto& From = Outbound ? User : Origin;
    auto& Buffer = (Outbound ? Up : Down).Buffer;
    From.async_read_some(asio::buffer(Buffer.Data(), Buffer.Size()), [Me = shared_from_this(),
                                                                      Outbound](
                                                                         std::error_code Error,
                                                                         size_t Size) {
        if (Me->Closed) return;
        auto& Pipe = Outbound ? Me->Up : Me->Down;
        if (Error == asio::error::eof) {
            // Pass the half-close on; the other direction may still be carrying data.
            Pipe.Ended = true;
            // A read starts only after the previous write has completed, so everything received
            // before the end has already been passed on.
            std::error_code Ignored;
            (Outbound ? Me->Origin : Me->User).shutdown(asio::socket_base::shutdown_send, Ignored);
            if (Me->Up.Ended && Me->Down.Ended) Me->Close();
            return;
        }
        if (Error) {
            Me->Close();
            return;
        }
        Pipe.Pending = Size;
        Me->PumpWrite(Outbound);
    });
}

void TRelay::PumpWrite(bool Outbound) {
    auto& To = Outbound ? Origin : User;
    auto& Pipe = Outbound ? Up : Down;
    asio::async_write(To, asio::buffer(Pipe.Buffer.Data(), Pipe.Pending),
                      [Me = shared_from_this(), Outbound](std::error_code Error, size_t) {
                          if (Me->Closed) return;
                          if (Error) {
                              Me->Close();
                              return;
                          }
                          auto& Written = Outbound ? Me->Up : Me->Down;
                          // async_write succeeds only when all Pending bytes are sent, so the
                          // whole amount counts; a failed write adds nothing.
                          if (Outbound) {
                              Me->Traffic.AddOut(Written.Buffer.Data(), Written.Pending);
                          } else {
                              Me->Traffic.AddIn(Written.Buffer.Data(), Written.Pending);
                          }
                          Written.Pending = 0;
                          Me->PumpRead(Outbound);
                      });
}

}  // namespace nuvaro
