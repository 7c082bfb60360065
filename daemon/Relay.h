#pragma once

#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "daemon/ByteBuffer.h"
#include "daemon/DaemonLog.h"
#include "daemon/Traffic.h"

namespace nuvaro {

using TClock = std::chrono::steady_clock;

class TSession;

// What every connection of the daemon shares: the event loop, the log, the live sessions and
// the accounting period.
struct TDaemonContext {
    asio::io_context& Io;
    TDaemonLog& Log;
    std::chrono::milliseconds AcctInterval;
    std::unordered_set<TSession*> Sessions;
};

// A live connection, known to the daemon for its periodic tick and for shutdown.
class TSession {
public:
    explicit TSession(TDaemonContext& Context) : Ctx(Context) { Ctx.Sessions.insert(this); }
    virtual ~TSession() { Ctx.Sessions.erase(this); }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Called a few times per accounting period.
    virtual void OnTick(TClock::time_point Now) = 0;
    // Ends the connection at once, writing its accounting line.
    virtual void Stop() = 0;

protected:
    TDaemonContext& Ctx;
};

// A user's connection and the connection to its origin, with the accounting of what passes
// between them. The derived sessions decide what to relay; the raw two-way relay is here.
class TRelay : public TSession, public std::enable_shared_from_this<TRelay> {
public:
    void OnTick(TClock::time_point Now) override;
    void Stop() override { Close(); }

protected:
    TRelay(TDaemonContext& Context, asio::ip::tcp::socket UserSocket, std::string AccountLogin);

    using TConnectDone = std::function<void(std::error_code)>;
    // Resolves Host (unless it is an address) and connects Origin; Done runs unless the session
    // closed meanwhile. On success the origin's accounting starts.
    void ConnectOrigin(const std::string& Host, uint16_t Port, TConnectDone Done);
    // Closes the origin connection and writes its final accounting line.
    void EndOrigin();
    bool HasOrigin() const { return OriginOpen; }
    // Relays both ways, byte for byte, until both sides have closed. The bytes given go to the
    // origin first.
    void StartTunnel(std::string_view ToOrigin = {});
    // Closes everything; the session ends when its last handler has run.
    void Close();

    template <class TDerived>
    std::shared_ptr<TDerived> Self() {
        return std::static_pointer_cast<TDerived>(shared_from_this());
    }

    asio::ip::tcp::socket User;
    asio::ip::tcp::socket Origin;
    TTraffic Traffic;
    bool Closed = false;

private:
    struct TPipe {
        TByteBuffer Buffer;
        size_t Pending = 0;  // bytes in Buffer still to be written
        bool Ended = false;
    };

    void Report(bool Final);
    void PumpWrite(bool Outbound);
    void PumpRead(bool Outbound);

    asio::ip::tcp::resolver Resolver;
    std::string Login;
    std::string OriginHost;
    bool OriginOpen = false;
    bool Reported = false;
    TClock::time_point LastReport;
    TPipe Up;    // user to origin
    TPipe Down;  // origin to user
};

}  // namespace nuvaro
