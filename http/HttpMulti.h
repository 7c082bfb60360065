#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "http/HttpClient.h"

namespace nuvaro {

// Drives the client's one handle through libcurl's multi interface, so that a transfer runs on
// the caller's event loop instead of blocking it. The event loop is reached through two hooks:
// which sockets to watch, and when to call back on a timer. One transfer at a time.
class THttpMulti {
public:
    enum EWatch { None = 0, Read = 1, Write = 2 };
    // A socket as the platform names it: a descriptor, or a Windows SOCKET.
    using TSocket = std::intptr_t;
    struct THooks {
        // Watch Fd for these events (a mix of Read and Write), or stop watching it (None).
        std::function<void(TSocket Fd, int Events)> Watch;
        // Call TimerFired after Milliseconds (0: as soon as possible), or never (-1).
        std::function<void(long Milliseconds)> Timer;
    };

    THttpMulti(THttpClient& Client, THooks Hooks);
    ~THttpMulti();
    THttpMulti(const THttpMulti&) = delete;
    THttpMulti& operator=(const THttpMulti&) = delete;

    // Starts the call; Done gets the body as the client's Finish gives it, later, from one of the
    // calls below (never from inside Start). Returns false, calling nothing, while one runs.
    bool Start(const TProxy& Proxy, const THttpCall& Call, std::function<void(std::string)> Done);
    // Ends the running transfer at once without calling its Done; nothing when none runs.
    void Cancel();
    bool Busy() const { return Running; }

    // The event loop reports a watched socket's readiness (a mix of Read and Write).
    void SocketReady(TSocket Fd, int Events);
    void TimerFired();

private:
    // libcurl's callbacks, with its own types.
    friend struct TMultiCallbacks;
    void Act(TSocket Fd, int Events);
    void Complete(bool Succeeded);

    THttpClient& Client;
    THooks Hooks;
    void* Multi;  // CURLM*
    bool Running = false;
    bool Ready = false;  // the handle is in the multi
    std::function<void(std::string)> Done;
};

}  // namespace nuvaro
