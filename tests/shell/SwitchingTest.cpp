/*
 * Clicks the server and speed items of a running shell and follows each choice through to its
 * effects. A switch changes the remotes in the model, saves the configuration, restarts the daemon
 * and, where one is set up, asks the satellite provider for the new speed. The tests compare the
 * order of the recorded events, the file read back from disk and the menu marks. Failures are
 * provoked by putting a directory where the file should be or by making the daemon refuse to
 * start.
 */
#include <filesystem>

#include "config/Config.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

class SwitchingTest : public FormTest {
protected:
    // Reads the file anew on every call, so it shows what was saved, as opposed to Form().Config,
    // which is the model in memory.
    TConfig OnDisk() {
        TConfig Config;
        Config.LoadFromFile(Dir.File("nuvaro.conf"));
        return Config;
    }
    std::vector<std::string> ServerMarks() {
        return CheckedOf(
            {"EuropeServer1", "Moscowserver1", "RUM9server1", "Ukraineserver1", "USAserver1"});
    }
    // Stop, wait, start and the balance query's wait and request.
    void ExpectRestart() {
        // A failed ASSERT leaves only this helper; the calling test goes on. At least five events
        // are asked for, so later ones are allowed. Configurations without remotes do not fit
        // here, as their events end with the start.
        ASSERT_GE(Events.size(), 5u);
        EXPECT_EQ(Events[0], "stop");
        EXPECT_EQ(Events[1], "sleep 1000");
        EXPECT_EQ(Events[2], "start");
        EXPECT_EQ(Events[3], "sleep 500");
        EXPECT_EQ(Events[4].rfind("get ", 0), 0u);
    }
};

// a at EU with the proxy, b at an unknown host, c at the EU address with a trailing space.
std::string ThreeRemotes() {
    // Only a, index 0, counts as being at a known server. Indexes 1 and 2 are the controls that a
    // switch must leave alone.
    return std::string(kServer) + Remote("a", kEu) +
           Local("a", "127.0.0.1:3128", "service_int = 0") + Remote("b", "10.1.1.1") +
           Remote("c", "192.0.2.1 ");
}

TEST_F(SwitchingTest, TheCheckedServerDoesNothing) {
    StartWith(ThreeRemotes());
    // With the file gone, any save would create it again, so its absence at the end proves that
    // nothing was written.
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    Form().Click("EuropeServer1");
    EXPECT_TRUE(Events.empty());
    EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro.conf")));
}

TEST_F(SwitchingTest, OnlyRemotesAtAnotherKnownServerMove) {
    StartWith(ThreeRemotes());
    Form().Click("Ukraineserver1");

    ExpectRestart();
    const TConfig Saved = OnDisk();
    EXPECT_EQ(Saved.GetRemote(0).ServerHost, kUa);
    EXPECT_EQ(Saved.GetRemote(0).ServerPort, 2002);
    EXPECT_EQ(Saved.GetRemote(1).ServerHost, "10.1.1.1");
    // The trailing space survives saving and loading, so this remote still does not match the
    // Europe address.
    EXPECT_EQ(Saved.GetRemote(2).ServerHost, "192.0.2.1 ");
    EXPECT_EQ(ServerMarks(), std::vector<std::string>{"Ukraineserver1"});
    // The proxy is chosen at start-up only.
    EXPECT_EQ(Form().ProxyPort, 3128);
}

TEST_F(SwitchingTest, TwoMarkedServersStayUntilAThirdIsChosen) {
    StartWith(std::string(kServer) + Remote("a", kEu) + Remote("b", kUa));
    // Both items are already marked, one for each remote, so neither click does anything. The
    // third server then takes over both remotes.
    Form().Click("EuropeServer1");
    Form().Click("Ukraineserver1");
    EXPECT_TRUE(Events.empty());

    Form().Click("USAserver1");
    const TConfig Saved = OnDisk();
    EXPECT_EQ(Saved.GetRemote(0).ServerHost, kUsa);
    EXPECT_EQ(Saved.GetRemote(1).ServerHost, kUsa);
    EXPECT_EQ(ServerMarks(), std::vector<std::string>{"USAserver1"});
}

