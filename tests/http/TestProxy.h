#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nuvaro::test {

// A small HTTP forward proxy on 127.0.0.1 for the tests: absolute-form requests of any method and
// CONNECT tunnels. Whatever host a request names, it connects to 127.0.0.1 at the named port, so
// tests may use several host names for one local server and nothing else is ever contacted.
class TTestProxy {
public:
    TTestProxy();
    ~TTestProxy();
    TTestProxy(const TTestProxy&) = delete;
    TTestProxy& operator=(const TTestProxy&) = delete;

    int Port() const { return ListenPort; }
    // The first line of every request that reached the proxy, in arrival order.
    std::vector<std::string> RequestLines() const;

private:
    void AcceptLoop();
    void Serve(int Client);
    void Track(int Fd, bool Add);

    int Listener = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};
    std::thread Acceptor;
    mutable std::mutex Lock;
    std::vector<std::thread> Workers;
    std::vector<int> OpenSockets;
    std::vector<std::string> Lines;
};

// A port on 127.0.0.1 that refuses connections for as long as the object lives.
class TRefusingPort {
public:
    TRefusingPort();
    ~TRefusingPort();
    TRefusingPort(const TRefusingPort&) = delete;
    TRefusingPort& operator=(const TRefusingPort&) = delete;
    int Port() const { return BoundPort; }

private:
    int Fd = -1;
    int BoundPort = 0;
};

// A server on 127.0.0.1 that accepts connections and never answers.
class TSilentServer {
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    int Port() const { return BoundPort; }

private:
    int Fd = -1;
    int BoundPort = 0;
};

}  // namespace nuvaro::test
