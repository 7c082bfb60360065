#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "info/Http.h"
#include "shell/OneShot.h"
#include "shell/Seams.h"

namespace nuvaro::test {

// What the fakes saw, in order, one entry per call: "message <text>", "error <text>",
// "sleep <ms>", "start", "start failed", "stop", "get <proxy> <url>",
// "request <proxy> <url> <credentials> <body>".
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

// Waits end at once, or, while Hold is set, when the test releases them.
class TFakeSleeper : public ISleeper {
public:
    explicit TFakeSleeper(TEvents& Log) : Events(Log) {}
    QCoro::Task<> Wait(int Milliseconds) override {
        Events.push_back("sleep " + std::to_string(Milliseconds));
        if (!Hold) co_return;
        auto Shot = std::make_shared<TOneShot<bool>>();
        Held.push_back(Shot);
        co_await *Shot;
    }
    void CancelAll() override {
        for (auto& Shot : std::exchange(Held, {})) Shot->Cancel();
    }

    // Ends the oldest held wait; false when none is held.
    bool Release() {
        if (Held.empty()) return false;
        auto Shot = Held.front();
        Held.erase(Held.begin());
        Shot->Complete(true);
        return true;
    }
    size_t HeldCount() const { return Held.size(); }

    bool Hold = false;

private:
    TEvents& Events;
    std::vector<std::shared_ptr<TOneShot<bool>>> Held;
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
    void SetExitHandler(std::function<void()> Handler) override { OnExit = std::move(Handler); }

    // The daemon ends by itself.
    void Exit() {
        Runs = false;
        if (OnExit) OnExit();
    }

    bool CanStart = true;
    bool Runs = false;

private:
    TEvents& Events;
    std::function<void()> OnExit;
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
        if (Hold) {
            auto Shot = std::make_shared<TOneShot<bool>>();
            Held.push_back(Shot);
            co_await *Shot;
        }
        co_return Answer ? Answer(Call.Url) : std::string();
    }
    void CancelAll() override {
        for (auto& Shot : std::exchange(Held, {})) Shot->Cancel();
    }

    // Lets the oldest held transfer answer; false when none is held.
    bool Release() {
        if (Held.empty()) return false;
        auto Shot = Held.front();
        Held.erase(Held.begin());
        Shot->Complete(true);
        return true;
    }
    size_t HeldCount() const { return Held.size(); }

    // The page for a URL; may throw to stand for a failure that escapes a request.
    std::function<std::string(const std::string&)> Answer;
    bool Hold = false;

private:
    TEvents& Events;
    std::vector<std::shared_ptr<TOneShot<bool>>> Held;
};

}  // namespace nuvaro::test
