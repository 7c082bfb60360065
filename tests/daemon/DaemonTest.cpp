// The daemon as the shell runs it: a process in its own working directory, reached over
// 127.0.0.1 with libcurl and raw sockets. The remote's server address is never contacted.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "account/Balance.h"
#include "account/SatBalance.h"
#include "account/SatSpeed.h"
#include "config/Config.h"
#include "daemonlog/TrafficLog.h"
#include "http/HttpClient.h"
#include "tests/daemon/Harness.h"
#include "tests/support/SilentPort.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

// The test origin, started once for all tests.
class TOrigin {
public:
    // The origin's first line carries its port after an equals sign. Reading that line before the
    // constructor returns means that Url can be used at once and that no port has to be fixed in
    // advance.
    TOrigin() : Child(NUVARO_ORIGIN_BIN, {}, "/") {
        const std::string Line = Child.ReadLine();
        Port = static_cast<uint16_t>(std::stoi(Line.substr(Line.find('=') + 1)));
    }
    std::string Url(const std::string& Path) const {
        return "http://127.0.0.1:" + std::to_string(Port) + Path;
    }

    TChild Child;
    uint16_t Port = 0;
};

// Started at the first call and shared from then on. The language guards the initialisation, so
// client threads may call this too.
TOrigin& Origin() {
    static TOrigin Instance;
    return Instance;
}

// Runs through a to z again and again, so Pattern(5) is abcde. The letter depends on the position,
// so that lost, repeated or swapped bytes show in a plain comparison.
std::string Pattern(size_t Size) {
    std::string Bytes(Size, ' ');
    for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>('a' + I % 26);
    return Bytes;
}

// What the test origin answers to /bytes/Size.
std::string BytesAnswer(size_t Size) {
    // Raw-socket tests compare this byte for byte and also use its length to know how much to
    // read, so it must follow the origin's header order and spelling exactly.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(Size) + "\r\n\r\n" + Pattern(Size);
}

// Server is put inside the [server] section and More after the first [local], so More can hold
// further sections but must open them itself; keys without a header would fall into that [local].
// service_int = 0 makes the first local the proxy.
std::string ConfigText(uint16_t ProxyPort, const std::string& Server, const std::string& More) {
    return "[server]\nport = 2002\n" + Server +
           "\n[remote]\nname = main\nserver = 192.0.2.1:2002\nlogin = alice\npasswd = secret\n"
           "speed_in = 64000\n\n[local]\nremote = main\nport = 127.0.0.1:" +
           std::to_string(ProxyPort) + "\nservice_int = 0\n" + More;
}

// A daemon in a scratch directory with a proxy local on a free port.
class TDaemonRun {
public:
    // The port is chosen before the configuration is written, because it goes into the text. The
    // constructor does not fail when the daemon does not come up: a test checks Listening itself.
    explicit TDaemonRun(const std::string& More = "", const std::string& Server = "",
                        std::map<std::string, std::string> RunEnv = {})
        : ProxyPort(FreePort()), Env(std::move(RunEnv)) {
        Dir.Write("nuvaro.conf", ConfigText(ProxyPort, Server, More));
        Start();
    }

    void Start() {
        // Destroys the old child before the new one is made. Plain assignment would do it the
        // other way round, and the new daemon would start while the old TChild still exists.
        // Directory, port and configuration stay the same over a restart.
        Child.reset();
        Child = std::make_unique<TChild>(NUVARO_DAEMON_BIN, std::vector<std::string>{},
                                         Dir.Path.string(), Env, Dir.File("stderr.txt"));
        Listening = WaitForPort(ProxyPort);
    }

    std::string Proxy() const { return "127.0.0.1:" + std::to_string(ProxyPort); }

    // The accounting lines of the log, once at least Count of them are there.
    std::vector<std::string> AcctLines(size_t Count, const std::string& LogName = "client.log") {
        return AcctLinesOnce(
            [Count](const std::vector<std::string>& Lines) { return Lines.size() >= Count; },
            LogName);
    }

