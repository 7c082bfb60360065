#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "eventloop/OneShot.h"
#include "eventloop/ServerProbe.h"
#include "http/Http.h"
#include "shell/Seams.h"
#include "watch/DaemonRevivalPolicy.h"

namespace nuvaro::test {

// What the fakes saw, in order, one entry per call: "message <text>", "error <text>",
// "sleep <ms>", "start", "start failed", "stop", "get <proxy> <url>",
// "request <proxy> <url> <credentials> <body>", "notify <title>|<body>|<action text>".
using TEvents = std::vector<std::string>;

class TFakeMessages : public IMessages {
public:
    explicit TFakeMessages(TEvents& Log) : Events(Log) {}
    void ShowMessage(const QString& Text) override {
        Events.push_back("message " + Text.toStdString());
        if (OnShow) OnShow();
    }
    void ShowError(const QString& Text) override {
        Events.push_back("error " + Text.toStdString());
    }
    // Runs while a box is "open", as the modal box's event loop would let other work run.
    std::function<void()> OnShow;

private:
    TEvents& Events;
};

// Waits or transfers that a test holds open: each ends when the test releases it, or ends with
// TCancelled when the shell cancels them all.
class THeldShots {
public:
    QCoro::Task<> Wait() {
        auto Shot = std::make_shared<TOneShot<bool>>();
        Shots.push_back(Shot);
        co_await *Shot;
    }
    void CancelAll() {
        for (auto& Shot : std::exchange(Shots, {})) Shot->Cancel();
    }
    // Ends the oldest one; false when none is held.
    bool Release() {
        if (Shots.empty()) return false;
        auto Shot = Shots.front();
        Shots.erase(Shots.begin());
        Shot->Complete(true);
        return true;
    }
    size_t Count() const { return Shots.size(); }

private:
    std::vector<std::shared_ptr<TOneShot<bool>>> Shots;
};

// Waits end at once, or, while Hold is set, when the test releases them.
class TFakeSleeper : public ISleeper {
public:
    explicit TFakeSleeper(TEvents& Log) : Events(Log) {}
    QCoro::Task<> Wait(int Milliseconds) override {
        Events.push_back("sleep " + std::to_string(Milliseconds));
        if (Hold) co_await Held.Wait();
    }
    void CancelAll() override { Held.CancelAll(); }
    bool Release() { return Held.Release(); }
    size_t HeldCount() const { return Held.Count(); }

    bool Hold = false;

private:
    TEvents& Events;
    THeldShots Held;
};

class TFakeDaemon : public IDaemonLauncher {
public:
    explicit TFakeDaemon(TEvents& Log) : Events(Log) {}
    bool Start() override {
        Events.push_back(CanStart ? "start" : "start failed");
        if (CanStart) Runs = true;
        return CanStart;
    }
    void Stop() override {
        Events.push_back("stop");
        Runs = false;
    }
    bool Running() const override { return Runs; }
    void SetExitHandler(std::function<void(TDaemonExit)> Handler) override {
        OnExit = std::move(Handler);
    }

    // The daemon ends by itself.
    void Exit(TDaemonExit How = {}) {
        Runs = false;
        if (OnExit) OnExit(How);
    }

    bool CanStart = true;
    bool Runs = false;

private:
    TEvents& Events;
    std::function<void(TDaemonExit)> OnExit;
};

// Transfers answer at once, or, while Hold is set, never until the test releases or the shell
// cancels them.
class TFakeAsyncHttp : public IAsyncHttp {
public:
    explicit TFakeAsyncHttp(TEvents& Log) : Events(Log) {}
    QCoro::Task<std::string> Fetch(TProxy Proxy, THttpCall Call) override {
        if (Call.Referer)
            Events.push_back("request " + ProxyString(Proxy) + " " + Call.Url + " " +
                             Call.Credentials + " " + Call.Body);
        else
            Events.push_back("get " + ProxyString(Proxy) + " " + Call.Url);
        if (Hold) co_await Held.Wait();
        co_return Answer ? Answer(Call.Url) : std::string();
    }
    void CancelAll() override { Held.CancelAll(); }
    bool Release() { return Held.Release(); }
    size_t HeldCount() const { return Held.Count(); }

    // The page for a URL; may throw to stand for a failure that escapes a request.
    std::function<std::string(const std::string&)> Answer;
    bool Hold = false;

private:
    TEvents& Events;
    THeldShots Held;
};

// Each measure answers at once with the results kept for each address (not tested when none),
// or, while Hold is set, when the test releases it. Time moves only when the test sets Now.
class TFakeServerProbe : public IServerProbe {
public:
    explicit TFakeServerProbe(TEvents& Log) : Events(Log) {}
    QCoro::Task<std::vector<TServerResult>> Measure(std::vector<std::string> Addresses, int Port,
                                                    EMeasure How) override {
        std::string Event = How == EMeasure::UntilAnswer ? "check" : "measure";
        for (const std::string& Address : Addresses) Event += " " + Address;
        Events.push_back(Event + " port " + std::to_string(Port));
        if (Hold) co_await Held.Wait();
        std::vector<TServerResult> Results;
        for (const std::string& Address : Addresses) Results.push_back(Answers[Address]);
        co_return Results;
    }
    void CancelAll() override { Held.CancelAll(); }
    int64_t NowMs() const override { return Now; }
    bool Release() { return Held.Release(); }
    size_t HeldCount() const { return Held.Count(); }

    std::map<std::string, TServerResult> Answers;
    int64_t Now = 1000000;
    bool Hold = false;

private:
    TEvents& Events;
    THeldShots Held;
};

// Notifications are kept; the test chooses the last one's action as the user would.
class TFakeNotifier : public INotifier {
public:
    explicit TFakeNotifier(TEvents& Log) : Events(Log) {}
    void Notify(const QString& Title, const QString& Body, const QString& ActionText,
                std::function<void()> OnAction) override {
        Events.push_back("notify " + Title.toStdString() + "|" + Body.toStdString() + "|" +
                         ActionText.toStdString());
        Action = std::move(OnAction);
    }
    // The user chooses the action of the notification on show; false when it has none.
    bool ChooseAction() {
        if (!Action) return false;
        std::exchange(Action, {})();
        return true;
    }

private:
    TEvents& Events;
    std::function<void()> Action;
};

// Time that moves only when the test moves it.
class TFakeClock : public IClock {
public:
    TSteadyTime Now() const override { return Time; }
    void Advance(std::chrono::steady_clock::duration By) { Time += By; }

private:
    TSteadyTime Time{};
};

}  // namespace nuvaro::test
