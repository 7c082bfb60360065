// nuvaro_test_origin: a small single-threaded HTTP/1.1 origin for the daemon's tests and the proxy
// benchmark. Listens on 127.0.0.1 (port from the first argument, 0 or none: a free one) and prints
// "port=N". Paths:
//   /echo...     answers with the exact bytes of the request as received, head and body, and
//                names the connection in X-Connection (connections are numbered from 1)
//   /bytes/N     N bytes with a Content-Length
//   /chunked/N   N bytes in chunks of up to 1000, with a trailer field
//   /close/N     N bytes ended by closing the connection
// Connections are kept alive unless the request or its version says otherwise. A target that
// holds "drop-next" makes the connection close, unanswered, on the next request it carries.
// "Expect: 100-continue" is answered with an interim 100 before the body is read.

#include <asio.hpp>
#include <cctype>
#include <charconv>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "httpframing/BodyTracker.h"
#include "httpframing/HttpHead.h"

namespace {

using asio::ip::tcp;

// ASCII field names and values are compared without regard to case. The casts matter because
// tolower is undefined for negative char values other than EOF.
bool EqualsNoCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < A.size(); ++I) {
        if (std::tolower(static_cast<unsigned char>(A[I])) !=
            std::tolower(static_cast<unsigned char>(B[I]))) {
            return false;
        }
    }
    return true;
}

// Target must start with Prefix. Parsing stops at the first non-digit, so "/bytes/12?x" gives 12;
// no digits or an overflowing number leave 0. The result is capped at 64 MiB to bound the memory a
// single answer takes.
size_t SizeAfter(std::string_view Target, std::string_view Prefix) {
    size_t Size = 0;
    const auto Digits = Target.substr(Prefix.size());
    std::from_chars(Digits.data(), Digits.data() + Digits.size(), Size);
    return std::min<size_t>(Size, 64u << 20);
}

// The alphabet repeats every 26 bytes, so a lost or shifted piece shows up in a comparison unless
// the shift is a multiple of 26.
std::string Pattern(size_t Size) {
    std::string Bytes(Size, ' ');
    for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>('a' + I % 26);
    return Bytes;
}

// Needs no lock, because all handlers run on the single thread that calls Io.run().
int Connections = 0;

// One client connection, kept alive by the shared pointers in its pending handlers; when the last
// handler returns without starting another, the object and its socket go. Control circles from
// Read to Handle to Respond and, once the answer is written, back to Read. Unhandled bytes lie
// between Begin and End in Buffer.
class TConnection : public std::enable_shared_from_this<TConnection> {
public:
    explicit TConnection(tcp::socket Peer)
        : Socket(std::move(Peer)), Buffer(64 * 1024), Number(++Connections) {}

    void Read() {
        if (Begin < End) {
            // Bytes left over from the last read may already hold a whole pipelined request. True
            // means that an answer or a close has taken over, so no read may start here.
            if (Handle()) return;
        }
        // Moving the rest to the front first means that the buffer doubles only when one request
        // fills it: 64 KiB becomes 128 KiB. Without free space the read would ask for zero bytes
        // and make no progress.
        if (Begin > 0) {
            std::copy(Buffer.begin() + static_cast<std::ptrdiff_t>(Begin),
                      Buffer.begin() + static_cast<std::ptrdiff_t>(End), Buffer.begin());
            End -= Begin;
            Begin = 0;
        }
        if (End == Buffer.size()) Buffer.resize(Buffer.size() * 2);
        Socket.async_read_some(asio::buffer(Buffer.data() + End, Buffer.size() - End),
                               [Me = shared_from_this()](std::error_code Error, size_t Size) {
                                   // The end of the stream arrives as an error too; returning
                                   // drops this handler's reference.
                                   if (Error) return;
                                   Me->End += Size;
                                   Me->Read();
                               });
    }

private:
    // Answers the request at Begin when it is complete; false when more bytes are needed.
    bool Handle() {
        // Parsing starts over from the beginning of the request each time more bytes arrive, so
        // apart from ContinueSent nothing is remembered about a partial request.
        const std::string_view Data(Buffer.data() + Begin, End - Begin);
        const size_t HeadSize = nuvaro::FindHeadEnd(Data);
        if (HeadSize == 0) return false;
        const std::string_view Head = Data.substr(0, HeadSize);
        const size_t LineEnd = Head.find("\r\n");
        const std::string_view Line = Head.substr(0, LineEnd);
        const auto Fields = nuvaro::ParseHeaderFields(Head.substr(LineEnd + 2));
        const size_t Space1 = Line.find(' ');
        const size_t Space2 = Line.rfind(' ');
        // Equal positions mean one blank or none at all (both npos), so the line lacks a method,
        // target or version.
        if (!Fields || Space1 == Space2) {
            Close();
            return true;
        }
        const std::string Method(Line.substr(0, Space1));
        const std::string Target(Line.substr(Space1 + 1, Space2 - Space1 - 1));
        bool KeepAlive = Line.substr(Space2 + 1) == "HTTP/1.1";
        nuvaro::TBodyFraming Framing;
        bool Expects = false;
        for (const auto& Field : *Fields) {
            if (EqualsNoCase(Field.Name, "Connection") && EqualsNoCase(Field.Value, "close")) {
                KeepAlive = false;
            }
            if (EqualsNoCase(Field.Name, "Content-Length")) {
                Framing = {nuvaro::EBodyKind::Length, 0};
                std::from_chars(Field.Value.data(), Field.Value.data() + Field.Value.size(),
                                Framing.Length);
            }
            if (EqualsNoCase(Field.Name, "Expect") && EqualsNoCase(Field.Value, "100-continue")) {
                Expects = true;
            }
            if (EqualsNoCase(Field.Name, "Transfer-Encoding")) {
                Framing = {nuvaro::EBodyKind::Chunked, 0};
            }
        }
        // A fresh tracker replays the body bytes received so far on each attempt. Consume returns
        // how many belong to this body; what follows is the next request.
        nuvaro::TBodyTracker Body;
        Body.Start(Framing);
        const size_t BodySize = Body.Consume(Data.data() + HeadSize, Data.size() - HeadSize);
        if (Body.Failed()) {
            Close();
            return true;
        }
        if (!Body.Done()) {
            // A client that waits for leave to send its body gets it at once.
            if (Expects && !ContinueSent) {
                ContinueSent = true;
                auto Interim = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
                asio::async_write(Socket, asio::buffer(*Interim),
                                  [Me = shared_from_this(), Interim](std::error_code, size_t) {});
            }
            return false;
        }
        ContinueSent = false;
        const std::string_view Request = Data.substr(0, HeadSize + BodySize);
        // Request still points into Buffer, which stays put until the next Read; Respond copies
        // what it needs before that.
        Begin += Request.size();
        if (DropNext) {
            Close();
            return true;
        }
        // Tested above before being set here, so the request that names drop-next is itself
        // answered and the following one is not.
        DropNext = Target.find("drop-next") != std::string::npos;
        Respond(Method, Target, Request, KeepAlive);
        return true;
    }

