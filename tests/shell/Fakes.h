#pragma once

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "info/Http.h"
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

class TFakeSleeper : public ISleeper {
public:
    explicit TFakeSleeper(TEvents& Log) : Events(Log) {}
    void Sleep(int Milliseconds) override {
        Events.push_back("sleep " + std::to_string(Milliseconds));
    }

private:
    TEvents& Events;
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

class TFakeHttp : public IHttp {
public:
    explicit TFakeHttp(TEvents& Log) : Events(Log) {}
    std::string HttpGet(const TProxy& Proxy, const std::string& Url) override {
        Events.push_back("get " + ProxyString(Proxy) + " " + Url);
        return Answer ? Answer(Url) : std::string();
    }
    std::string HttpRequest(const TProxy& Proxy, const std::string& Url,
                            const std::string& Credentials, const std::string& Body) override {
        Events.push_back("request " + ProxyString(Proxy) + " " + Url + " " + Credentials + " " +
                         Body);
        return Answer ? Answer(Url) : std::string();
    }
    // The page for a URL; may throw to stand for a failure that escapes a request.
    std::function<std::string(const std::string&)> Answer;

private:
    TEvents& Events;
};

}  // namespace nuvaro::test