    // The accounting lines of the log, once Enough says so of them.
    template <class TEnough>
    std::vector<std::string> AcctLinesOnce(TEnough Enough,
                                           const std::string& LogName = "client.log") {
        // Reads the whole log again in each round until Enough agrees or StartBound has passed.
        // After a timeout it returns the last lines read instead of failing, so callers check the
        // result themselves.
        const auto Deadline = std::chrono::steady_clock::now() + StartBound;
        std::vector<std::string> Lines;
        do {
            Lines.clear();
            std::istringstream Log(Dir.Read(LogName));
            for (std::string Line; std::getline(Log, Line);) {
                if (Line.find("ACCT:") != std::string::npos) Lines.push_back(Line);
            }
            if (Enough(Lines)) break;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < Deadline);
        return Lines;
    }

    // Members are destroyed in reverse order, so the child goes before the directory it works in;
    // keep Dir ahead of Child.
    TScratchDir Dir;
    uint16_t ProxyPort;
    std::map<std::string, std::string> Env;
    std::unique_ptr<TChild> Child;
    bool Listening = false;
};

// Login and Host hold the text as logged, escapes included: ParseAcct does not turn %3A back into
// a colon.
struct TAcct {
    std::string Login;
    std::string Host;
    std::array<int32_t, 4> Counts{};  // compIn, compOut, rawIn, rawOut
};

// Reads a line with the shell's own rules, then takes login and host from between the colons.
TAcct ParseAcct(const std::string& Line) {
    const auto Parsed = ParseAcctLine(Line, LocalToday());
    EXPECT_EQ(Parsed.Kind, TAcctLine::EKind::Today) << Line;
    EXPECT_EQ(Parsed.FieldCount, 4) << Line;
    EXPECT_TRUE(std::regex_match(
        Line, std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\] ACCT: [^:]*:[^:]*:\d+:\d+:\d+:\d+)")))
        << Line;
    TAcct Acct;
    // The marker "] ACCT: " is 8 characters long. Cutting at the next two colons is enough because
    // colons within login and host are logged as %3A.
    const std::string Body = Line.substr(Line.find("] ACCT: ") + 8);
    Acct.Login = Body.substr(0, Body.find(':'));
    const std::string Rest = Body.substr(Body.find(':') + 1);
    Acct.Host = Rest.substr(0, Rest.find(':'));
    Acct.Counts = Parsed.Fields;
    return Acct;
}

