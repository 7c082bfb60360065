#include "http/Http.h"

namespace nuvaro {

std::string ProxyString(const TProxy& Proxy) {
    return Proxy.Host + ":" + std::to_string(Proxy.Port);
}

THttpCall HttpGetCall(std::string Url) {
    return {std::move(Url), {}, {}, false};
}

THttpCall HttpRequestCall(std::string Url, std::string Credentials, std::string Body) {
    return {std::move(Url), std::move(Credentials), std::move(Body), true};
}

std::string Send(IHttp& Http, const TProxy& Proxy, const THttpCall& Call) {
    return Call.Referer ? Http.HttpRequest(Proxy, Call.Url, Call.Credentials, Call.Body)
                        : Http.HttpGet(Proxy, Call.Url);
}

std::string ConvertBody(std::string_view Body) {
    Body = Body.substr(0, Body.find('\0'));
    std::string Text;
    Text.reserve(Body.size() + Body.size() / 16 + 2);
    size_t LineStart = 0;
    size_t I = 0;
    while (I < Body.size()) {
        const char C = Body[I];
        if (C != '\r' && C != '\n') {
            ++I;
            continue;
        }
        Text.append(Body.substr(LineStart, I - LineStart)).append("\r\n");
        // CR LF is one line end; LF CR is two.
        I += (C == '\r' && I + 1 < Body.size() && Body[I + 1] == '\n') ? 2 : 1;
        LineStart = I;
    }
    if (LineStart < Body.size()) Text.append(Body.substr(LineStart)).append("\r\n");
    return Text;
}

}  // namespace nuvaro
