#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuvaro {

// The daemon's local HTTP proxy that every request goes through.
struct TProxy {
    std::string Host;
    int32_t Port = 0;
};

// Host, a colon, then the port in decimal; built anew for every request.
std::string ProxyString(const TProxy& Proxy);

// One request as data, so that it can be sent now or on the event loop.
struct THttpCall {
    std::string Url;
    // "user:password" sent as HTTP Basic, or empty for none.
    std::string Credentials;
    // Empty makes a GET, any other body a form POST of exactly those bytes.
    std::string Body;
    // HttpRequest names the URL itself as the Referer; HttpGet sends none.
    bool Referer = false;
};

// The calls of the two ways of talking HTTP below.
THttpCall HttpGetCall(std::string Url);
THttpCall HttpRequestCall(std::string Url, std::string Credentials, std::string Body);

// The shell's two ways of talking HTTP. A failed transfer gives empty text; an answer with an HTTP
// error status is a success and gives its page. Neither operation throws for a transfer failure.
class IHttp {
public:
    virtual ~IHttp() = default;

    // A plain GET: no credentials, no body, no Referer.
    virtual std::string HttpGet(const TProxy& Proxy, const std::string& Url) = 0;

    // Credentials are "user:password" sent as HTTP Basic, or empty for none. An empty body makes a
    // GET, any other body a form POST of exactly those bytes. The URL itself is the Referer.
    virtual std::string HttpRequest(const TProxy& Proxy, const std::string& Url,
                                    const std::string& Credentials, const std::string& Body) = 0;
};

// Sends a call through HttpGet or HttpRequest, as it was made.
std::string Send(IHttp& Http, const TProxy& Proxy, const THttpCall& Call);

// The received body as the callers see it: cut at the first NUL, then every line (ended by CR LF,
// a lone LF or a lone CR, or by the end) followed by CR LF.
std::string ConvertBody(std::string_view Body);

}  // namespace nuvaro