TEST_F(SwitchingTest, WithoutRemotesASwitchStillSavesRestartsAndMoves) {
    StartWith(kServer);
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    Form().Click("RUM9server1");

    // The list ends with the start: without remotes no balance query follows. The mark moves all
    // the same, so it follows the click and not an address in the configuration.
    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000", "start"}));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("nuvaro.conf")));
    EXPECT_EQ(ServerMarks(), std::vector<std::string>{"RUM9server1"});
}

TEST_F(SwitchingTest, ASaveErrorEndsTheServerSwitch) {
    StartWith(ThreeRemotes());
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    // A directory of that name cannot be replaced by a file, which makes the save fail whatever
    // rights the test runs with.
    std::filesystem::create_directory(Dir.File("nuvaro.conf"));
    Form().Click("Ukraineserver1");

    // One event means that the daemon was not even stopped; saving comes first. The mark stays at
    // the old server.
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].rfind("error ", 0), 0u);
    EXPECT_EQ(ServerMarks(), std::vector<std::string>{"EuropeServer1"});
    // The model already carries the new address; the next save writes it.
    EXPECT_EQ(Form().Config.GetRemote(0).ServerHost, kUa);
}

TEST_F(SwitchingTest, AFailedStartStillMovesTheMark) {
    StartWith(ThreeRemotes());
    // Set only after StartWith, so that the start at launch still succeeds and just the restart
    // fails.
    Daemon.CanStart = false;
    Form().Click("Moscowserver1");

    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000", "start failed",
                               "message Не могу запустить Nuvaro!!!"}));
    EXPECT_EQ(ServerMarks(), std::vector<std::string>{"Moscowserver1"});
    // The new address is on disk although the start failed, because the file is saved before the
    // daemon is stopped.
    EXPECT_EQ(OnDisk().GetRemote(0).ServerHost, kRuM10);
}

TEST_F(SwitchingTest, ASpeedChangesOnlyRemotesAtKnownServers) {
    StartWith(ThreeRemotes());
    Form().Click("N128K1");

    ExpectRestart();
    const TConfig Saved = OnDisk();
    EXPECT_EQ(Saved.GetRemote(0).SpeedInMin, 8000);
    EXPECT_EQ(Saved.GetRemote(0).SpeedInMax, 13000);
    // Remote b has an unknown host and c the trailing space; both keep the range 16000 to 25000
    // while a goes to 8000 to 13000.
    for (int32_t Other : {1, 2}) {
        EXPECT_EQ(Saved.GetRemote(Other).SpeedInMin, 16000);
        EXPECT_EQ(Saved.GetRemote(Other).SpeedInMax, 25000);
    }
    // The marks follow through the balance query after the restart.
    EXPECT_EQ(CheckedOf({"N128K1", "N256K1"}), std::vector<std::string>{"N128K1"});
}

TEST_F(SwitchingTest, TheSlowestOutboundSpeedIsWrittenAsASingleValue) {
    StartWith(ThreeRemotes());
    Form().Click("GPRSDialUP1");
    // The line end in the pattern makes sure that 1000 is the whole value and not the beginning of
    // a range. Read back, such a single value leaves the minimum at 0.
    EXPECT_NE(Read("nuvaro.conf").find("speed_out = 1000\r\n"), std::string::npos);
    EXPECT_EQ(OnDisk().GetRemote(0).SpeedOutMin, 0);
    EXPECT_TRUE(Checked("GPRSDialUP1"));
}

TEST_F(SwitchingTest, TheCheckedSpeedRunsAgain) {
    StartWith(ThreeRemotes());
    ASSERT_TRUE(Checked("N256K1"));
    // Unlike a checked server, a checked speed is not skipped: it goes through the full restart
    // again.
    Form().Click("N256K1");
    ExpectRestart();
}

