/*
 * Checks how setup choices (connection type, speed rows, account, port text) become a TConfig and
 * are read back from one. A parameterised table pins the receive size and speed limits that
 * FillFirstSetupConfig writes, and a round trip through ChoicesFromConfig must write the same
 * values again. ApplySetupChoices is then held to editing an existing configuration without
 * disturbing the rest. The two port readers are tested apart because they judge a text
 * differently: "0" is 0 to FirstSetupPort but no port to UsablePort. Each test builds its own
 * TConfig, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "setup/SetupChoices.h"

namespace nuvaro {
namespace {

// One row of the speed table: three chosen indexes, where -1 means nothing selected, then the
// values expected in the remote. In {2, 3, 9, 1400, 50000, 200000, 13000}, satellite row 9 gives
// the inbound range 50000 to 200000 and ground row 3 gives the outbound 13000.
struct TSpeedCase {
    int ConnectionType;
    int GroundSpeed;
    int SatelliteSpeed;
    // Expectations start here. The rows are filled by position and all members are integers, so
    // reordering them would still compile and silently check the wrong values.
    int32_t Mru;
    int32_t InMin;
    int32_t InMax;
    int32_t OutMax;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TSpeedCase; without it a failing row would be printed as raw bytes.
void PrintTo(const TSpeedCase& Case, std::ostream* Out) {
    *Out << "type " << Case.ConnectionType << ", ground " << Case.GroundSpeed << ", satellite "
         << Case.SatelliteSpeed;
}

class SpeedTable : public ::testing::TestWithParam<TSpeedCase> {};

TEST_P(SpeedTable, FillsMruAndSpeeds) {
    const TSpeedCase& Case = GetParam();
    TConfig Config;
    TSetupChoices Choices;
    Choices.ConnectionType = Case.ConnectionType;
    Choices.GroundSpeed = Case.GroundSpeed;
    Choices.SatelliteSpeed = Case.SatelliteSpeed;
    FillFirstSetupConfig(Config, Choices, "192.0.2.10");

    // Stops the test here if no remote was added, since the lines below need remote 0.
    ASSERT_EQ(Config.RemoteCount, 1);
    const TRemoteParams& Remote = Config.GetRemote(0);
    // The same in every row, unlike Mru, which is 500 for ground and 1400 for satellite; hence no
    // column for it in TSpeedCase.
    EXPECT_EQ(Remote.Mtu, 500);
    EXPECT_EQ(Remote.Mru, Case.Mru);
    EXPECT_EQ(Remote.SpeedInMin, Case.InMin);
    EXPECT_EQ(Remote.SpeedInMax, Case.InMax);
    // Stays 0 even for the satellite rows that set an inbound minimum.
    EXPECT_EQ(Remote.SpeedOutMin, 0);
    EXPECT_EQ(Remote.SpeedOutMax, Case.OutMax);
}

// Without satellite both speeds come from the ground channel; the satellite box is ignored.
INSTANTIATE_TEST_SUITE_P(Ground, SpeedTable,
                         ::testing::Values(TSpeedCase{0, 0, 9, 500, 0, 4000, 1000},
                                           TSpeedCase{0, 1, -1, 500, 0, 7000, 7000},
                                           TSpeedCase{0, 2, -1, 500, 0, 13000, 7000},
                                           TSpeedCase{0, 3, -1, 500, 0, 26000, 13000},
                                           TSpeedCase{0, 4, -1, 500, 0, 52000, 26000},
                                           TSpeedCase{0, 5, -1, 500, 0, 100000, 52000},
                                           TSpeedCase{0, 6, -1, 500, 0, 200000, 52000},
                                           TSpeedCase{0, -1, 4, 500, 0, 0, 0}));

// A satellite connection takes only the outbound speed from the ground channel.
INSTANTIATE_TEST_SUITE_P(SatelliteGround, SpeedTable,
                         ::testing::Values(TSpeedCase{1, 0, -1, 1400, 0, 0, 1000},
                                           TSpeedCase{1, 1, -1, 1400, 0, 0, 7000},
                                           TSpeedCase{2, 2, -1, 1400, 0, 0, 7000},
                                           TSpeedCase{2, 3, -1, 1400, 0, 0, 13000},
                                           TSpeedCase{1, 4, -1, 1400, 0, 0, 26000},
                                           TSpeedCase{1, 5, -1, 1400, 0, 0, 52000},
                                           TSpeedCase{2, 6, -1, 1400, 0, 0, 52000}));

// The unlimited tariffs (4, 6, 9) get a range; no selected type counts as satellite.
INSTANTIATE_TEST_SUITE_P(
    Satellite, SpeedTable,
    ::testing::Values(
        TSpeedCase{1, -1, 0, 1400, 0, 7000, 0}, TSpeedCase{1, -1, 1, 1400, 0, 12000, 0},
        TSpeedCase{2, -1, 2, 1400, 0, 25000, 0}, TSpeedCase{2, -1, 3, 1400, 0, 50000, 0},
        TSpeedCase{1, -1, 4, 1400, 10000, 50000, 0}, TSpeedCase{1, -1, 5, 1400, 0, 100000, 0},
        TSpeedCase{1, -1, 6, 1400, 10000, 100000, 0}, TSpeedCase{2, -1, 7, 1400, 0, 200000, 0},
        TSpeedCase{2, -1, 8, 1400, 0, 400000, 0}, TSpeedCase{2, 3, 9, 1400, 50000, 200000, 13000},
        TSpeedCase{-1, 3, 9, 1400, 50000, 200000, 13000}, TSpeedCase{-1, -1, -1, 1400, 0, 0, 0}));

// A leading space or plus sign is accepted, but a trailing space or a leading tab makes the whole
// text fall back to 2002. The limit is that of int32_t, not of a port: 2147483647 is returned, one
// more gives 2002, and -1 and 0 come back as they are.
TEST(FirstSetupPort, ReadsTheTextByTheIntegerRuleElse2002) {
    const std::pair<const char*, int32_t> Cases[] = {
        {"", 2002},
        {"2026", 2026},
        {" 2026", 2026},
        {"2026 ", 2002},
        {"+2026", 2026},
        {"-1", -1},
        {"20x6", 2002},
        {"\t2026", 2002},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2002},
        {"port", 2002},
    };
    for (const auto& [Text, Port] : Cases) EXPECT_EQ(FirstSetupPort(Text), Port) << Text;
}

TEST(FillFirstSetupConfig, BuildsServerRemoteAndTwoLocals) {
    TConfig Config;
    Config.Server.Debug = 3;  // fields the setup does not own keep their values
    TSetupChoices Choices;
    Choices.Login = "\xC8\xE2\xE0\xED";  // Windows-1251 bytes pass through unchanged
    // Outer spaces and an equals sign must reach the remote untrimmed and unescaped.
    Choices.Passwd = " p=w ";
    Choices.PortText = "2040";
    FillFirstSetupConfig(Config, Choices, "192.0.2.10");

    EXPECT_EQ(Config.Server.Log, "client.log");
    EXPECT_EQ(Config.Server.DataTimeout, 180);
    EXPECT_EQ(Config.Server.Traffic, 600);
    EXPECT_EQ(Config.Server.PortCount, 1);
    EXPECT_EQ(Config.Server.Ports[0], 2040);
    EXPECT_EQ(Config.Server.Debug, 3);
    // The optional must be absent, which is not the same as holding an empty text.
    EXPECT_FALSE(Config.Server.Comments.has_value());

    ASSERT_EQ(Config.RemoteCount, 1);
    const TRemoteParams& Remote = Config.GetRemote(0);
    EXPECT_EQ(Remote.Name, "nuvarohub");
    EXPECT_EQ(Remote.ServerHost, "192.0.2.10");
    // The remote's port is fixed by the setup; the 2040 typed as PortText goes to Server.Ports[0]
    // instead.
    EXPECT_EQ(Remote.ServerPort, 1025);
    EXPECT_EQ(Remote.Login, "\xC8\xE2\xE0\xED");
    EXPECT_EQ(Remote.Passwd, " p=w ");
    EXPECT_FALSE(Remote.Comments.has_value());

    ASSERT_EQ(Remote.LocalCount, 2);
    // Port and ServiceInt of each local, in the order in which they must have been added.
    const std::pair<int32_t, int32_t> Locals[] = {{3128, 0}, {1080, 2}};
    for (int32_t I = 0; I < 2; ++I) {
        const TLocalParams& Local = Remote.GetLocal(I);
        EXPECT_FALSE(Local.IsExternal);
        EXPECT_EQ(Local.Host, "127.0.0.1");
        EXPECT_EQ(Local.Port, Locals[I].first);
        EXPECT_EQ(Local.ServiceInt, Locals[I].second);
        EXPECT_FALSE(Local.Comments.has_value());
    }
}

// Whatever the first-run dialog writes, the settings window shows as choices that write the same
// speeds, login, password and port again.
TEST(ChoicesFromConfig, ShowWhatTheDialogWroteForEveryRow) {
    for (int Type = 0; Type < 3; ++Type) {
        // Starting at -1 also covers an unselected row, giving 3 * 8 * 11 = 264 combinations in
        // all.
        for (int Ground = -1; Ground < 7; ++Ground) {
            for (int Satellite = -1; Satellite < 10; ++Satellite) {
                TSetupChoices Chosen{Type, Ground, Satellite, "login", "pass", "2040"};
                // Type 1 is paired with port 2002 here, types 0 and 2 with 2040; the type and port
                // text expected back below rest on this pairing.
                if (Type == 1) Chosen.PortText = "2002";
                TConfig Written;
                FillFirstSetupConfig(Written, Chosen, "192.0.2.10");
                const TSetupChoices Shown = ChoicesFromConfig(Written);
                // The shown choices are written once more and the results compared, because row
                // numbers need not survive: with a satellite type, ground rows 5 and 6 both write
                // 52000, so either would be a right answer.
                TConfig Again;
                FillFirstSetupConfig(Again, Shown, "192.0.2.10");
                const TRemoteParams& A = Written.GetRemote(0);
                const TRemoteParams& B = Again.GetRemote(0);
                const std::string Where = "type " + std::to_string(Type) + ", ground " +
                                          std::to_string(Ground) + ", satellite " +
                                          std::to_string(Satellite);
                EXPECT_EQ(Shown.ConnectionType, Type == 0 ? 0 : Type) << Where;
                EXPECT_EQ(B.Mru, A.Mru) << Where;
                EXPECT_EQ(B.SpeedInMin, A.SpeedInMin) << Where;
                EXPECT_EQ(B.SpeedInMax, A.SpeedInMax) << Where;
                EXPECT_EQ(B.SpeedOutMax, A.SpeedOutMax) << Where;
                EXPECT_EQ(Shown.Login, "login");
                EXPECT_EQ(Shown.Passwd, "pass");
                EXPECT_EQ(Shown.PortText, Chosen.PortText);
            }
        }
    }
}

// Only the first remote's account and speeds and the first port change; the rest stays.
TEST(ApplySetupChoices, ChangesTheFirstRemoteAndPortOnly) {
    TConfig Config;
    FillFirstSetupConfig(Config, {0, 3, -1, "old", "oldpass", "2002"}, "192.0.2.10");
    // A second port and a second remote are there to prove that only the first of each is edited.
    Config.Server.AddPort(3000);
    auto Second = std::make_unique<TRemoteParams>();
    Second->Login = "second";
    Second->SpeedInMax = 1;
    // Ownership moves into Config and Second is null afterwards, so the checks reach this remote
    // through GetRemote(1).
    Config.AddRemote(std::move(Second));
    // A field that TSetupChoices does not hold, so it must survive the edit.
    Config.GetRemote(0).FlushTime = 7;

    // Every speed checked below differs from what the first fill wrote: Mru goes from 500 to 1400,
    // inbound from 0-26000 to 10000-50000 and outbound from 13000 to 7000.
    ApplySetupChoices(Config, {1, 2, 4, "new", "newpass", "2046"});

    const TRemoteParams& First = Config.GetRemote(0);
    EXPECT_EQ(First.Login, "new");
    EXPECT_EQ(First.Passwd, "newpass");
    EXPECT_EQ(First.Mru, 1400);
    EXPECT_EQ(First.SpeedInMin, 10000);
    EXPECT_EQ(First.SpeedInMax, 50000);
    EXPECT_EQ(First.SpeedOutMax, 7000);
    EXPECT_EQ(First.FlushTime, 7);
    EXPECT_EQ(First.ServerHost, "192.0.2.10");
    EXPECT_EQ(First.LocalCount, 2);
    EXPECT_EQ(Config.Server.Ports[0], 2046);
    EXPECT_EQ(Config.Server.Ports[1], 3000);
    EXPECT_EQ(Config.Server.PortCount, 2);
    EXPECT_EQ(Config.GetRemote(1).Login, "second");
    EXPECT_EQ(Config.GetRemote(1).SpeedInMax, 1);
}

// Speeds that no row gives and an absent port stay, unless the user picks other rows or a port.
TEST(ApplySetupChoices, KeepsWhatIsStillAsShown) {
    TConfig Config;
    auto Remote = std::make_unique<TRemoteParams>();
    // No row gives 16000 to 25000: satellite row 2 ends at 25000 but starts at 0.
    Remote->SpeedInMin = 16000;
    Remote->SpeedInMax = 25000;
    Config.AddRemote(std::move(Remote));
    // Taking the choices from the configuration itself leaves the speed rows and port text exactly
    // as shown, so only the login counts as edited.
    TSetupChoices Choices = ChoicesFromConfig(Config);
    Choices.Login = "new";

    ApplySetupChoices(Config, Choices);
    EXPECT_EQ(Config.GetRemote(0).Login, "new");
    // Still the untouched 0; writing the speeds again would have set an Mru as well.
    EXPECT_EQ(Config.GetRemote(0).Mru, 0);
    EXPECT_EQ(Config.GetRemote(0).SpeedInMax, 25000);
    EXPECT_EQ(Config.Server.PortCount, 0);

    // Picking one ground row is enough to have all speeds written anew: the inbound minimum drops
    // from 16000 to 0 although the satellite row was not touched.
    Choices.GroundSpeed = 0;
    Choices.PortText = "2100";
    ApplySetupChoices(Config, Choices);
    EXPECT_EQ(Config.GetRemote(0).Mru, 1400);
    EXPECT_EQ(Config.GetRemote(0).SpeedInMin, 0);
    EXPECT_EQ(Config.GetRemote(0).SpeedOutMax, 1000);
    // There was no port to replace, so the count grows from 0 to 1.
    EXPECT_EQ(Config.Server.PortCount, 1);
    EXPECT_EQ(Config.Server.Ports[0], 2100);
}

// Accepts 1 to 65535, with both edges and their neighbours tested. Unlike FirstSetupPort it has no
// default: a text it rejects yields nullopt.
TEST(UsablePort, TakesOnlyAWholeNumberOfAPort) {
    const std::pair<const char*, std::optional<int32_t>> Cases[] = {
        {"2002", 2002},          {"1", 1},
        {"65535", 65535},        {"0", std::nullopt},
        {"65536", std::nullopt}, {"-5", std::nullopt},
        {"", std::nullopt},      {"20a", std::nullopt},
    };
    for (const auto& [Text, Port] : Cases) EXPECT_EQ(UsablePort(Text), Port) << Text;
}

}  // namespace
}  // namespace nuvaro
