/*
 * Serves one user connection as an HTTP proxy, one request after another. ReadHead collects a head
 * in In, OnHead picks the kept origin connection or a new one, and StartExchange sends the request
 * on. PumpRequest and PumpResponse then run side by side and meet in MaybeFinish, which returns to
 * ReadHead or closes. CONNECT leaves this cycle for a tunnel, and errors leave it through Reply
 * and Linger. In and Resp hold unhandled bytes between their Begin and End offsets and must not
 * move while an asynchronous operation uses them.
 */
#include "daemon/ProxySession.h"

#include <array>
#include <cctype>
#include <cstring>

#include "daemon/SocketPeek.h"

namespace nuvaro {

namespace {

// The starting size; MakeRoom doubles it to 32 and then 64 KiB for large heads.
constexpr size_t BufferSize = 16 * 1024;
// A user who opens a connection, or keeps one open between requests, without sending a request.
constexpr auto HeadTimeout = std::chrono::seconds(60);
// How long an error answer waits for the user to close before the connection is dropped.
constexpr auto LingerTimeout = std::chrono::seconds(5);

// Content-Length must match the body text, line feed included: 11 characters and the LF make 12.
constexpr std::string_view BadRequestPage =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n"
    "Connection: close\r\n\r\nBad Request\n";
constexpr std::string_view BadGatewayPage =
    "HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n"
    "Connection: close\r\n\r\nBad Gateway\n";
constexpr std::string_view Established = "HTTP/1.1 200 Connection established\r\n\r\n";

// Moves the unhandled bytes to the front and makes room for more, up to the head limit.
void MakeRoom(TByteBuffer& Buffer, size_t& Begin, size_t& End) {
    // memmove, because the old and new places may overlap.
    if (Begin > 0) {
        std::memmove(Buffer.Data(), Buffer.Data() + Begin, End - Begin);
        End -= Begin;
        Begin = 0;
    }
    // Callers refuse MaxHeadSize unhandled bytes beforehand, so there is free space after this,
    // and the next read never gets an empty buffer.
    if (End == Buffer.Size()) Buffer.Resize(std::min(Buffer.Size() * 2, MaxHeadSize));
}

// Names an origin connection: host in lower case and port.
std::string KeyOf(const TRequestHead& Request) {
    // The key lets a request for "Host:80" reuse a connection opened for "host:80".
    std::string Key = Request.Host;
    for (char& C : Key) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return Key + ":" + std::to_string(Request.Port);
}

}  // namespace

TProxySession::TProxySession(TDaemonContext& Context, asio::ip::tcp::socket UserSocket,
                             std::string AccountLogin)
    : TRelay(Context, std::move(UserSocket), std::move(AccountLogin)),
      In(BufferSize),
      Resp(BufferSize) {}

void TProxySession::Start() {
    HeadSince = TClock::now();
    ReadHead();
}

// Enforces the session's two time limits. Once one has closed the session, the base class is not
// called for this tick.
void TProxySession::OnTick(TClock::time_point Now) {
    if ((Phase == EPhase::Head && Now - HeadSince >= HeadTimeout) ||
        (Phase == EPhase::Replying && Now - ReplySince >= LingerTimeout)) {
        Close();
        return;
    }
    TRelay::OnTick(Now);
}

// Looks at the buffered bytes before reading, so a request sent right behind the previous one is
// handled without waiting for the socket.
void TProxySession::ReadHead() {
    Phase = EPhase::Head;
    // Empty lines before a request are allowed and skipped.
    while (InEnd - InBegin >= 2 && In.Data()[InBegin] == '\r' && In.Data()[InBegin + 1] == '\n')
        InBegin += 2;
    const std::string_view Data(In.Data() + InBegin, InEnd - InBegin);
    if (const size_t Size = FindHeadEnd(Data); Size > 0) {
        OnHead(Size);
        return;
    }
    if (Data.size() >= MaxHeadSize) {
        Reply(BadRequestPage);
        return;
    }
    MakeRoom(In, InBegin, InEnd);
    User.async_read_some(asio::buffer(In.Data() + InEnd, In.Size() - InEnd),
                         [Me = Self<TProxySession>()](std::error_code Error, size_t Size) {
                             if (!Me->Live()) return;
                             if (Error) {
                                 // An end of file here is how a user normally leaves between
                                 // requests, so no answer is sent.
                                 Me->Close();
                                 return;
                             }
                             Me->InEnd += Size;
                             Me->ReadHead();
                         });
}

void TProxySession::OnHead(size_t Size) {
    auto Parsed = ParseRequestHead(std::string_view(In.Data() + InBegin, Size));
    if (!Parsed) {
        Reply(BadRequestPage);
        return;
    }
    Request = std::move(*Parsed);
    // Kept so that FailResponse can go back to this head and send it again.
    HeadBegin = InBegin;
    HeadSize = Size;
    if (CanReuseOrigin()) {
        Reused = true;
        StartExchange();
        return;
    }
    // A session has one origin connection at a time, so the old one ends before the next is
    // opened.
    EndOrigin();
    Connect();
}

bool TProxySession::CanReuseOrigin() {
    // The comparisons come first, so the socket is examined only when the connection is for the
    // right origin.
    if (!HasOrigin() || Request.IsConnect || KeyOf(Request) != OriginKey) return false;
    // An origin that closed its end meanwhile shows an end of file; one that sent anything
    // unasked is not trusted with another request either.
    return IsIdle(Origin);
}

void TProxySession::Connect() {
    Phase = EPhase::Connecting;
    // Cleared so that a failure on the new connection is reported to the user instead of being
    // retried again.
    Reused = false;
    ConnectOrigin(Request.Host, Request.Port, [Me = Self<TProxySession>()](std::error_code Error) {
        if (!Me->Live()) return;
        if (Error) {
            Me->Reply(BadGatewayPage);
            return;
        }
        Me->OriginKey = KeyOf(Me->Request);
        Me->OnConnected();
    });
}

void TProxySession::OnConnected() {
    if (!Request.IsConnect) {
        StartExchange();
        return;
    }
    Phase = EPhase::Tunnel;
    // Bytes the user sent behind the CONNECT head belong to the tunnel.
    std::string Early(In.Data() + InBegin + HeadSize, In.Data() + InEnd);
    // The tunnel starts only after this write completes; otherwise origin bytes could reach the
    // user ahead of the 200 line.
    asio::async_write(User, asio::buffer(Established.data(), Established.size()),
                      [Me = Self<TProxySession>(), Early = std::move(Early)](std::error_code Error,
                                                                             size_t) mutable {
                          if (Me->Closed) return;
                          if (Error) {
                              Me->Close();
                              return;
                          }
                          Me->In.Resize(0);
                          Me->Resp.Resize(0);
                          Me->StartTunnel(Early);
                      });
}

void TProxySession::StartExchange() {
    Phase = EPhase::Exchange;
    // RequestLine is a member because the write below refers to its bytes until it completes.
    RequestLine = Request.Method;
    RequestLine += ' ';
    RequestLine += Request.OriginForm;
    RequestLine += Request.Minor == 1 ? " HTTP/1.1\r\n" : " HTTP/1.0\r\n";
    // Points into In and is taken before InBegin moves on to the body. In must stay untouched
    // until the write is done, which is why PumpRequest starts in its handler.
    const char* Fields = In.Data() + InBegin + Request.FieldsBegin;
    const size_t FieldsSize = HeadSize - Request.FieldsBegin;
    InBegin += HeadSize;
    RequestBody.Start(Request.Body);
    ResponseHeadRead = false;
    ResponseStarted = false;
    RequestDone = false;
    ResponseDone = false;
    RespBegin = 0;
    RespEnd = 0;
    const std::array<asio::const_buffer, 2> Head{asio::buffer(RequestLine),
                                                 asio::buffer(Fields, FieldsSize)};
    asio::async_write(
        Origin, Head,
        [Me = Self<TProxySession>(), Fields, FieldsSize](std::error_code Error, size_t) {
            if (!Me->Live()) return;
            if (Error) {
                Me->FailResponse();
                return;
            }
            // Traffic is counted after a write has succeeded, so bytes of a failed write are left
            // out.
            Me->Traffic.AddOut(Me->RequestLine.data(), Me->RequestLine.size());
            Me->Traffic.AddOut(Fields, FieldsSize);
            Me->PumpRequest();
            // Reading the answer does not wait for the request body, since an origin may answer
            // early.
            Me->PumpResponse();
        });
}

void TProxySession::PumpRequest() {
    // Done turns true as soon as Consume has seen the last byte; RequestDone is set only here,
    // after that byte has been written. Without a body this holds at the first call.
    if (RequestBody.Done()) {
        RequestDone = true;
        MaybeFinish();
        return;
    }
    if (InEnd > InBegin) {
        // Consume returns how many of the bytes belong to this body. The rest stay in In as the
        // start of the next request.
        const size_t Size = RequestBody.Consume(In.Data() + InBegin, InEnd - InBegin);
        if (RequestBody.Failed()) {
            // Once response bytes have gone out, an error page would land in the middle of that
            // response, so closing is all that is left.
            if (ResponseStarted) {
                Close();
            } else {
                Reply(BadRequestPage);
            }
            return;
        }
        asio::async_write(Origin, asio::buffer(In.Data() + InBegin, Size),
                          [Me = Self<TProxySession>(), Size](std::error_code Error, size_t) {
                              if (!Me->Live()) return;
                              if (Error) {
                                  Me->FailResponse();
                                  return;
                              }
                              Me->Traffic.AddOut(Me->In.Data() + Me->InBegin, Size);
                              Me->InBegin += Size;
                              Me->PumpRequest();
                          });
        return;
    }
    // Everything read has been sent, so In is filled from the front again. This overwrites the
    // head at HeadBegin, so a request with a body cannot be replayed.
    InBegin = 0;
    InEnd = 0;
    User.async_read_some(asio::buffer(In.Data(), In.Size()),
                         [Me = Self<TProxySession>()](std::error_code Error, size_t Size) {
                             if (!Me->Live()) return;
                             if (Error) {
                                 Me->Close();
                                 return;
                             }
                             Me->InEnd = Size;
                             Me->PumpRequest();
                         });
}

void TProxySession::PumpResponse() {
    Origin.async_read_some(asio::buffer(Resp.Data() + RespEnd, Resp.Size() - RespEnd),
                           [Me = Self<TProxySession>()](std::error_code Error, size_t Size) {
                               if (!Me->Live()) return;
                               // An end of file is a normal finish only for a body that runs until
                               // close; anywhere else the response was cut short.
                               if (Error == asio::error::eof && Me->ResponseHeadRead &&
                                   Me->Response.Body.Kind == EBodyKind::UntilClose) {
                                   Me->ResponseDone = true;
                                   Me->MaybeFinish();
                                   return;
                               }
                               if (Error) {
                                   Me->FailResponse();
                                   return;
                               }
                               Me->RespEnd += Size;
                               Me->ProcessResponse();
                           });
}

void TProxySession::ProcessResponse() {
    if (ResponseHeadRead) {
        // The next read from the origin waits until the user has taken everything, so a slow user
        // slows the origin down and Resp does not grow with the body.
        if (RespBegin == RespEnd) {
            RespBegin = 0;
            RespEnd = 0;
            PumpResponse();
            return;
        }
        const size_t Size = ResponseBody.Consume(Resp.Data() + RespBegin, RespEnd - RespBegin);
        if (ResponseBody.Failed()) {
            Close();
            return;
        }
        WriteResponse(Size);
        return;
    }
    const std::string_view Data(Resp.Data() + RespBegin, RespEnd - RespBegin);
    const size_t Size = FindHeadEnd(Data);
    if (Size == 0) {
        if (Data.size() >= MaxHeadSize) {
            FailResponse();
            return;
        }
        MakeRoom(Resp, RespBegin, RespEnd);
        PumpResponse();
        return;
    }
    // An answer to HEAD may announce a length, but no body follows it.
    const auto Parsed = ParseResponseHead(Data.substr(0, Size), Request.Method == "HEAD");
    // Protocol switches are not relayed in absolute form; clients tunnel them with CONNECT.
    if (!Parsed || Parsed->Status == 101) {
        FailResponse();
        return;
    }
    if (Parsed->Status / 100 == 1) {
        // An interim response goes to the user as it is; the final one follows.
        WriteResponse(Size);
        return;
    }
    Response = *Parsed;
    ResponseHeadRead = true;
    ResponseBody.Start(Response.Body);
    // Body bytes that came with the head go out in the same write: with a 200-byte head, a length
    // of 500 and 1000 bytes received, 700 are written.
    const size_t Body = ResponseBody.Consume(Data.data() + Size, Data.size() - Size);
    if (ResponseBody.Failed()) {
        FailResponse();
        return;
    }
    WriteResponse(Size + Body);
}

void TProxySession::WriteResponse(size_t Size) {
    // Set for interim responses too, so after one of them a failure closes the connection instead
    // of sending a 502.
    ResponseStarted = true;
    asio::async_write(User, asio::buffer(Resp.Data() + RespBegin, Size),
                      [Me = Self<TProxySession>(), Size](std::error_code Error, size_t) {
                          if (!Me->Live()) return;
                          if (Error) {
                              Me->Close();
                              return;
                          }
                          Me->Traffic.AddIn(Me->Resp.Data() + Me->RespBegin, Size);
                          Me->RespBegin += Size;
                          Me->AfterResponseWrite();
                      });
}

void TProxySession::AfterResponseWrite() {
    if (ResponseHeadRead && ResponseBody.Done()) {
        ResponseDone = true;
        MaybeFinish();
        return;
    }
    // More of the body is due or, after an interim response, the next head, which may already be
    // in Resp.
    ProcessResponse();
}

// Called when either direction completes; whichever comes last carries on.
void TProxySession::MaybeFinish() {
    if (!ResponseDone) return;
    if (!RequestDone) {
        // Either the last body bytes are still on their way to the origin (their completion
        // comes back here), or the origin answered before the request was complete.
        if (!RequestBody.Done()) Close();
        return;
    }
    // The user's Connection field went to the origin as well, so both connections can stay.
    const bool KeepAlive = !Request.WantsClose && !Response.WantsClose && Response.Minor == 1 &&
                           Response.Body.Kind != EBodyKind::UntilClose;
    // Both sides must allow reuse. A body that ran until close has used up the origin connection,
    // and the user can see its end only by a close as well.
    if (!KeepAlive) {
        EndOrigin();
        std::error_code Ignored;
        User.shutdown(asio::socket_base::shutdown_send, Ignored);
        Close();
        return;
    }
    // Restarts the 60 seconds, so that the time taken by the exchange does not count as idle time.
    HeadSince = TClock::now();
    ReadHead();
}

void TProxySession::FailResponse() {
    // A replay needs all four conditions: a reused connection, nothing sent to the user, no byte
    // from the origin, and no request body, so that the head is still intact in In.
    if (Reused && !ResponseStarted && RespEnd == 0 && Request.Body.Kind == EBodyKind::None) {
        // The kept connection was closed by the origin just as the request went out. Nothing
        // of the request was lost, so it goes again on a new connection.
        EndOrigin();
        InBegin = HeadBegin;
        Connect();
        return;
    }
    if (ResponseStarted) {
        Close();
    } else {
        Reply(BadGatewayPage);
    }
}

// Answers with a fixed page and gives up the connection. The write refers to Page until it
// completes, so Page must be one of the constants above.
void TProxySession::Reply(std::string_view Page) {
    Phase = EPhase::Replying;
    ReplySince = TClock::now();
    EndOrigin();
    asio::async_write(User, asio::buffer(Page.data(), Page.size()),
                      [Me = Self<TProxySession>()](std::error_code Error, size_t) {
                          if (Me->Closed) return;
                          if (Error) {
                              Me->Close();
                              return;
                          }
                          std::error_code Ignored;
                          // Ends the sending side only: the user sees the end of the answer while
                          // Linger can still read.
                          Me->User.shutdown(asio::socket_base::shutdown_send, Ignored);
                          Me->Linger();
                      });
}

void TProxySession::Linger() {
    // Whatever the user still sends is read and dropped until the user closes: closing with
    // unread bytes would reset the connection and could destroy the answer on its way.
    if (In.Size() == 0) In.Resize(BufferSize);
    // The bytes are discarded, so each read starts at the front of In. A user who never closes is
    // cut off by OnTick, 5 seconds after Reply began.
    User.async_read_some(asio::buffer(In.Data(), In.Size()),
                         [Me = Self<TProxySession>()](std::error_code Error, size_t) {
                             if (Me->Closed) return;
                             if (Error) {
                                 Me->Close();
                                 return;
                             }
                             Me->Linger();
                         });
}

}  // namespace nuvaro