TEST(Daemon, RelaysGetAndPostToTheOriginUnchanged) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening) << Daemon.Dir.Read("stderr.txt");
    TCurl Curl;
    const std::string Host = "Host: 127.0.0.1:" + std::to_string(Origin().Port) + "\r\n";

    // The proxy gets an absolute URL, while the origin must see just its path and query. The %20
    // and the double space in the header show that neither is decoded or tidied on the way.
    const auto Get = Curl.Fetch(Origin().Url("/echo?login=a%20b&rand=7"),
                                TFetchOptions().Via(Daemon.Proxy()).Header("X-Spacing: a  b"));
    ASSERT_EQ(Get.Code, 0);
    EXPECT_EQ(Get.Status, 200);
    EXPECT_EQ(Get.Body.rfind("GET /echo?login=a%20b&rand=7 HTTP/1.1\r\n" + Host, 0), 0u)
        << Get.Body;
    EXPECT_NE(Get.Body.find("\r\nX-Spacing: a  b\r\n"), std::string::npos) << Get.Body;
    EXPECT_EQ(Get.Body.find("User-Agent"), std::string::npos);

    const auto Post =
        Curl.Fetch(Origin().Url("/echo"),
                   TFetchOptions().Via(Daemon.Proxy()).Post("S=3&KEY=1").User("user:pass"));
    ASSERT_EQ(Post.Code, 0);
    EXPECT_EQ(Post.Body.rfind("POST /echo HTTP/1.1\r\n" + Host, 0), 0u) << Post.Body;
    EXPECT_NE(Post.Body.find("\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
    EXPECT_NE(Post.Body.find("\r\nContent-Length: 9\r\n"), std::string::npos);
    // The last 13 bytes are the 4 that end the head and the 9 of the form data, so nothing follows
    // the body.
    EXPECT_EQ(Post.Body.substr(Post.Body.size() - 13), "\r\n\r\nS=3&KEY=1");
}

TEST(Daemon, RelaysEveryBodyFramingWhole) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TCurl Curl;
    struct TCase {
        std::string Path;
        std::string Method;
        size_t Size;
    };
    // These cover bodies with a length, an empty one among them, a chunked one and one that ends
    // with the connection. The HEAD answer has no body, though its path asks for 100 bytes, so a
    // relay that waited for them would hang.
    const TCase Cases[] = {
        {"/bytes/0", "", 0},         {"/bytes/300000", "", 300000}, {"/chunked/25000", "", 25000},
        {"/close/70000", "", 70000}, {"/bytes/100", "HEAD", 0},
    };
    for (const auto& Case : Cases) {
        const auto Result = Curl.Fetch(Origin().Url(Case.Path),
                                       TFetchOptions().Via(Daemon.Proxy()).WithMethod(Case.Method));
        ASSERT_EQ(Result.Code, 0) << Case.Path;
        EXPECT_EQ(Result.Status, 200) << Case.Path;
        EXPECT_EQ(Result.Body, Pattern(Case.Size)) << Case.Path;
    }

    // An interim answer reaches the user before the body leaves it.
    const std::string Host = "127.0.0.1:" + std::to_string(Origin().Port);
    const std::string Continue = "HTTP/1.1 100 Continue\r\n\r\n";
    // A raw connection, as the test must see the interim answer itself and hold the body back
    // until it has come. A daemon that waited for the three bytes first would leave the read below
    // without its answer.
    TRawConnection Waiting(Daemon.ProxyPort);
    Waiting.Send("POST http://" + Host + "/bytes/2 HTTP/1.1\r\nHost: " + Host +
                 "\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(Waiting.Read(Continue.size()), Continue);
    Waiting.Send("abc");
    EXPECT_EQ(Waiting.Read(BytesAnswer(2).size()), BytesAnswer(2));

    // A chunked upload reaches the origin with its chunks and its last chunk intact.
    const std::string Data = Pattern(50000);
    const auto Upload =
        Curl.Fetch(Origin().Url("/echo"), TFetchOptions().Via(Daemon.Proxy()).Post(Data).Chunked());
    ASSERT_EQ(Upload.Code, 0);
    const size_t BodyAt = Upload.Body.find("\r\n\r\n") + 4;
    EXPECT_NE(Upload.Body.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
    std::string Decoded;
    // Walks the chunks by hand: a hexadecimal size, a line end, that many bytes and another line
    // end. For "5\r\nhello\r\n" the size line ends at 1 and the next chunk starts at 1 + 2 + 5 + 2
    // = 10.
    for (size_t At = BodyAt;;) {
        const size_t LineEnd = Upload.Body.find("\r\n", At);
        ASSERT_NE(LineEnd, std::string::npos);
        const size_t Size = std::stoul(Upload.Body.substr(At, LineEnd - At), nullptr, 16);
        if (Size == 0) {
            EXPECT_EQ(Upload.Body.substr(LineEnd), "\r\n\r\n");
            break;
        }
        Decoded += Upload.Body.substr(LineEnd + 2, Size);
        At = LineEnd + 2 + Size + 2;
    }
    EXPECT_EQ(Decoded, Data);
}

// The number the test origin gave the connection that carried an /echo request.
int OriginConnection(const TFetch& Echo) {
    // -1 stands for an answer without the header. It differs from a real number, which is why the
    // test below also asks for a result above 0.
    const size_t At = Echo.Head.find("X-Connection: ");
    return At == std::string::npos ? -1 : std::stoi(Echo.Head.substr(At + 14));
}

TEST(Daemon, KeepsConnectionsWhenBothEndsAllow) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TCurl Curl;
    const auto Options = TFetchOptions().Via(Daemon.Proxy());
    const auto First = Curl.Fetch(Origin().Url("/echo/1"), Options);
    // NewConnections counts on the user's side and OriginConnection on the origin's, so the two
    // together tell which half of the path was kept.
    EXPECT_EQ(First.NewConnections, 1);
    const auto Second = Curl.Fetch(Origin().Url("/echo/2"), Options);
    EXPECT_EQ(Second.NewConnections, 0);
    EXPECT_EQ(OriginConnection(Second), OriginConnection(First));
    // Another origin name is another origin connection, on the same user connection.
    const auto Other =
        Curl.Fetch("http://localhost:" + std::to_string(Origin().Port) + "/echo/3", Options);
    EXPECT_EQ(Other.NewConnections, 0);
    EXPECT_NE(OriginConnection(Other), OriginConnection(Second));
    EXPECT_GT(OriginConnection(Other), 0);

    EXPECT_EQ(Curl.Fetch(Origin().Url("/chunked/10"), Options).NewConnections, 0);
    // The fetch itself still uses the kept connection, hence 0; the end of its body is the end of
    // that connection, hence the 1 below.
    EXPECT_EQ(Curl.Fetch(Origin().Url("/close/10"), Options).NewConnections, 0);
    // The close-delimited answer ended the connection.
    EXPECT_EQ(Curl.Fetch(Origin().Url("/bytes/10"), Options).NewConnections, 1);
    // Pipelined requests are answered in order on one connection.
    const std::string Host = "127.0.0.1:" + std::to_string(Origin().Port);
    const std::string Two = "GET http://" + Host + "/bytes/3 HTTP/1.1\r\nHost: " + Host +
                            "\r\n\r\nGET http://" + Host + "/bytes/4 HTTP/1.1\r\nHost: " + Host +
                            "\r\nConnection: close\r\n\r\n";
    std::string Closing = BytesAnswer(4);
    // Two past the match is just after the last header's line end, so the new header becomes the
    // last one. The first request does not ask for the close, so its answer is expected without
    // this header.
    Closing.insert(Closing.find("\r\n\r\n") + 2, "Connection: close\r\n");
    EXPECT_EQ(RawExchange(Daemon.ProxyPort, Two), BytesAnswer(3) + Closing);
}

TEST(Daemon, ResendsABodilessRequestWhenTheKeptOriginConnectionDies) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TCurl Curl;
    const auto Options = TFetchOptions().Via(Daemon.Proxy());
    // The origin drops the kept connection on the next request it carries.
    const auto Marked = Curl.Fetch(Origin().Url("/echo?drop-next"), Options);
    // The failure stays hidden from the user: the same user connection gets a 200, while the
    // changed origin number shows that the request went out again on another connection.
    const auto Again = Curl.Fetch(Origin().Url("/echo/again"), Options);
    EXPECT_EQ(Again.Status, 200);
    EXPECT_EQ(Again.Body.rfind("GET /echo/again HTTP/1.1\r\n", 0), 0u) << Again.Body;
    EXPECT_EQ(Again.NewConnections, 0);
    EXPECT_NE(OriginConnection(Again), OriginConnection(Marked));
    // A body already taken from the user cannot be sent twice.
    Curl.Fetch(Origin().Url("/echo?drop-next"), Options);
    // The connection was marked again just before, so this POST meets the same drop; since it has
    // a body, the daemon answers 502 instead of trying again.
    EXPECT_EQ(Curl.Fetch(Origin().Url("/echo"), TFetchOptions(Options).Post("x=1")).Status, 502);
}

