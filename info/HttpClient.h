#pragma once

#include <string>

#include "info/Http.h"

namespace nuvaro {

// libcurl's global state for the program's run: curl_global_init(CURL_GLOBAL_ALL) on
// construction, curl_global_cleanup on destruction. Create exactly one, before any client.
class TCurlGlobal {
public:
    TCurlGlobal();
    ~TCurlGlobal();
    TCurlGlobal(const TCurlGlobal&) = delete;
    TCurlGlobal& operator=(const TCurlGlobal&) = delete;

    // Whether the library can speak TLS (CURL_VERSION_SSL); only then is a CA bundle looked for.
    bool HasTls() const;
};

// The file name of the CA bundle that the client uses when it is found.
inline constexpr const char* CaBundleName = "curl-ca-bundle.crt";

// The absolute path of "curl-ca-bundle.crt" in the program's directory, the working directory or
// one of the directories of PathList (colon-separated, as PATH), searched in that order; empty
// when it is in none of them (libcurl's default store is used then).
std::string FindCaBundle(const std::string& ProgramDir, const std::string& WorkingDir,
                         const std::string& PathList);

// The one transfer handle of the program. Requests run one after another on the calling thread;
// cookies set by any answer stay in memory for the client's life.
class THttpClient : public IHttp {
public:
    // TimeoutSeconds limits each whole transfer. CaBundle is a path from FindCaBundle, or empty.
    THttpClient(long TimeoutSeconds, const std::string& CaBundle);
    ~THttpClient() override;
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    std::string HttpGet(const TProxy& Proxy, const std::string& Url) override;
    std::string HttpRequest(const TProxy& Proxy, const std::string& Url,
                            const std::string& Credentials, const std::string& Body) override;

private:
    struct TRequest;
    std::string Perform(const TRequest& Request);

    void* Handle;  // CURL*, kept opaque so that users need no libcurl headers
};

}  // namespace nuvaro
