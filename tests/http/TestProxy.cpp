#include "tests/http/TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nuvaro::test {

namespace {

// A TCP socket bound to 127.0.0.1 at Port (0: any free port); Port receives the bound port.
int BoundSocket(int& Port) {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) throw std::runtime_error("socket");
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(static_cast<uint16_t>(Port));
    socklen_t Size = sizeof Address;
    if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), Size) != 0 ||
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size) != 0) {
        ::close(Fd);
        throw std::runtime_error("bind");
    }
    Port = ntohs(Address.sin_port);
    return Fd;
}

int ConnectLocal(int Port) {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return -1;
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(static_cast<uint16_t>(Port));
    if (::connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

bool SendAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t Sent = ::send(Fd, Data.data(), Data.size(), MSG_NOSIGNAL);
        if (Sent <= 0) return false;
        Data.remove_prefix(static_cast<size_t>(Sent));
    }
    return true;
}

// The port of "host:port" or of an absolute URL's authority; 80 when none is given.
int PortOf(std::string_view Authority) {
    const size_t Colon = Authority.rfind(':');
    if (Colon == std::string_view::npos) return 80;
    return std::atoi(std::string(Authority.substr(Colon + 1)).c_str());
}

// Copies bytes both ways until both sides have finished sending.
void Relay(int A, int B) {
    bool Open[2] = {true, true};
    char Buffer[16384];
    while (Open[0] || Open[1]) {
        pollfd Fds[2] = {{A, static_cast<short>(Open[0] ? POLLIN : 0), 0},
                         {B, static_cast<short>(Open[1] ? POLLIN : 0), 0}};
        if (::poll(Fds, 2, -1) < 0) return;
        for (int Side = 0; Side < 2; ++Side) {
            if (!Open[Side] || Fds[Side].revents == 0) continue;
            const int From = Side == 0 ? A : B;
            const int To = Side == 0 ? B : A;
            const ssize_t Got = ::recv(From, Buffer, sizeof Buffer, 0);
            if (Got <= 0 || !SendAll(To, std::string_view(Buffer, static_cast<size_t>(Got)))) {
                Open[Side] = false;
                ::shutdown(To, SHUT_WR);
                if (Got < 0) return;
            }
        }
    }
}

}  // namespace

TTestProxy::TTestProxy() {
    Listener = BoundSocket(ListenPort);
    if (::listen(Listener, 64) != 0) throw std::runtime_error("listen");
    Acceptor = std::thread([this] { AcceptLoop(); });
}

TTestProxy::~TTestProxy() {
    Stopping = true;
    ::shutdown(Listener, SHUT_RDWR);
    Acceptor.join();
    ::close(Listener);
    {
        std::lock_guard<std::mutex> Guard(Lock);
        for (int Fd : OpenSockets) ::shutdown(Fd, SHUT_RDWR);
    }
    for (auto& Worker : Workers) Worker.join();
}

std::vector<std::string> TTestProxy::RequestLines() const {
    std::lock_guard<std::mutex> Guard(Lock);
    return Lines;
}

void TTestProxy::Track(int Fd, bool Add) {
    std::lock_guard<std::mutex> Guard(Lock);
    if (Add) {
        OpenSockets.push_back(Fd);
        if (Stopping) ::shutdown(Fd, SHUT_RDWR);
    } else {
        OpenSockets.erase(std::remove(OpenSockets.begin(), OpenSockets.end(), Fd),
                          OpenSockets.end());
    }
}

void TTestProxy::AcceptLoop() {
    while (!Stopping) {
        const int Client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (Client < 0) {
            if (Stopping) return;
            continue;
        }
        Track(Client, true);
        std::lock_guard<std::mutex> Guard(Lock);
        Workers.emplace_back([this, Client] { Serve(Client); });
    }
}

void TTestProxy::Serve(int Client) {
    std::string Head;
    char Buffer[4096];
    size_t HeadEnd = std::string::npos;
    while ((HeadEnd = Head.find("\r\n\r\n")) == std::string::npos && Head.size() < 65536) {
        const ssize_t Got = ::recv(Client, Buffer, sizeof Buffer, 0);
        if (Got <= 0) break;
        Head.append(Buffer, static_cast<size_t>(Got));
    }
    int Upstream = -1;
    if (HeadEnd != std::string::npos) {
        const std::string Rest = Head.substr(HeadEnd + 4);
        Head.resize(HeadEnd + 2);
        const std::string RequestLine = Head.substr(0, Head.find("\r\n"));
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Lines.push_back(RequestLine);
        }
        const size_t Space1 = RequestLine.find(' ');
        const size_t Space2 = RequestLine.rfind(' ');
        const std::string Method = RequestLine.substr(0, Space1);
        const std::string Target = RequestLine.substr(Space1 + 1, Space2 - Space1 - 1);
        const std::string Version = RequestLine.substr(Space2 + 1);
        if (Method == "CONNECT") {
            Upstream = ConnectLocal(PortOf(Target));
            if (Upstream >= 0) {
                Track(Upstream, true);
                if (SendAll(Client, "HTTP/1.1 200 Connection established\r\n\r\n") &&
                    SendAll(Upstream, Rest))
                    Relay(Client, Upstream);
            }
        } else if (Target.rfind("http://", 0) == 0) {
            const size_t PathStart = Target.find('/', 7);
            const std::string Authority = Target.substr(7, PathStart - 7);
            const std::string Path =
                PathStart == std::string::npos ? "/" : Target.substr(PathStart);
            // One request per connection: the origin closes after its answer.
            std::string Forward = Method + " " + Path + " " + Version + "\r\n";
            size_t LineStart = Head.find("\r\n") + 2;
            while (LineStart < Head.size()) {
                const size_t LineEnd = Head.find("\r\n", LineStart);
                const std::string Header = Head.substr(LineStart, LineEnd - LineStart);
                std::string Name = Header.substr(0, Header.find(':'));
                std::transform(Name.begin(), Name.end(), Name.begin(), ::tolower);
                if (Name != "connection" && Name != "proxy-connection") Forward += Header + "\r\n";
                LineStart = LineEnd + 2;
            }
            Forward += "Connection: close\r\n\r\n" + Rest;
            Upstream = ConnectLocal(PortOf(Authority));
            if (Upstream >= 0) {
                Track(Upstream, true);
                if (SendAll(Upstream, Forward)) Relay(Client, Upstream);
            }
        }
    }
    if (Upstream >= 0) {
        Track(Upstream, false);
        ::close(Upstream);
    }
    Track(Client, false);
    ::close(Client);
}

TRefusingPort::TRefusingPort() {
    Fd = BoundSocket(BoundPort);
}

TRefusingPort::~TRefusingPort() {
    ::close(Fd);
}

TSilentServer::TSilentServer() {
    Fd = BoundSocket(BoundPort);
    if (::listen(Fd, 16) != 0) throw std::runtime_error("listen");
}

TSilentServer::~TSilentServer() {
    ::close(Fd);
}

}  // namespace nuvaro::test