TEST(Daemon, TunnelsTlsToTheSitesWithConnect) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TSitesProcess Sites({"--sat", "SPS:user:pass"});
    size_t PageSize = 0;
    {
        // Destroyed at the end of this block, before the log is read: while the handle lives it
        // may keep the tunnel open, and the final line would not come.
        TCurl Curl;
        const auto Page = Curl.Fetch(Sites.Base("SPS") + "/",
                                     TFetchOptions().Via(Daemon.Proxy()).User("user:pass"));
        ASSERT_EQ(Page.Code, 0);
        EXPECT_EQ(Page.Status, 200);
        EXPECT_NE(Page.Body.find("Deposit: 1234.56,"), std::string::npos) << Page.Body;
        PageSize = Page.Body.size();
    }
    // The tunnel's line comes when the client lets it go, with the bytes of a TLS exchange.
    const auto Lines = Daemon.AcctLines(1);
    ASSERT_EQ(Lines.size(), 1u);
    const TAcct Acct = ParseAcct(Lines[0]);
    EXPECT_EQ(Acct.Host, "127.0.0.1");
    // The daemon counts the encrypted bytes, so handshake and record framing come on top of the
    // page.
    EXPECT_GT(Acct.Counts[2], static_cast<int32_t>(PageSize));
    EXPECT_GT(Acct.Counts[3], 100);
}

