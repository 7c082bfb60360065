#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "account/Balance.h"
#include "http/HttpClient.h"
#include "http/HttpMulti.h"
#include "tests/http/TestProxy.h"

namespace nuvaro {
namespace {

// One library set-up for the whole test program, as the shell has one for its run.
class TCurlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Global = std::make_unique<TCurlGlobal>(); }
    void TearDown() override { Global.reset(); }
    std::unique_ptr<TCurlGlobal> Global;
};
const auto* const CurlEnvironment = ::testing::AddGlobalTestEnvironment(new TCurlEnvironment);

// What the origin saw of the last request to /echo.
struct TSeen {
    std::string Method, Authorization, Referer, ContentType, ContentLength, Cookie, Body, Login;
    bool HasMd = false;
    bool HasRand = false;
};

std::string Header(const httplib::Request& Request, const char* Name) {
    return Request.has_header(Name) ? Request.get_header_value(Name) : "<none>";
}

// A local origin server (plain or TLS) with the routes the tests need.
class TOrigin {
public:
    explicit TOrigin(bool Tls = false) {
        if (Tls)
            Server = std::make_unique<httplib::SSLServer>(NUVARO_TEST_CERTS "/server.crt",
                                                          NUVARO_TEST_CERTS "/server.key");
        else
            Server = std::make_unique<httplib::Server>();
        const std::map<std::string, std::string> Bodies = {
            {"digits", "1500000000"},
            {"lf", "one\ntwo\n"},
            {"crlf", "one\r\ntwo\r\n"},
            {"nul", std::string("before\0after\n", 13)},
            {"empty", ""},
            {"mixed", "a\rb\n\rc"},
        };
        for (const auto& [Name, Body] : Bodies)
            Server->Get("/body/" + Name,
                        [Body = Body](const httplib::Request&, httplib::Response& Response) {
                            Response.set_content(Body, "text/plain");
                        });
        Server->Get("/missing", [](const httplib::Request&, httplib::Response& Response) {
            Response.status = 404;
            Response.set_content("Not here\n", "text/html");
        });
        const auto Echo = [this](const httplib::Request& Request, httplib::Response& Response) {
            std::lock_guard<std::mutex> Guard(Lock);
            Seen.Method = Request.method;
            Seen.Authorization = Header(Request, "Authorization");
            Seen.Referer = Header(Request, "Referer");
            Seen.ContentType = Header(Request, "Content-Type");
            Seen.ContentLength = Header(Request, "Content-Length");
            Seen.Cookie = Header(Request, "Cookie");
            Seen.Body = Request.body;
            Seen.Login = Request.get_param_value("login");
            Seen.HasMd = Request.has_param("md");
            Seen.HasRand = Request.has_param("rand");
            Response.set_content("seen\n", "text/plain");
        };
        Server->Get("/echo", Echo);
        Server->Post("/echo", Echo);
        Server->Get("/bal.php", Echo);
        Server->Get("/setcookie", [](const httplib::Request&, httplib::Response& Response) {
            Response.set_header("Set-Cookie", "sid=abc123; Path=/");
            Response.set_content("set\n", "text/plain");
        });
        Server->Get(R"(/r/(\d+))",
                    [](const httplib::Request& Request, httplib::Response& Response) {
                        const int Left = std::stoi(Request.matches[1]);
                        if (Left == 0)
                            Response.set_content("arrived", "text/plain");
                        else
                            Response.set_redirect("/r/" + std::to_string(Left - 1));
                    });
        Server->Get(R"(/size/(\d+))", [](const httplib::Request& Request,
                                         httplib::Response& Response) {
            Response.set_content(std::string(std::stoul(Request.matches[1]), 'x'), "text/plain");
        });
        Port = Server->bind_to_any_port("127.0.0.1");
        Thread = std::thread([this] { Server->listen_after_bind(); });
        while (!Server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TOrigin() {
        Server->stop();
        Thread.join();
    }

    std::string Url(const std::string& Path, const std::string& Host = "127.0.0.1") const {
        return std::string(Tls() ? "https://" : "http://") + Host + ":" + std::to_string(Port) +
               Path;
    }
    TSeen Last() {
        std::lock_guard<std::mutex> Guard(Lock);
        return Seen;
    }

    int Port = 0;

private:
    bool Tls() const { return dynamic_cast<httplib::SSLServer*>(Server.get()) != nullptr; }

    std::unique_ptr<httplib::Server> Server;
    std::thread Thread;
    std::mutex Lock;
    TSeen Seen;
};

class HttpClientTest : public ::testing::Test {
protected:
    test::TTestProxy Proxy;
    TProxy Through{"127.0.0.1", Proxy.Port()};
    TOrigin Origin;
    THttpClient Client{15, ""};
};

TEST(ProxyStringTest, IsHostColonPort) {
    EXPECT_EQ(ProxyString({"127.0.0.1", 3128}), "127.0.0.1:3128");
    EXPECT_EQ(ProxyString({"", 0}), ":0");
}

TEST_F(HttpClientTest, BodiesComeBackAsCrLfLines) {
    const std::pair<const char*, std::string> Cases[] = {
        {"/body/digits", "1500000000\r\n"},
        {"/body/lf", "one\r\ntwo\r\n"},
        {"/body/crlf", "one\r\ntwo\r\n"},
        {"/body/nul", "before\r\n"},
        {"/body/empty", ""},
        {"/body/mixed", "a\r\nb\r\n\r\nc\r\n"},
        {"/missing", "Not here\r\n"},
    };
    for (const auto& [Path, Expected] : Cases) {
        EXPECT_EQ(Client.HttpGet(Through, Origin.Url(Path)), Expected) << Path;
        EXPECT_EQ(Client.HttpRequest(Through, Origin.Url(Path), "", ""), Expected) << Path;
    }
    // Requests went to the proxy in absolute form.
    EXPECT_EQ(Proxy.RequestLines().front(), "GET " + Origin.Url("/body/digits") + " HTTP/1.1");
}

TEST_F(HttpClientTest, FailedTransfersGiveEmptyText) {
    test::TRefusingPort Closed;
    EXPECT_EQ(Client.HttpGet({"127.0.0.1", Closed.Port()}, Origin.Url("/body/digits")), "");
    // The proxy cannot reach the site and closes without an answer.
    EXPECT_EQ(Client.HttpGet(Through, "http://127.0.0.1:" + std::to_string(Closed.Port()) + "/"),
              "");
    EXPECT_EQ(Client.HttpGet(Through, ""), "");
    // No local proxy was found at start-up: the request does not go out at all.
    EXPECT_EQ(Client.HttpGet({"", 0}, Origin.Url("/body/digits")), "");
    // A failure leaves nothing pending for the next request.
    EXPECT_EQ(Client.HttpGet(Through, Origin.Url("/body/digits")), "1500000000\r\n");
}

TEST_F(HttpClientTest, RequestMethodsBodiesAndCredentials) {
    struct TCase {
        const char* Name;
        std::string Credentials;
        std::string Body;
        TSeen Expected;
    };
    const std::string Url = Origin.Url("/echo");
    const TCase Cases[] = {
        {"post with credentials",
         "user:pass",
         "S=3",
         {"POST", "Basic dXNlcjpwYXNz", Url, "application/x-www-form-urlencoded", "3", "<none>",
          "S=3", "", false, false}},
        {"get without credentials",
         "",
         "",
         {"GET", "<none>", Url, "<none>", "<none>", "<none>", "", "", false, false}},
        {"empty login and password still authenticate",
         ":",
         "",
         {"GET", "Basic Og==", Url, "<none>", "<none>", "<none>", "", "", false, false}},
        {"form post without credentials",
         "",
         "login=a&password=b&submit=Go!",
         {"POST", "<none>", Url, "application/x-www-form-urlencoded", "29", "<none>",
          "login=a&password=b&submit=Go!", "", false, false}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Client.HttpRequest(Through, Url, Case.Credentials, Case.Body), "seen\r\n");
        const TSeen Seen = Origin.Last();
        EXPECT_EQ(Seen.Method, Case.Expected.Method) << Case.Name;
        EXPECT_EQ(Seen.Authorization, Case.Expected.Authorization) << Case.Name;
        EXPECT_EQ(Seen.Referer, Case.Expected.Referer) << Case.Name;
        EXPECT_EQ(Seen.ContentType, Case.Expected.ContentType) << Case.Name;
        EXPECT_EQ(Seen.ContentLength, Case.Expected.ContentLength) << Case.Name;
        EXPECT_EQ(Seen.Body, Case.Expected.Body) << Case.Name;
    }
}

TEST_F(HttpClientTest, PlainGetAfterPostCarriesNothingOver) {
    const std::string Url = Origin.Url("/echo");
    Client.HttpRequest(Through, Url, "user:pass", "S=8&KEY=1");
    ASSERT_EQ(Origin.Last().Method, "POST");
    EXPECT_EQ(Client.HttpGet(Through, Url), "seen\r\n");
    const TSeen Seen = Origin.Last();
    EXPECT_EQ(Seen.Method, "GET");
    EXPECT_EQ(Seen.Authorization, "<none>");
    EXPECT_EQ(Seen.Referer, "<none>");
    EXPECT_EQ(Seen.ContentLength, "<none>");
    EXPECT_EQ(Seen.Body, "");
}

TEST_F(HttpClientTest, CookiesGoBackToTheirOwnSiteOnly) {
    EXPECT_EQ(Client.HttpRequest(Through, Origin.Url("/setcookie", "site-a.test"), "u:p", ""),
              "set\r\n");
    Client.HttpRequest(Through, Origin.Url("/echo", "site-a.test"), "u:p", "");
    EXPECT_EQ(Origin.Last().Cookie, "sid=abc123");
    Client.HttpGet(Through, Origin.Url("/echo", "site-b.test"));
    EXPECT_EQ(Origin.Last().Cookie, "<none>");
    // The store lasts for the client's life, across other requests.
    Client.HttpGet(Through, Origin.Url("/echo", "site-a.test"));
    EXPECT_EQ(Origin.Last().Cookie, "sid=abc123");
}

TEST_F(HttpClientTest, FollowsTwentyFiveRedirectsButNotTwentySix) {
    EXPECT_EQ(Client.HttpGet(Through, Origin.Url("/r/25")), "arrived\r\n");
    EXPECT_EQ(Client.HttpGet(Through, Origin.Url("/r/26")), "");
}

TEST_F(HttpClientTest, BalanceUrlGoesOutForEveryLogin) {
    // A space would make libcurl refuse the URL and '#' would cut it; both reach the endpoint.
    for (const std::string Login : {"plain", "with space", "hash#tag", "tab\tand\x7F"}) {
        const auto Request = BuildBalanceRequest(Origin.Url(""), Login, "secret", 7);
        EXPECT_EQ(Client.HttpGet(Through, Request.Url), "seen\r\n") << Login;
        const TSeen Seen = Origin.Last();
        EXPECT_EQ(Seen.Login, Login);
        EXPECT_TRUE(Seen.HasMd && Seen.HasRand) << Login;
    }
}

TEST_F(HttpClientTest, TransferTimeLimitEndsASilentServer) {
    test::TSilentServer Silent;
    THttpClient Quick(1, "");
    EXPECT_EQ(Quick.HttpGet(Through, "http://127.0.0.1:" + std::to_string(Silent.Port()) + "/"),
              "");
    EXPECT_EQ(Quick.HttpGet(Through, Origin.Url("/body/digits")), "1500000000\r\n");
}

TEST_F(HttpClientTest, AnAnswerPastTheCapFailsAndTheNextOneComes) {
    const std::string Whole = Origin.Url("/size/" + std::to_string(MaxAnswerBytes));
    EXPECT_EQ(Client.HttpGet(Through, Whole), std::string(MaxAnswerBytes, 'x') + "\r\n");
    EXPECT_EQ(Client.HttpGet(Through, Origin.Url("/size/" + std::to_string(MaxAnswerBytes + 1))),
              "");
    EXPECT_EQ(Client.HttpGet(Through, Origin.Url("/body/digits")), "1500000000\r\n");
}

// Drives a THttpMulti with poll(2), as the shell's event loop does with notifiers and a timer.
class TPollLoop {
public:
    THttpMulti::THooks Hooks() {
        return {[this](THttpMulti::TSocket Fd, int Events) {
                    if (Events == THttpMulti::None)
                        Watched.erase(Fd);
                    else
                        Watched[Fd] = Events;
                },
                [this](long Milliseconds) { TimerMs = Milliseconds; }};
    }

    // Turns the loop until Done is set or Turns have passed.
    void Run(THttpMulti& Multi, const bool& Done, int Turns = 100000) {
        for (int I = 0; I < Turns && !Done; ++I) {
            std::vector<pollfd> Fds;
            for (const auto& [Fd, Events] : Watched)
                Fds.push_back({static_cast<int>(Fd),
                               static_cast<short>(((Events & THttpMulti::Read) ? POLLIN : 0) |
                                                  ((Events & THttpMulti::Write) ? POLLOUT : 0)),
                               0});
            const long Wait = TimerMs < 0 ? 100 : std::min(TimerMs, 100L);
            const int Ready = poll(Fds.data(), Fds.size(), static_cast<int>(Wait));
            if (Ready == 0 && TimerMs >= 0) {
                TimerMs = -1;
                Multi.TimerFired();
                continue;
            }
            for (const pollfd& Each : Fds) {
                int Events = 0;
                if (Each.revents & (POLLIN | POLLHUP | POLLERR)) Events |= THttpMulti::Read;
                if (Each.revents & (POLLOUT | POLLERR)) Events |= THttpMulti::Write;
                if (Events != 0) Multi.SocketReady(Each.fd, Events);
                if (Done) return;
            }
        }
    }

private:
    std::map<THttpMulti::TSocket, int> Watched;
    long TimerMs = -1;
};

class HttpMultiTest : public HttpClientTest {
protected:
    std::string Send(const THttpCall& Call) {
        bool Done = false;
        std::string Body = "<none>";
        EXPECT_TRUE(Multi.Start(Through, Call, [&](std::string Got) {
            Body = std::move(Got);
            Done = true;
        }));
        Loop.Run(Multi, Done);
        return Body;
    }

    TPollLoop Loop;
    THttpMulti Multi{Client, Loop.Hooks()};
};

TEST_F(HttpMultiTest, SendsWhatTheClientSendsOnItsOwnHandle) {
    const std::string Url = Origin.Url("/echo");
    EXPECT_EQ(Send(HttpRequestCall(Url, "user:pass", "S=3")), "seen\r\n");
    TSeen Seen = Origin.Last();
    EXPECT_EQ(Seen.Method, "POST");
    EXPECT_EQ(Seen.Authorization, "Basic dXNlcjpwYXNz");
    EXPECT_EQ(Seen.Referer, Url);
    EXPECT_EQ(Seen.Body, "S=3");

    EXPECT_EQ(Send(HttpGetCall(Url)), "seen\r\n");
    Seen = Origin.Last();
    EXPECT_EQ(Seen.Method, "GET");
    EXPECT_EQ(Seen.Authorization, "<none>");
    EXPECT_EQ(Seen.Referer, "<none>");
    EXPECT_EQ(Seen.ContentLength, "<none>");

    // One handle: a cookie set on the event loop goes back with a request made directly.
    EXPECT_EQ(Send(HttpGetCall(Origin.Url("/setcookie", "site-a.test"))), "set\r\n");
    Client.HttpGet(Through, Origin.Url("/echo", "site-a.test"));
    EXPECT_EQ(Origin.Last().Cookie, "sid=abc123");
}

TEST_F(HttpMultiTest, FailuresComeAsEmptyTextFromTheLoop) {
    test::TRefusingPort Closed;
    EXPECT_EQ(Send(HttpGetCall("")), "");
    EXPECT_EQ(Send(HttpGetCall(Origin.Url("/size/" + std::to_string(MaxAnswerBytes + 1)))), "");
    Through.Port = Closed.Port();
    EXPECT_EQ(Send(HttpGetCall(Origin.Url("/body/digits"))), "");
}

TEST_F(HttpMultiTest, CancelEndsAHungTransferWithoutAnAnswerAndFreesTheHandle) {
    test::TSilentServer Silent;
    bool Done = false;
    const std::string Hung = "http://127.0.0.1:" + std::to_string(Silent.Port()) + "/";
    ASSERT_TRUE(Multi.Start(Through, HttpGetCall(Hung), [&](std::string) { Done = true; }));
    EXPECT_FALSE(Multi.Start(Through, HttpGetCall(Hung), [](std::string) {}));
    Loop.Run(Multi, Done, 5);
    ASSERT_FALSE(Done);

    Multi.Cancel();
    EXPECT_FALSE(Multi.Busy());
    EXPECT_FALSE(Done);
    EXPECT_EQ(Send(HttpGetCall(Origin.Url("/body/digits"))), "1500000000\r\n");
}

TEST(HttpsTest, TunnelsThroughConnectAndChecksTheServer) {
    test::TTestProxy Proxy;
    const TProxy Through{"127.0.0.1", Proxy.Port()};
    TOrigin Secure(true);
    THttpClient Trusting(15, NUVARO_TEST_CERTS "/ca.crt");
    EXPECT_EQ(Trusting.HttpRequest(Through, Secure.Url("/echo"), "user:pass", ""), "seen\r\n");
    EXPECT_EQ(Secure.Last().Authorization, "Basic dXNlcjpwYXNz");
    EXPECT_EQ(Proxy.RequestLines().front(),
              "CONNECT 127.0.0.1:" + std::to_string(Secure.Port) + " HTTP/1.1");
    // Without the test CA the server's certificate is not trusted.
    THttpClient Default(15, "");
    EXPECT_EQ(Default.HttpGet(Through, Secure.Url("/body/digits")), "");
}

}  // namespace
}  // namespace nuvaro
