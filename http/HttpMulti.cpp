#include "http/HttpMulti.h"

#include <curl/curl.h>

#include <new>
#include <utility>

namespace nuvaro {

namespace {

CURLM* Multi(void* Handle) {
    return static_cast<CURLM*>(Handle);
}

CURL* Easy(void* Handle) {
    return static_cast<CURL*>(Handle);
}

}  // namespace

struct TMultiCallbacks {
    static int OnSocket(CURL*, curl_socket_t Fd, int What, void* Self, void*) {
        int Events = THttpMulti::None;
        if (What == CURL_POLL_IN || What == CURL_POLL_INOUT) Events |= THttpMulti::Read;
        if (What == CURL_POLL_OUT || What == CURL_POLL_INOUT) Events |= THttpMulti::Write;
        static_cast<THttpMulti*>(Self)->Hooks.Watch(static_cast<THttpMulti::TSocket>(Fd), Events);
        return 0;
    }

    static int OnTimer(CURLM*, long Milliseconds, void* Self) {
        static_cast<THttpMulti*>(Self)->Hooks.Timer(Milliseconds);
        return 0;
    }
};

THttpMulti::THttpMulti(THttpClient& HttpClient, THooks LoopHooks)
    : Client(HttpClient), Hooks(std::move(LoopHooks)), Multi(curl_multi_init()) {
    if (Multi == nullptr) throw std::bad_alloc();
    CURLM* M = nuvaro::Multi(Multi);
    curl_multi_setopt(M, CURLMOPT_SOCKETFUNCTION, &TMultiCallbacks::OnSocket);
    curl_multi_setopt(M, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(M, CURLMOPT_TIMERFUNCTION, &TMultiCallbacks::OnTimer);
    curl_multi_setopt(M, CURLMOPT_TIMERDATA, this);
}

THttpMulti::~THttpMulti() {
    Cancel();
    curl_multi_cleanup(nuvaro::Multi(Multi));
}

bool THttpMulti::Start(const TProxy& Proxy, const THttpCall& Call,
                       std::function<void(std::string)> Finished) {
    if (Running) return false;
    Running = true;
    Done = std::move(Finished);
    Ready = Client.Begin(Proxy, Call) &&
            curl_multi_add_handle(nuvaro::Multi(Multi), Easy(Client.EasyHandle())) == CURLM_OK;
    // A call that cannot be sent fails on the next turn of the loop, as a transfer would.
    if (!Ready) Hooks.Timer(0);
    return true;
}

void THttpMulti::Cancel() {
    if (!Running) return;
    if (Ready) curl_multi_remove_handle(nuvaro::Multi(Multi), Easy(Client.EasyHandle()));
    Hooks.Timer(-1);
    Client.Finish(false);
    Running = false;
    Ready = false;
    Done = nullptr;
}

void THttpMulti::SocketReady(TSocket Fd, int Events) {
    int Mask = 0;
    if (Events & Read) Mask |= CURL_CSELECT_IN;
    if (Events & Write) Mask |= CURL_CSELECT_OUT;
    Act(Fd, Mask);
}

void THttpMulti::TimerFired() {
    Act(static_cast<TSocket>(CURL_SOCKET_TIMEOUT), 0);
}

void THttpMulti::Act(TSocket Fd, int Mask) {
    if (!Running) return;
    if (!Ready) {
        Complete(false);
        return;
    }
    int StillRunning = 0;
    curl_multi_socket_action(nuvaro::Multi(Multi), static_cast<curl_socket_t>(Fd), Mask,
                             &StillRunning);
    int Queued = 0;
    while (CURLMsg* Message = curl_multi_info_read(nuvaro::Multi(Multi), &Queued)) {
        if (Message->msg != CURLMSG_DONE) continue;
        const bool Succeeded = Message->data.result == CURLE_OK;
        curl_multi_remove_handle(nuvaro::Multi(Multi), Message->easy_handle);
        Complete(Succeeded);
        return;
    }
}

void THttpMulti::Complete(bool Succeeded) {
    Hooks.Timer(-1);
    std::string Body = Client.Finish(Succeeded);
    Running = false;
    Ready = false;
    // Taken out first: Done may start the next transfer.
    std::function<void(std::string)> Finished = std::move(Done);
    Done = nullptr;
    if (Finished) Finished(std::move(Body));
}

}  // namespace nuvaro