TEST(Daemon, CarriesTheShellsOwnRequestsToTheSites) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TSitesProcess Sites({"--account", "alice:secret", "--sat", "SATGEUR:eu:pw", "--sat", "PS:ps:pw",
                         "--sat", "SPS:sps:pw"});
    const TSettings Settings = SettingsFor(Sites);
    THttpClient Http(30, CaBundle());
    const TProxy Proxy{"127.0.0.1", Daemon.ProxyPort};
    const auto Balance = BuildBalanceRequest(Settings.BalanceUrl, "alice", "secret", 42);
    EXPECT_EQ(ParseBalance(Http.HttpGet(Proxy, Balance.Url)), 1500000000);

    TConfig Config;
    Config.SatPass = "pw";
    for (const auto& [Code, Expected] : std::map<std::string, std::string>{
             {"SATGEUR", "55.20"}, {"PS", "42.10"}, {"SPS", " 1234.56"}}) {
        Config.SatProvider = Code;
        Config.SatLogin = Code == "SATGEUR" ? "eu" : Code == "PS" ? "ps" : "sps";
        EXPECT_EQ(SatBalanceResult(Http, Proxy, Settings, Config), Expected) << Code;
    }
    Config.SatLogin = "sps";
    // The speed 2000 must reach the site as S=6. The site's own record of the last request is then
    // read directly, without the proxy, to see what arrived.
    SetSpectrumSatSpeed(Http, Proxy, Settings, Config, "2000");
    TCurl Curl;
    EXPECT_EQ(Curl.Fetch(Sites.Base("SPS") + "/last-speed").Body,
              "code=6\nuser=sps\nauth=ok\nbody=S=6&KEY=1\n");
}

TEST(Daemon, WritesOneAcctLinePerOriginConnection) {
    struct TCase {
        std::string ServerKeys;
        std::string LogName;
    };
    // Without a log key the lines go to client.log; with one they go to the named file in the
    // daemon's directory.
    for (const TCase& Case :
         {TCase{"", "client.log"}, TCase{"log = traffic.log\n", "traffic.log"}}) {
        TDaemonRun Daemon("", Case.ServerKeys);
        ASSERT_TRUE(Daemon.Listening);
        {
            TCurl Curl;
            const auto Result =
                Curl.Fetch(Origin().Url("/bytes/20000"), TFetchOptions().Via(Daemon.Proxy()));
            ASSERT_EQ(Result.Code, 0);
        }
        const auto Lines = Daemon.AcctLines(1, Case.LogName);
        ASSERT_EQ(Lines.size(), 1u) << Case.LogName;
        const TAcct Acct = ParseAcct(Lines[0]);
        EXPECT_EQ(Acct.Login, "alice");
        EXPECT_EQ(Acct.Host, "127.0.0.1");
        const auto [CompIn, CompOut, RawIn, RawOut] = Acct.Counts;
        EXPECT_GT(RawIn, 20000);         // body and head
        EXPECT_LT(RawIn, 20000 + 1000);  // nothing else
        EXPECT_GT(RawOut, 30);           // the request head
        EXPECT_LT(CompIn, RawIn / 10);   // the pattern compresses well
        EXPECT_GT(CompOut, 0);
    }
}

