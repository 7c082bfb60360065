// Fetches one URL through an HTTP proxy with the shell's own HTTP client (libcurl with Schannel
// on Windows) and prints the body; exits 1 when the transfer failed. The end-to-end test runs it
// under Wine against the daemon's proxy.
//   http_get PROXY_HOST PROXY_PORT URL [CA_BUNDLE]
#include <iostream>
#include <string>

#include "http/HttpClient.h"

int main(int Argc, char** Argv) {
    if (Argc != 4 && Argc != 5) {
        std::cerr << "usage: http_get PROXY_HOST PROXY_PORT URL [CA_BUNDLE]\n";
        return 2;
    }
    nuvaro::TCurlGlobal Curl;
    nuvaro::THttpClient Client(15, Argc == 5 ? Argv[4] : "");
    const std::string Body = Client.HttpGet({Argv[1], std::stoi(Argv[2])}, Argv[3]);
    std::cout << Body;
    return Body.empty() ? 1 : 0;
}
