#include "http/HttpClient.h"

#include <curl/curl.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace nuvaro {

namespace {

CURL* Curl(void* Handle) {
    return static_cast<CURL*>(Handle);
}

// The receive handler: every block of the body is appended; an answer past the cap ends the
// transfer as a failure (a short count makes libcurl stop).
size_t Receive(char* Data, size_t Size, size_t Count, void* Target) {
    auto& Buffer = *static_cast<std::string*>(Target);
    const size_t Bytes = Size * Count;
    if (Bytes > MaxAnswerBytes - Buffer.size()) return 0;
    Buffer.append(Data, Bytes);
    return Bytes;
}

bool IsFile(const std::filesystem::path& Path) {
    std::error_code Error;
    return std::filesystem::is_regular_file(Path, Error);
}

}  // namespace

TCurlGlobal::TCurlGlobal() {
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK)
        throw std::runtime_error("libcurl could not be initialised");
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

std::string THttpClient::HttpGet(const TProxy& Through, const std::string& Address) {
    return Perform(Through, HttpGetCall(Address));
}

std::string THttpClient::HttpRequest(const TProxy& Through, const std::string& Address,
                                     const std::string& UserPassword, const std::string& Body) {
    return Perform(Through, HttpRequestCall(Address, UserPassword, Body));
}

std::string THttpClient::Perform(const TProxy& Through, const THttpCall& Call) {
    const bool Ready = Begin(Through, Call);
    return Finish(Ready && curl_easy_perform(Curl(Handle)) == CURLE_OK);
}

bool THttpClient::Begin(const TProxy& Through, const THttpCall& Call) {
    CURL* H = Curl(Handle);
    // libcurl keeps only pointers to these strings: they live with the request, here.
    Proxy = ProxyString(Through);
    Url = Call.Url;
    Credentials = Call.Credentials;
    Buffer.clear();
    if (Url.empty()) return false;

    // Every setting of a request is made anew, so nothing of an earlier one carries over.
    bool Ready =
        curl_easy_setopt(H, CURLOPT_PROXY, Proxy.c_str()) == CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_URL, Url.c_str()) == CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_USERPWD, Credentials.empty() ? nullptr : Credentials.c_str()) ==
            CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_REFERER, Call.Referer ? Url.c_str() : nullptr) == CURLE_OK &&
        curl_easy_setopt(H, CURLOPT_WRITEDATA, &Buffer) == CURLE_OK;
    Posted = !Call.Body.empty();
    if (Ready && Posted) {
        Ready = curl_easy_setopt(H, CURLOPT_POST, 1L) == CURLE_OK &&
                curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(Call.Body.size())) == CURLE_OK &&
                curl_easy_setopt(H, CURLOPT_COPYPOSTFIELDS, Call.Body.data()) == CURLE_OK;
    } else if (Ready) {
        Ready = curl_easy_setopt(H, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    return Ready;
}

std::string THttpClient::Finish(bool Succeeded) {
    CURL* H = Curl(Handle);
    // The body leaves the handle with its request; the next one cannot send it.
    if (Posted) {
        curl_easy_setopt(H, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(H, CURLOPT_COPYPOSTFIELDS, static_cast<const char*>(nullptr));
        curl_easy_setopt(H, CURLOPT_HTTPGET, 1L);
        Posted = false;
    }
    curl_easy_setopt(H, CURLOPT_WRITEDATA, nullptr);
    std::string Body = Succeeded ? ConvertBody(Buffer) : std::string();
    Buffer.clear();
    Buffer.shrink_to_fit();
    return Body;
}

}  // namespace nuvaro