TEST(Daemon, RelaysExternalServicesAndAccountsLongConnectionsPeriodically) {
    const uint16_t RelayPort = FreePort();
    // service_ext makes this local a plain relay: bytes go to the given address as they are, which
    // is why the requests below name a path and not a full URL.
    const std::string Relay =
        "\n[local]\nremote = main\nport = 127.0.0.1:" + std::to_string(RelayPort) +
        "\nservice_ext = 127.0.0.1:" + std::to_string(Origin().Port) + "\n";
    // The interval of 200 ms lets a periodic line come while the test waits; with a long one the
    // line could miss the time bound of AcctLinesOnce.
    TDaemonRun Daemon(Relay, "", {{"NUVARO_ACCT_INTERVAL_MS", "200"}});
    ASSERT_TRUE(Daemon.Listening);
    ASSERT_TRUE(WaitForPort(RelayPort));

    // One connection stays open across two requests; a line must come while it is open.
    const std::string Request = "GET /bytes/1000 HTTP/1.1\r\nHost: origin\r\n\r\n";
    const std::string Last =
        "GET /bytes/2000 HTTP/1.1\r\nHost: origin\r\nConnection: close\r\n\r\n";
    TRawConnection Connection(RelayPort);
    Connection.Send(Request);
    std::string Received = Connection.Read(BytesAnswer(1000).size());
    ASSERT_EQ(Received, BytesAnswer(1000));
    // (The readiness probe above made a line of its own, with nothing relayed.)
    const auto CarriedData = [](const std::string& Line) { return ParseAcct(Line).Counts[2] > 0; };
    const auto Early = Daemon.AcctLinesOnce([&](const std::vector<std::string>& Lines) {
        return std::any_of(Lines.begin(), Lines.end(), CarriedData);
    });
    const auto Periodic = std::find_if(Early.begin(), Early.end(), CarriedData);
    ASSERT_NE(Periodic, Early.end());
    EXPECT_EQ(ParseAcct(*Periodic).Counts[2], static_cast<int32_t>(Received.size()));
    Connection.Send(Last);
    Received += Connection.ReadToEnd();

    // Periodic and final lines add up to everything relayed. More periodic lines may come
    // before the final one on a busy machine: the lines are awaited until they add up.
    const auto Sums = [](const std::vector<std::string>& Lines) {
        std::pair<int64_t, int64_t> Raw{0, 0};
        for (const auto& Line : Lines) {
            const TAcct Acct = ParseAcct(Line);
            Raw.first += Acct.Counts[2];
            Raw.second += Acct.Counts[3];
        }
        return Raw;
    };
    // Seen from the user's side, raw in is what was received and raw out is what was sent, so the
    // pair is the length of both answers and of both requests.
    const std::pair<int64_t, int64_t> Everything{
        static_cast<int64_t>(Received.size()), static_cast<int64_t>(Request.size() + Last.size())};
    const auto Lines = Daemon.AcctLinesOnce(
        [&](const std::vector<std::string>& Now) { return Sums(Now) == Everything; });
    EXPECT_GT(Lines.size(), Early.size());
    EXPECT_EQ(Sums(Lines), Everything);
}

TEST(Daemon, LogsServicesItDoesNotProvide) {
    const uint16_t Port = FreePort();
    TDaemonRun Daemon("\n[local]\nremote = main\nport = 127.0.0.1:" + std::to_string(Port) +
                      "\nservice_int = 2\n");
    ASSERT_TRUE(Daemon.Listening);
    // The proxy may listen before the line is written: it is awaited, not read once.
    const std::string Line =
        "] service 2 on 127.0.0.1:" + std::to_string(Port) + " is not provided\n";
    std::string Log;
    for (const auto Until = std::chrono::steady_clock::now() + 10s;
         (Log = Daemon.Dir.Read("client.log")).find(Line) == std::string::npos &&
         std::chrono::steady_clock::now() < Until;)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(Log.find(Line), std::string::npos) << Log;
    // A service that is not provided leaves its port closed but does not stop the proxy beside it.
    // A short wait will do, as the log line above shows that the daemon has already dealt with
    // this local.
    EXPECT_FALSE(WaitForPort(Port, 200ms));
}

TEST(Daemon, AnswersBadRequestsWith400AndGoesOn) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    const std::string Host = "127.0.0.1:" + std::to_string(Origin().Port);
    // In order: no request line, a target without scheme and host, a Host header that contradicts
    // the URL, both a length and chunked coding, a chunk size that is not hexadecimal, and a head
    // of more than 70000 bytes. The fifth has a valid head, so the 400 must still be possible once
    // the body has begun.
    const std::string Cases[] = {
        "garbage\r\n\r\n",
        "GET /relative HTTP/1.1\r\nHost: " + Host + "\r\n\r\n",
        "GET http://" + Host + "/ HTTP/1.1\r\nHost: other.example\r\n\r\n",
        "POST http://" + Host + "/echo HTTP/1.1\r\nHost: " + Host +
            "\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
        "POST http://" + Host + "/echo HTTP/1.1\r\nHost: " + Host +
            "\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n\r\n",
        "GET http://" + Host + "/ HTTP/1.1\r\nHost: " + Host +
            "\r\nX-Big: " + std::string(70000, 'x') + "\r\n\r\n",
    };
    for (const auto& Request : Cases) {
        const std::string Answer = RawExchange(Daemon.ProxyPort, Request);
        EXPECT_EQ(Answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << Request.substr(0, 80);
    }
    TCurl Curl;
    EXPECT_EQ(Curl.Fetch(Origin().Url("/bytes/5"), TFetchOptions().Via(Daemon.Proxy())).Body,
              "abcde");
}

