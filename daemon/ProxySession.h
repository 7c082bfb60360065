#pragma once

#include <string>

#include "daemon/ByteBuffer.h"
#include "daemon/Relay.h"
#include "httpframing/BodyTracker.h"
#include "httpframing/HttpHead.h"

namespace nuvaro {

// One user connection to the HTTP proxy. Absolute-form requests go to their origin in origin
// form with the field block and body unchanged. When both ends allow it, the user's connection
// is kept for further requests, and so is the origin connection while they go to the same
// origin. CONNECT opens a tunnel.
class TProxySession final : public TRelay {
public:
    TProxySession(TDaemonContext& Context, asio::ip::tcp::socket UserSocket,
                  std::string AccountLogin);
    void Start();
    void OnTick(TClock::time_point Now) override;

private:
    enum class EPhase { Head, Connecting, Exchange, Tunnel, Replying };

    bool Live() const { return !Closed && Phase != EPhase::Replying; }

    void ReadHead();
    void OnHead(size_t HeadSize);
    void Connect();
    // The kept origin connection is the request's origin and has not been closed by it.
    bool CanReuseOrigin();
    void OnConnected();
    void StartExchange();
    void PumpRequest();
    void PumpResponse();
    void ProcessResponse();
    void WriteResponse(size_t Size);
    void AfterResponseWrite();
    void MaybeFinish();
    // Answers with a fixed error page and closes; only while nothing was sent to the user yet.
    void Reply(std::string_view Page);
    void Linger();
    void FailResponse();

    EPhase Phase = EPhase::Head;
    TClock::time_point HeadSince;
    TClock::time_point ReplySince;

    // Bytes from the user, [InBegin, InEnd) not yet handled.
    TByteBuffer In;
    size_t InBegin = 0;
    size_t InEnd = 0;
    // Bytes from the origin, [RespBegin, RespEnd) not yet handled.
    TByteBuffer Resp;
    size_t RespBegin = 0;
    size_t RespEnd = 0;

    TRequestHead Request;
    size_t HeadBegin = 0;  // where the request's head starts in In
    size_t HeadSize = 0;
    std::string OriginKey;  // host (lower case) and port of the open origin connection
    bool Reused = false;    // the request went out on a kept origin connection
    std::string RequestLine;
    TBodyTracker RequestBody;
    TBodyTracker ResponseBody;
    TResponseHead Response;
    bool ResponseHeadRead = false;
    bool ResponseStarted = false;  // something of the response went to the user
    bool RequestDone = false;
    bool ResponseDone = false;
};

}  // namespace nuvaro
