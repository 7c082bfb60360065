/*
 * Stands in for the network in tests: each call is logged in Calls, then answered by Answer, which
 * a test can replace to return other text or throw.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/Http.h"

namespace nuvaro::test {

// Records every request and answers each with Page (or with what Answer throws).
class TFakeHttp : public IHttp {
public:
    struct TCall {
        std::string Kind;  // "get" or "request"
        std::string Proxy;
        std::string Url;
        std::string Credentials;
        std::string Body;
    };

    std::string HttpGet(const TProxy& Proxy, const std::string& Url) override {
        // The call is logged before Answer runs, so a request whose answer throws is still in
        // Calls.
        Calls.push_back({"get", ProxyString(Proxy), Url, "", ""});
        return Answer();
    }
    std::string HttpRequest(const TProxy& Proxy, const std::string& Url,
                            const std::string& Credentials, const std::string& Body) override {
        Calls.push_back({"request", ProxyString(Proxy), Url, Credentials, Body});
        return Answer();
    }

    std::string Page;
    // Page is read when a request is made, so a test may set or change it after construction.
    std::function<std::string()> Answer = [this] { return Page; };
    std::vector<TCall> Calls;
};

}  // namespace nuvaro::test