TEST(Daemon, AnswersUnreachableOriginsWith502AndGoesOn) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    TCurl Curl;
    const uint16_t Closed = FreePort();
    const auto Result = Curl.Fetch("http://127.0.0.1:" + std::to_string(Closed) + "/",
                                   TFetchOptions().Via(Daemon.Proxy()).Post("x=1"));
    EXPECT_EQ(Result.Code, 0);
    EXPECT_EQ(Result.Status, 502);
    // An https URL makes libcurl ask for a tunnel first. The refusal of CONNECT ends the transfer
    // with an error code, so the code is checked instead of a status.
    const auto Tunnel = Curl.Fetch("https://127.0.0.1:" + std::to_string(Closed) + "/",
                                   TFetchOptions().Via(Daemon.Proxy()));
    EXPECT_NE(Tunnel.Code, 0);
    EXPECT_EQ(Curl.Fetch(Origin().Url("/bytes/5"), TFetchOptions().Via(Daemon.Proxy())).Body,
              "abcde");
}

TEST(Daemon, ReportsAConfigurationThatDoesNotReadAndExits) {
    const std::string Bad = "[server]\nport = 2002 # main\n";
    TScratchDir Dir;
    Dir.Write("nuvaro.conf", Bad);
    std::string Expected;
    // The expected text comes from reading the same file with TConfig here, so a reworded message
    // does not break the test.
    try {
        TConfig Config;
        Config.LoadFromFile(Dir.File("nuvaro.conf"));
    } catch (const std::exception& Error) {
        Expected = Error.what();
    }
    // If the file did read, Expected would stay empty and the comparison below would mean nothing.
    ASSERT_FALSE(Expected.empty());

    TChild Daemon(NUVARO_DAEMON_BIN, {}, Dir.Path.string(), {}, Dir.File("stderr.txt"));
    const int Status = Daemon.Wait();
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) != 0);
    EXPECT_EQ(Dir.Read("stderr.txt"), Expected + "\n");

    TScratchDir Empty;
    TChild Missing(NUVARO_DAEMON_BIN, {}, Empty.Path.string(), {}, Empty.File("stderr.txt"));
    const int MissingStatus = Missing.Wait();
    EXPECT_TRUE(WIFEXITED(MissingStatus) && WEXITSTATUS(MissingStatus) != 0);
    // Compared at its start alone, because the rest of the message depends on the path and on the
    // system's reason.
    EXPECT_EQ(Empty.Read("stderr.txt").rfind("Cannot open file \"", 0), 0u)
        << Empty.Read("stderr.txt");
}

// A daemon that cannot serve where it was told to ends, so that the shell sees it end, and says
// why on standard error and in its log.
TEST(Daemon, EndsWithTheReasonWhenALocalCannotListen) {
    // Holds the port until the test ends, so that the daemon finds it in use.
    const TSilentPort Taken;
    const std::string TakenPort = std::to_string(Taken.Port());
    const struct {
        const char* Name;
        std::string Port;
        std::string Reason;
    } Cases[] = {
        {"port taken", TakenPort,
         "cannot listen on 127.0.0.1:" + TakenPort + ": Address already in use"},
        {"port out of range", "70000", "cannot listen on 127.0.0.1:70000: port out of range"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TScratchDir Dir;
        // A second local that could listen does not keep the daemon running.
        Dir.Write("nuvaro.conf", ConfigText(FreePort(), "",
                                            "\n[local]\nremote = main\nport = 127.0.0.1:" +
                                                Case.Port + "\nservice_int = 0\n"));
        TChild Daemon(NUVARO_DAEMON_BIN, {}, Dir.Path.string(), {}, Dir.File("stderr.txt"));
        // The wait is bounded because a daemon that goes on running would otherwise hang the test.
        const std::optional<int> Status = Daemon.WaitFor(StartBound);
        ASSERT_TRUE(Status.has_value()) << "still running";
        EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) != 0) << *Status;
        EXPECT_EQ(Dir.Read("stderr.txt"), "nuvaro_daemon: " + Case.Reason + "\n");
        EXPECT_NE(Dir.Read("client.log").find("] " + Case.Reason + "\n"), std::string::npos)
            << Dir.Read("client.log");
    }
}