TEST_F(SwitchingTest, ASaveErrorEndsTheSpeedSwitchBeforeAnyRestartOrProvider) {
    // This provider would be asked for a speed, so the single error event also shows that the
    // failed save kept the request from going out.
    StartWith(ThreeRemotes() + "[balance]\nsat = PS\nsatsetspeed = 1\n");
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    std::filesystem::create_directory(Dir.File("nuvaro.conf"));
    Form().Click("N64K1");
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].rfind("error ", 0), 0u);
}

// Balance is appended inside a [balance] section that already holds the login and password, so it
// carries keys without a heading. Request leaves out the word "request" and the proxy, which the
// test puts in front.
struct TProviderCase {
    const char* Name;
    const char* Balance;  // the [balance] keys
    const char* Item;
    std::string Request;  // what reaches the provider, empty for nothing
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TProviderCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ProviderSpeed : public SwitchingTest, public ::testing::WithParamInterface<TProviderCase> {};

TEST_P(ProviderSpeed, InboundChoicesAskTheConfiguredProviderAfterTheRestart) {
    StartWith(ThreeRemotes() + "[balance]\nsatlogin = sl\nsatpass = sp\n" + GetParam().Balance);
    // Start-up can send a satellite request of its own, which must not be counted as a speed
    // request.
    Events.clear();
    Form().Click(GetParam().Item);

    TEvents Requests;
    // The daemon's balance query is recorded as "get", so this filter keeps it out.
    for (const std::string& Event : Events)
        if (Event.rfind("request ", 0) == 0) Requests.push_back(Event);
    if (GetParam().Request.empty()) {
        // The message is evaluated only when the check fails, that is, when the list has a first
        // element.
        EXPECT_TRUE(Requests.empty()) << Requests.front();
        return;
    }
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0], "request 127.0.0.1:3128 " + GetParam().Request);
    // Being the last event puts the provider after the stop, the start and the balance query.
    EXPECT_EQ(Events.back(), Requests[0]);
    EXPECT_TRUE(Saw("start"));
}

// gprs1 and N64K1 both arrive as S=1, so different items may share a code. The last three cases
// each lack one condition: a provider that takes speeds, the setting switched on, or an inbound
// item.
INSTANTIATE_TEST_SUITE_P(
    SwitchingTest, ProviderSpeed,
    ::testing::Values(
        TProviderCase{"SpectrumSat4MBit", "sat = SPS\nsatsetspeed = 1\n", "N4MBit1",
                      "https://my.spectrumsat.example/speed/ sl:sp S=8&KEY=1"},
        TProviderCase{"PlanetSkyGprs", "sat = PS\nsatsetspeed = 1\n", "gprs1",
                      "http://www.planetsky.example/speed.php sl:sp S=1"},
        TProviderCase{"PlanetSky64K", "sat = PS\nsatsetspeed = 1\n", "N64K1",
                      "http://www.planetsky.example/speed.php sl:sp S=1"},
        TProviderCase{"OtherProvider", "sat = RAM1\nsatsetspeed = 1\n", "N4MBit1", ""},
        TProviderCase{"SpeedSettingOff", "sat = PS\nsatsetspeed = 0\n", "N4MBit1", ""},
        TProviderCase{"OutboundNeverAsks", "sat = PS\nsatsetspeed = 1\n", "N1MBit2", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SwitchingTest, WithoutRemotesASpeedStillSavesRestartsAndAsksTheProvider) {
    StartWith(std::string(kServer) + "[balance]\nsat = PS\nsatsetspeed = 1\n");
    Events.clear();
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    Form().Click("N2Mbit1");

    // No remote means no proxy, hence the empty one in the expected text. The lone colon is the
    // empty login and password, and N2Mbit1 becomes S=6.
    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000", "start",
                               "request " + ProxyString({}) +
                                   " http://www.planetsky.example/speed.php : S=6"}));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("nuvaro.conf")));
}

}  // namespace
}  // namespace nuvaro::test
