// "Switch when the server fails" in the real shell, against stand-in servers on loopback addresses
// of their own and with the test's notification server: the failing server replaced, the user
// told once.
#include <memory>
#include <string>

#include "desktop/NotificationFixture.h"
#include "tray/LoopbackSocket.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// EU, the current server, answers until its listener goes; then two failed checks in a row (each
// of three refused tries) measure the five, and the fastest that answers takes its place: RU-M10
// refuses, UA is a documentation address, USA's backlog is full (its connects hang), RU-M9
// answers. The user is told once, and EU answering again switches nothing back: it is not even
// contacted, as only the current server is checked.
TEST_F(TNotificationTest, AFailingServerIsReplacedByTheFastestOtherToldOnceAndNotSwitchedBack) {
    auto First = std::make_unique<TLoopbackSocket>("127.0.0.31", 0, 64);
    const int Port = First->Port();
    const TLoopbackSocket Refusing("127.0.0.32", Port, -1);
    TLoopbackSocket Answering("127.0.0.33", Port, 64);
    TLoopbackSocket Silent("127.0.0.35", Port, 0);
    ASSERT_TRUE(Silent.FillBacklog("127.0.0.35"));
    StartServer({"actions", "body"});
    TConfigOptions Options;
    Options.Server = "127.0.0.31";
    Options.ServerPort = Port;
    TEnv Extra = TStandIns{{"127.0.0.31", "127.0.0.32", "127.0.0.33", "", "127.0.0.35"}}.Env();
    Extra["NUVARO_SERVER_CHECK_MS"] = "500";
    StartShellHere(true, Options, Extra);
    ASSERT_TRUE(Shell->Click("AutoServer1").Checked("AutoServer1"));
    TStatus Status;
    // The checks reach EU while it listens. Its connects stay in its backlog, untaken: when it
    // goes they go with it, and its address and port are free again at once.
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) { return S.Caption("EuropeLatency1").ends_with(" ms"); }, Status))
        << Status.Raw;
    const pid_t Before = Shell->DaemonPids().front();

    First.reset();
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Checked("RUM9server1"); }, Status, 120s))
        << Status.Raw << Shell->Diagnostics();
    for (const char* Other : {"EuropeServer1", "Moscowserver1", "Ukraineserver1", "USAserver1"})
        EXPECT_FALSE(Status.Checked(Other)) << Other << "\n" << Status.Raw;
    EXPECT_EQ(Status.Caption("EuropeLatency1"), "EU server: no answer") << Status.Raw;
    EXPECT_EQ(Status.Caption("MoscowLatency1"), "RU-M10 server: no answer") << Status.Raw;
    EXPECT_TRUE(Status.Caption("RUM9Latency1").ends_with(" ms")) << Status.Raw;
    EXPECT_EQ(Status.Caption("UkraineLatency1"), "UA server: not tested") << Status.Raw;
    EXPECT_EQ(Status.Caption("USALatency1"), "USA server: no answer") << Status.Raw;
    const std::string Switched = ReadFile(Shell->PathOf("nuvaro.conf"));
    EXPECT_NE(Switched.find("\r\n  server = 127.0.0.33:" + std::to_string(Port) + "\r\n"),
              std::string::npos)
        << Switched;
    // Switched as a click switches: the daemon started again, the balance through it.
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) {
            return S.Tray == "RunningIcon" && S.Caption("Balance0001") == kBalanceCaption;
        },
        Status))
        << Status.Raw;
    const std::vector<pid_t> After = Shell->DaemonPids();
    ASSERT_EQ(After.size(), 1u);
    EXPECT_NE(After.front(), Before);
    ASSERT_TRUE(WaitCalls(1)) << Shell->Diagnostics();

    // EU answers again; RU-M9's checks go on, and nothing changes.
    TLoopbackSocket Back("127.0.0.31", Port, 64);
    Answering.TakeWaiting();
    int Checks = 0;
    ASSERT_TRUE(WaitUntil([&] { return (Checks += Answering.TakeWaiting()) >= 6; }, 60s));
    Status = Shell->Status();
    EXPECT_TRUE(Status.Checked("RUM9server1")) << Status.Raw;
    EXPECT_FALSE(Status.Checked("EuropeServer1")) << Status.Raw;
    EXPECT_EQ(ReadFile(Shell->PathOf("nuvaro.conf")), Switched);
    EXPECT_EQ(Shell->DaemonPids(), After);
    EXPECT_EQ(Back.TakeWaiting(), 0);
    const std::vector<TNotifyCall> Sent = Calls();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].Summary, "Nuvaro switched to another server");
    EXPECT_EQ(Sent[0].Body, "EU server stopped answering; RU-M9 server took its place.");
}

}  // namespace
}  // namespace nuvaro