TEST(Daemon, KilledAtAnyMomentLeavesOnlyWholeLines) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    std::atomic<bool> Stop{false};
    std::vector<std::thread> Clients;
    // The results of the fetches are ignored: while the daemon is down between two rounds they
    // fail, and the clients simply try again.
    for (int I = 0; I < 3; ++I) {
        Clients.emplace_back([&] {
            // Closed after every request, so that every request makes a line.
            const auto Options = TFetchOptions().Via(Daemon.Proxy()).Header("Connection: close");
            TCurl Curl;
            while (!Stop) Curl.Fetch(Origin().Url("/bytes/300"), Options);
        });
    }
    // Counts the lines of all runs so far, as the log outlives a restart. Each round waits for 15
    // more, so six rounds ask for 6 * 15 = 90, the number checked at the end.
    size_t Seen = 0;
    for (int Round = 0; Round < 6; ++Round) {
        // Kill only once this run has written lines, so that the kill lands amid traffic.
        Seen = Daemon.AcctLines(Seen + 15).size();
        // SIGKILL cannot be caught, so the daemon gets no chance to finish a line or flush a
        // buffer.
        Daemon.Child->Signal(SIGKILL);
        Daemon.Child->Wait();
        Daemon.Start();
        ASSERT_TRUE(Daemon.Listening);
    }
    Stop = true;
    for (auto& Client : Clients) Client.join();

    const std::string Log = Daemon.Dir.Read("client.log");
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back(), '\n');
    std::istringstream Lines(Log);
    size_t Acct = 0;
    for (std::string Line; std::getline(Lines, Line);) {
        if (Line.find("ACCT:") == std::string::npos) {
            // The pattern allows no bracket after the stamp, so a torn line with the next run's
            // stamp stuck to it fails here.
            EXPECT_TRUE(
                std::regex_match(Line, std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\] [^\[\]]+)")))
                << Line;
            continue;
        }
        ++Acct;
        ParseAcct(Line);
    }
    EXPECT_GE(Acct, 6u * 15u);
}

TEST(Daemon, EndsCleanlyOnSigtermWritingOpenConnections) {
    TDaemonRun Daemon;
    ASSERT_TRUE(Daemon.Listening);
    // An open tunnel that has carried a request and its answer.
    const std::string Host = "127.0.0.1:" + std::to_string(Origin().Port);
    const std::string Established = "HTTP/1.1 200 Connection established\r\n\r\n";
    TRawConnection Connection(Daemon.ProxyPort);
    // The inner request is sent together with the CONNECT head, before the tunnel is confirmed, so
    // the daemon must pass on bytes that it may already have read past that head.
    Connection.Send("CONNECT " + Host + " HTTP/1.1\r\nHost: " + Host +
                    "\r\n\r\nGET /bytes/500 HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string Expected = Established + BytesAnswer(500);
    // Reading the full answer first makes sure that the tunnel has carried data before the signal
    // is sent.
    ASSERT_EQ(Connection.Read(Expected.size()), Expected);
    Daemon.Child->Signal(SIGTERM);
    const int Status = Daemon.Child->Wait();
    EXPECT_EQ(Connection.ReadToEnd(), "");
    // A process ended by the default action of SIGTERM would not count as exited, so this shows an
    // orderly end.
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    const auto Lines = Daemon.AcctLines(1);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_GT(ParseAcct(Lines[0]).Counts[2], 500);
    EXPECT_NE(Daemon.Dir.Read("client.log").find("] stopped\n"), std::string::npos);
}

}  // namespace
}  // namespace nuvaro::test
