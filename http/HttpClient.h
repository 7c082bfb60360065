#pragma once

#include <string>

#include "http/Http.h"

namespace nuvaro {

// libcurl's global state for the program's run: curl_global_init(CURL_GLOBAL_ALL) on
// construction (std::runtime_error when it fails), curl_global_cleanup on destruction. Create
// exactly one, before any client.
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

// The most an answer may hold; the pages and answers read here are small, and a bigger one is
// a failed transfer, as one past the time limit is.
inline constexpr size_t MaxAnswerBytes = 4 * 1024 * 1024;

// The one transfer handle of the program; cookies set by any answer stay in memory for the
// client's life. A request runs either on the calling thread (HttpGet, HttpRequest) or, between
// Begin and Finish, on an event loop that drives the handle (see THttpMulti); one at a time.
class THttpClient : public IHttp {
public:
    // TimeoutSeconds limits each whole transfer. CaBundle is a path from SearchCaBundle, or empty.
    THttpClient(long TimeoutSeconds, const std::string& CaBundle);
    ~THttpClient() override;
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    std::string HttpGet(const TProxy& Proxy, const std::string& Url) override;
    std::string HttpRequest(const TProxy& Proxy, const std::string& Url,
                            const std::string& Credentials, const std::string& Body) override;

    // Sets the handle up for the call; false when it cannot be sent (nothing is to be performed
    // then, but Finish is still due).
    bool Begin(const TProxy& Proxy, const THttpCall& Call);
    // Ends the request that Begin set up: its body as the callers see it when the transfer
    // succeeded, else empty text; nothing of the request stays on the handle.
    std::string Finish(bool Succeeded);
    // The CURL* easy handle, for the driver of an event loop.
    void* EasyHandle() const { return Handle; }

private:
    std::string Perform(const TProxy& Proxy, const THttpCall& Call);

    void* Handle;  // CURL*, kept opaque so that users need no libcurl headers
    std::string Proxy;
    std::string Url;
    std::string Credentials;
    std::string Buffer;
    bool Posted = false;
};

}  // namespace nuvaro
