// The server check of the real shell against stand-in servers on loopback addresses of their own:
// the shell's own TCP connects, measured and shown, and the switch they lead to.
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tray/LoopbackSocket.h"
#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

const std::regex kMsField("[0-9]+");
const std::regex kMsCaption(": [0-9]+ ms");

// Each kind of server in one measure, as the five are measured at once: one that takes the
// connection, one where nothing listens, one whose backlog is full so that the connects hang until
// each try ends, and a documentation address that is never contacted.
TEST_F(TTrayTest, ServersMeasureEachKindOfServerAndTheMenuAnswersMeanwhile) {
    TLoopbackSocket Accepting("127.0.0.11", 0, 64);
    const int Port = Accepting.Port();
    TLoopbackSocket Refusing("127.0.0.12", Port, -1);
    TLoopbackSocket Full("127.0.0.13", Port, 0);
    ASSERT_TRUE(Full.FillBacklog("127.0.0.13"));
    TLoopbackSocket AlsoAccepting("127.0.0.15", Port, 64);
    const TStandIns StandIns{{"127.0.0.11", "127.0.0.12", "127.0.0.13", "", "127.0.0.15"}};

    TConfigOptions Options;
    Options.Server = "127.0.0.11";
    Options.ServerPort = Port;
    StartShell(ConfigText(Options, ProxyPort), false, StandIns.Env());
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    auto Servers = std::async(std::launch::async, [&] { return Shell->Command({"--servers"}); });
    // While one of the shell's connects hangs, --status answers: it comes back before that try
    // ends (3 s), on one of the three tries at least, and never where the loop waits for it.
    std::set<int> Seen;
    bool AnsweredDuringAHang = false;
    for (int Try = 0; Try < 3 && !AnsweredDuringAHang; ++Try) {
        int Hanging = 0;
        if (!WaitUntil(
                [&] {
                    for (const int Local : Full.HangingConnects())
                        if (Seen.insert(Local).second) Hanging = Local;
                    return Hanging != 0;
                },
                30s))
            break;
        const TRunResult During = Shell->Command({"--status"}, 30s);
        EXPECT_EQ(During.ExitCode, 0) << During.Err;
        AnsweredDuringAHang = Full.HangingConnects().count(Hanging) == 1;
    }
    EXPECT_TRUE(AnsweredDuringAHang) << "no --status came back while a connect hung";

    const TRunResult Result = Servers.get();
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err << Shell->Diagnostics();
    std::vector<std::vector<std::string>> Lines;
    std::istringstream In(Result.Out);
    for (std::string Line; std::getline(In, Line);) {
        std::vector<std::string> Fields;
        std::istringstream FieldsIn(Line);
        for (std::string Field; std::getline(FieldsIn, Field, '\t');) Fields.push_back(Field);
        Lines.push_back(Fields);
    }
    ASSERT_EQ(Lines.size(), 6u) << Result.Out;
    const std::vector<std::vector<std::string>> Expected = {
        {"EuropeServer1", "127.0.0.11"},    {"Moscowserver1", "127.0.0.12", "-"},
        {"RUM9server1", "127.0.0.13", "-"}, {"Ukraineserver1", kServerAddresses[3], "-"},
        {"USAserver1", "127.0.0.15"},       {"current", "EuropeServer1"}};
    for (size_t I = 0; I < Expected.size(); ++I) {
        const auto& Want = Expected[I];
        const auto& Got = Lines[I];
        ASSERT_EQ(Got.size(), I == 5 ? 2u : 3u) << Result.Out;
        EXPECT_EQ(std::vector(Got.begin(), Got.begin() + static_cast<long>(Want.size())), Want)
            << Result.Out;
        if (Want.size() == 2 && I < 5) {
            EXPECT_TRUE(std::regex_match(Got[2], kMsField)) << Result.Out;
        }
    }
    // Three connects each, and each of them reached the listener.
    EXPECT_EQ(Accepting.TakeWaiting(), 3);
    EXPECT_EQ(AlsoAccepting.TakeWaiting(), 3);

    // The menu's lines show the same measure.
    const TStatus Status = Shell->Status();
    EXPECT_TRUE(std::regex_search(Status.Caption("EuropeLatency1"), kMsCaption)) << Status.Raw;
    EXPECT_EQ(Status.Caption("MoscowLatency1"), "RU-M10 server: no answer") << Status.Raw;
    EXPECT_EQ(Status.Caption("RUM9Latency1"), "RU-M9 server: no answer") << Status.Raw;
    EXPECT_EQ(Status.Caption("UkraineLatency1"), "UA server: not tested") << Status.Raw;
    EXPECT_TRUE(std::regex_search(Status.Caption("USALatency1"), kMsCaption)) << Status.Raw;
    // The daemon stand-in never goes to the servers: the balance comes as ever.
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption) << Status.Raw;
}

// The current server's address is gone: "Test servers" shows it without an answer, and "Switch to
// the fastest server" moves to the one that answers as a click on it does.
TEST_F(TTrayTest, FastestServerLeavesACurrentServerThatIsGone) {
    TLoopbackSocket Accepting("127.0.0.22", 0, 64);
    const int Port = Accepting.Port();
    TLoopbackSocket Gone("127.0.0.21", Port, -1);
    const TStandIns StandIns{{"127.0.0.21", "127.0.0.22", "", "", ""}};

    TConfigOptions Options;
    Options.Server = "127.0.0.21";
    Options.ServerPort = Port;
    StartShell(ConfigText(Options, ProxyPort), false, StandIns.Env());
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    ASSERT_TRUE(Shell->Status().Checked("EuropeServer1"));

    TStatus Status = Shell->Click("TestServers1");
    EXPECT_EQ(Status.Caption("EuropeLatency1"), "EU server: no answer") << Status.Raw;
    EXPECT_TRUE(std::regex_search(Status.Caption("MoscowLatency1"), kMsCaption)) << Status.Raw;
    for (const char* Line : {"RUM9Latency1", "UkraineLatency1", "USALatency1"})
        EXPECT_TRUE(Contains(Status.Caption(Line), ": not tested")) << Status.Raw;
    EXPECT_EQ(Accepting.TakeWaiting(), 3);

    // The results are fresh: the switch does not measure again.
    Status = Shell->Click("FastestServer1");
    EXPECT_EQ(Accepting.TakeWaiting(), 0);
    EXPECT_TRUE(Status.Checked("Moscowserver1")) << Status.Raw;
    for (const char* Other : {"EuropeServer1", "RUM9server1", "Ukraineserver1", "USAserver1"})
        EXPECT_FALSE(Status.Checked(Other)) << Other << "\n" << Status.Raw;
    const std::string File = ReadFile(Shell->PathOf("nuvaro.conf"));
    EXPECT_TRUE(Contains(File, "\r\n  server = 127.0.0.22:" + std::to_string(Port) + "\r\n"))
        << File;
    EXPECT_FALSE(Contains(File, "127.0.0.21")) << File;
    EXPECT_EQ(Status.Tray, "RunningIcon");
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption) << Status.Raw;

    // The control channel names the new current server too.
    const TRunResult Servers = Shell->Command({"--servers"});
    ASSERT_EQ(Servers.ExitCode, 0) << Servers.Err;
    EXPECT_TRUE(Contains(Servers.Out, "\ncurrent\tMoscowserver1\n")) << Servers.Out;
}

}  // namespace
}  // namespace nuvaro
