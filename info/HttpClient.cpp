#include "info/HttpClient.h"

#include <curl/curl.h>

#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace nuvaro {

namespace {

CURL* Curl(void* Handle) {
    return static_cast<CURL*>(Handle);
}

// The receive handler: every block of the body is appended and the transfer always goes on.
size_t Receive(char* Data, size_t Size, size_t Count, void* Target) {
    static_cast<std::string*>(Target)->append(Data, Size * Count);
    return Size * Count;
}

bool IsFile(const std::filesystem::path& Path) {
    std::error_code Error;
    return std::filesystem::is_regular_file(Path, Error);
}

}  // namespace

TCurlGlobal::TCurlGlobal() {
    curl_global_init(CURL_GLOBAL_ALL);
}

TCurlGlobal::~TCurlGlobal() {
    curl_global_cleanup();
}

bool TCurlGlobal::HasTls() const {
    const curl_version_info_data* Info = curl_version_info(CURLVERSION_NOW);
    return Info != nullptr && (Info->features & CURL_VERSION_SSL) != 0;
}

std::string FindCaBundle(const std::string& ProgramDir, const std::string& WorkingDir,
                         const std::string& PathList) {
    std::vector<std::string> Dirs{ProgramDir, WorkingDir};
    size_t Start = 0;
    while (Start <= PathList.size()) {
        size_t End = PathList.find(':', Start);
        if (End == std::string::npos) End = PathList.size();
        Dirs.push_back(PathList.substr(Start, End - Start));
        Start = End + 1;
    }
    for (const auto& Dir : Dirs) {
        // An empty entry names no directory here; the working directory was already searched.
        if (Dir.empty()) continue;
        const auto Candidate = std::filesystem::path(Dir) / CaBundleName;
        if (!IsFile(Candidate)) continue;
        std::error_code Error;
        const auto Absolute = std::filesystem::absolute(Candidate, Error);
        return (Error ? Candidate : Absolute).lexically_normal().string();
    }
    return {};
}

struct THttpClient::TRequest {
    const TProxy& Proxy;
    const std::string& Url;
    const std::string* Credentials;  // nullptr: none
    const std::string* Body;         // nullptr or empty: GET
    bool SendReferer;
};

THttpClient::THttpClient(long TimeoutSeconds, const std::string& CaBundle)
    : Handle(curl_easy_init()) {
    if (Handle == nullptr) throw std::bad_alloc();
    CURL* H = Curl(Handle);
    curl_easy_setopt(H, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, 25L);
    curl_easy_setopt(H, CURLOPT_AUTOREFERER, 1L);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, 0L);
    curl_easy_setopt(H, CURLOPT_FAILONERROR, 0L);
    curl_easy_setopt(H, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, Receive);
    // A transfer must never hang the single-threaded tray for good, nor raise signals in it.
    curl_easy_setopt(H, CURLOPT_TIMEOUT, TimeoutSeconds);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    // Every request goes through the daemon's proxy, whatever no_proxy says.
    curl_easy_setopt(H, CURLOPT_NOPROXY, "");
    if (!CaBundle.empty()) {
        curl_easy_setopt(H, CURLOPT_CAINFO, CaBundle.c_str());
        const std::string Dir = std::filesystem::path(CaBundle).parent_path().string() + "/";
        curl_easy_setopt(H, CURLOPT_CAPATH, Dir.c_str());
    }
}

THttpClient::~THttpClient() {
    curl_easy_cleanup(Curl(Handle));
}

std::string THttpClient::HttpGet(const TProxy& Proxy, const std::string& Url) {
    return Perform({Proxy, Url, nullptr, nullptr, false});
}

std::string THttpClient::HttpRequest(const TProxy& Proxy, const std::string& Url,
                                     const std::string& Credentials, const std::string& Body) {
    return Perform({Proxy, Url, Credentials.empty() ? nullptr : &Credentials, &Body, true});
}

std::string THttpClient::Perform(const TRequest& Request) {
    if (Request.Url.empty()) return {};
    CURL* H = Curl(Handle);
    const std::string Proxy = ProxyString(Request.Proxy);
    std::string Buffer;

    // Every setting of a request is made anew, so nothing of an earlier one carries over.
    bool Ready =
        curl_easy_setopt(H, CURLOPT_PROXY, Proxy.c_str()) == CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_URL, Request.Url.c_str()) == CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_USERPWD,
                         Request.Credentials == nullptr ? nullptr : Request.Credentials->c_str()) ==
            CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_REFERER, Request.SendReferer ? Request.Url.c_str() : nullptr) ==
            CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_WRITEDATA, &Buffer) == CURLE_OK;
    const bool Post = Request.Body != nullptr && !Request.Body->empty();
    if (Ready && Post) {
        Ready = curl_easy_setopt(H, CURLOPT_POST, 1L) == CURLE_OK &&
                curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(Request.Body->size())) == CURLE_OK &&
                curl_easy_setopt(H, CURLOPT_COPYPOSTFIELDS, Request.Body->data()) == CURLE_OK;
    } else if (Ready) {
        Ready = curl_easy_setopt(H, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    const bool Ok = Ready && curl_easy_perform(H) == CURLE_OK;

    // The body leaves the handle with its request; the next one cannot send it.
    if (Post) {
        curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(H, CURLOPT_COPYPOSTFIELDS, static_cast<const char*>(nullptr));
        curl_easy_setopt(H, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(H, CURLOPT_WRITEDATA, nullptr);
    return Ok ? ConvertBody(Buffer) : std::string();
}

}  // namespace nuvaro
