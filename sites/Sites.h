#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sites/Options.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace nuvaro {

// The balance endpoint and the nine provider sites, each on a port of its own on 127.0.0.1.
class TSites {
public:
    explicit TSites(TSitesOptions SitesOptions);
    ~TSites();
    TSites(const TSites&) = delete;
    TSites& operator=(const TSites&) = delete;

    // Binds every site; raises std::runtime_error naming the site that could not be set up.
    void Bind();
    // "balance=http://127.0.0.1:P PS=http://127.0.0.1:P SPS=https://127.0.0.1:P ..."
    std::string BasesLine() const;
    // Serves on threads of their own until Stop.
    void Start();
    void Stop();

private:
    struct TSite {
        std::string Name;
        bool Https = false;
        int Port = 0;
        std::unique_ptr<httplib::Server> Server;
        std::thread Thread;
    };

    // What the speed pages received last, for tests to read back.
    struct TSpeedRecord {
        std::string Code;
        std::string Body;
        std::string User;
        std::string Auth;  // "ok", "denied" or "none"
    };

    void InstallBalance(httplib::Server& Server);
    // For tests: POST /stand-in/balance with "login=...&balance=..." sets what the site shows that
    // account from then on; GET /stand-in/asked answers how many balance pages it has served.
    void InstallControl(httplib::Server& Server, const std::string& Site);
    // The accounts whose balance the site shows: the service's for "balance", else the provider's.
    std::vector<TSiteAccount>* AccountsOf(const std::string& Site);
    void InstallProvider(httplib::Server& Server, const TProviderInfo& Provider);
    void InstallSpeed(httplib::Server& Server, const std::string& Code, const std::string& Path,
                      const std::string& Suffix);
    void InstallSatGate(httplib::Server& Server, const std::string& Code);
    // The account whose credentials the request carries in HTTP Basic, or nullptr.
    const TSiteAccount* Authorize(const std::string& Code, const httplib::Request& Request) const;
    // Serves the page to an authorised request, 401 otherwise.
    void Protected(const std::string& Code, const httplib::Request& Request,
                   httplib::Response& Response,
                   std::string (*Page)(const TSiteAccount&, const std::string&));

    TSitesOptions Options;
    std::vector<TSite> Sites;
    // Guards what follows and the accounts' balances; handlers run on the servers' threads.
    std::mutex Mutex;
    std::map<std::string, long> Asked;                                 // by site name
    std::map<std::string, TSpeedRecord> LastSpeed;                     // by provider code
    std::map<std::string, std::map<std::string, std::string>> Logins;  // code -> token -> login
};

}  // namespace nuvaro