    void Respond(const std::string& Method, const std::string& Target, std::string_view Request,
                 bool KeepAlive) {
        std::string Head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        std::string Content;
        bool Close = !KeepAlive;
        if (Target.rfind("/chunked/", 0) == 0) {
            const std::string Bytes = Pattern(SizeAfter(Target, "/chunked/"));
            Head += "Transfer-Encoding: chunked\r\n";
            // 2500 bytes become chunks of 1000, 1000 and 500, with the sizes written in hex as
            // 3e8, 3e8 and 1f4. The extension and the trailer make clients and proxies parse those
            // parts of the format too.
            for (size_t At = 0; At < Bytes.size(); At += 1000) {
                const size_t Piece = std::min<size_t>(1000, Bytes.size() - At);
                char Size[16];
                const auto SizeEnd = std::to_chars(Size, Size + sizeof Size, Piece, 16).ptr;
                Content.append(Size, SizeEnd).append(";piece=1\r\n");
                Content.append(Bytes, At, Piece).append("\r\n");
            }
            Content += "0\r\nX-Trailer: done\r\n\r\n";
        } else if (Target.rfind("/close/", 0) == 0) {
            // No length is announced, so closing the connection is what marks the end of this
            // body.
            Content = Pattern(SizeAfter(Target, "/close/"));
            Head += "Connection: close\r\n";
            Close = true;
        } else {
            if (Target.rfind("/bytes/", 0) == 0) {
                Content = Pattern(SizeAfter(Target, "/bytes/"));
            } else {
                Content = Request;
                Head += "X-Connection: " + std::to_string(Number) + "\r\n";
            }
            Head += "Content-Length: " + std::to_string(Content.size()) + "\r\n";
        }
        // The /close/ branch has already added the field, and it must not appear twice.
        if (Close && Head.find("Connection: close") == std::string::npos) {
            Head += "Connection: close\r\n";
        }
        Head += "\r\n";
        // async_write does not copy its data, so the handler holds Out until the write is over.
        auto Out = std::make_shared<std::string>(std::move(Head));
        // HEAD gets the same head as GET would, Content-Length included, but no content.
        if (Method != "HEAD") *Out += Content;
        asio::async_write(Socket, asio::buffer(*Out),
                          [Me = shared_from_this(), Out, Close](std::error_code Error, size_t) {
                              if (Error) return;
                              if (Close) {
                                  Me->Close();
                                  return;
                              }
                              // Reading on only after the write has finished keeps the answers to
                              // pipelined requests in order.
                              Me->Read();
                          });
    }

    void Close() {
        std::error_code Ignored;
        Socket.shutdown(tcp::socket::shutdown_send, Ignored);
        Socket.close(Ignored);
    }

    tcp::socket Socket;
    std::vector<char> Buffer;
    size_t Begin = 0;
    size_t End = 0;
    int Number;
    bool DropNext = false;
    bool ContinueSent = false;
};

// Starts the next accept from its own handler, after an error as well. Acceptor is captured by
// reference and must outlive the run of the io_context.
void Accept(tcp::acceptor& Acceptor) {
    Acceptor.async_accept([&Acceptor](std::error_code Error, tcp::socket Socket) {
        if (!Error) {
            std::error_code Ignored;
            // Switches off Nagle's algorithm, so small answers are not held back waiting for
            // acknowledgements.
            Socket.set_option(tcp::no_delay(true), Ignored);
            std::make_shared<TConnection>(std::move(Socket))->Read();
        }
        Accept(Acceptor);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a peer that has gone then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const unsigned short Port = argc > 1 ? static_cast<unsigned short>(std::stoi(argv[1])) : 0;
    asio::io_context Io(1);
    tcp::acceptor Acceptor(Io, {asio::ip::address_v4::loopback(), Port});
    asio::signal_set Signals(Io, SIGTERM, SIGINT);
    // SIGTERM and SIGINT make run() return, so the program ends normally with status 0.
    Signals.async_wait([&Io](std::error_code, int) { Io.stop(); });
    // The acceptor is already listening, so a client may connect as soon as it has read this line.
    // endl flushes, without which a reader on a pipe would wait in vain.
    std::cout << "port=" << Acceptor.local_endpoint().port() << std::endl;
    Accept(Acceptor);
    Io.run();
    return 0;
}
