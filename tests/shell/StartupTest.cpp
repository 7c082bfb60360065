#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <filesystem>

#include "config/Config.h"
#include "setup/OKRightDlg.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

using StartupTest = FormTest;

// Parses the file with the program's own loader, so a check compares values and does not depend on
// how the writer lays out the text.
TConfig ReadBack(const std::string& Path) {
    TConfig Config;
    Config.LoadFromFile(Path);
    return Config;
}

TEST_F(StartupTest, RunsTheStepsInOrderAndRewritesTheFile) {
    StartWith(std::string(kServer) + Remote("main", kEu) +
              Local("main", "127.0.0.1:3128", "service_int = 0"));

    ASSERT_EQ(StartupEvents.size(), 4u);
    EXPECT_EQ(StartupEvents[0], "start");
    EXPECT_EQ(StartupEvents[1], "sleep 500");
    EXPECT_EQ(StartupEvents[2].rfind("get 127.0.0.1:3128 http://balance.nuvaro.example/bal.php?"
                                     "login=user&md=",
                                     0),
              0u)
        << StartupEvents[2];
    EXPECT_EQ(StartupEvents[3], "sleep 500");
    // The writer always writes traffic = 60, so a rewrite shows.
    EXPECT_NE(Read("nuvaro.conf").find("traffic = 60"), std::string::npos);
    EXPECT_TRUE(Form().TrayIcon().isVisible());
    // Below the name and version, today's traffic: none here.
    EXPECT_EQ(Form().TrayIcon().toolTip().toStdString(), "Nuvaro shell 0.6alfa\nToday: 0.0 KB");
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
}

TEST_F(StartupTest, PrefersTheOriginalAndRewritesTheWorkingCopyFromIt) {
    // The working copy names another server than the original, so the marked server tells which of
    // the two files was read.
    Dir.Write("nuvaro.conf", std::string(kServer) + Remote("main", kEu));
    StartWith(std::string(kServer) + Remote("main", kUa), "nuvaro.conf.orig");

    EXPECT_EQ(CheckedOf({"EuropeServer1", "Ukraineserver1"}),
              std::vector<std::string>{"Ukraineserver1"});
    // The working copy started with the Europe address. Finding the Ukraine one shows that it was
    // rewritten from the original, which itself must stay unchanged byte for byte.
    EXPECT_EQ(ReadBack(Dir.File("nuvaro.conf")).GetRemote(0).ServerHost, kUa);
    EXPECT_EQ(Read("nuvaro.conf.orig"), std::string(kServer) + Remote("main", kUa));
}

// Any entry of that name counts as existing, so it is read (and fails) instead of the copy.
TEST_F(StartupTest, AnEntryOfAnyKindNamedLikeTheOriginalIsRead) {
    for (const bool AsDirectory : {true, false}) {
        SCOPED_TRACE(AsDirectory ? "directory" : "dangling link");
        // The second round needs the name free again: the directory of the first round would make
        // create_symlink throw.
        std::filesystem::remove_all(Dir.File("nuvaro.conf.orig"));
        if (AsDirectory)
            std::filesystem::create_directory(Dir.File("nuvaro.conf.orig"));
        else
            std::filesystem::create_symlink(Dir.File("missing"), Dir.File("nuvaro.conf.orig"));
        // Drops the previous round's shell and its events, so that the second launch is judged by
        // its own events alone.
        Shell.reset();
        Events.clear();
        StartWith(std::string(kServer) + Remote("main", kEu));

        // The error is the sole event: no daemon start, wait or balance query follows. The working
        // copy is valid, yet it is neither read nor rewritten.
        ASSERT_EQ(StartupEvents.size(), 1u);
        EXPECT_EQ(StartupEvents[0].rfind("error ", 0), 0u) << StartupEvents[0];
        EXPECT_FALSE(Checked("EuropeServer1"));
        EXPECT_EQ(Read("nuvaro.conf"), std::string(kServer) + Remote("main", kEu));
    }
}

TEST_F(StartupTest, ReadErrorShowsTheErrorBoxAndStopsStartUp) {
    const std::string Bad = std::string(kServer) + "authretry = three\n";
    StartWith(Bad);

    // Comparing the whole list also proves that nothing came after the error box. The file keeps
    // its bad line, since a failed read must not lead to a rewrite.
    EXPECT_EQ(StartupEvents, TEvents{"error 'three' is not a valid integer value"});
    EXPECT_EQ(Read("nuvaro.conf"), Bad);
    EXPECT_TRUE(Form().TrayIcon().isVisible());
    // The shell stays usable.
    EXPECT_TRUE(Form().Click("Balance0001").isEmpty());
}

// One configuration and what start-up has to make of it. Text is appended to kServer; Host is
// empty and Port is 0 where no proxy is expected. Marked follows the order of the names in the
// test's query, because vectors compare element by element.
struct TProxyCase {
    const char* Name;
    std::string Text;
    std::string Host;
    int32_t Port;
    std::vector<std::string> Marked;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TProxyCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ProxyChoice : public FormTest, public ::testing::WithParamInterface<TProxyCase> {};

// Runs once for each case below and looks at the form's state only, not at the events.
TEST_P(ProxyChoice, ChoosesTheProxyAndMarksTheServers) {
    StartWith(std::string(kServer) + GetParam().Text);
    EXPECT_EQ(Form().ProxyHost, GetParam().Host);
    EXPECT_EQ(Form().ProxyPort, GetParam().Port);
    EXPECT_EQ(CheckedOf({"EuropeServer1", "Moscowserver1", "RUM9server1", "Ukraineserver1",
                         "USAserver1"}),
              GetParam().Marked);
}

INSTANTIATE_TEST_SUITE_P(
    StartupTest, ProxyChoice,
    ::testing::Values(
        TProxyCase{"NoKnownServer",
                   Remote("a", "10.1.1.1") + Local("a", "127.0.0.1:3128", "service_int = 0"),
                   "",
                   0,
                   {}},
        TProxyCase{"TrailingSpaceIsNotKnown",
                   Remote("a", "192.0.2.1 ") + Local("a", "127.0.0.1:3128", "service_int = 0"),
                   "",
                   0,
                   {}},
        TProxyCase{"TwoServersMarked",
                   Remote("a", kEu) + Remote("b", kUa),
                   "",
                   0,
                   {"EuropeServer1", "Ukraineserver1"}},
        TProxyCase{"LastQualifyingLocalWins",
                   Remote("a", kEu) + Local("a", "127.0.0.1:3128", "service_int = 0") +
                       Local("a", "127.0.0.2:3129", "service_int = 2") +
                       Local("a", "127.0.0.3:3130", "service_int = 0"),
                   "127.0.0.3",
                   3130,
                   {"EuropeServer1"}},
        TProxyCase{"LastQualifyingRemoteWins",
                   Remote("a", kEu) + Local("a", "127.0.0.1:3128", "service_int = 0") +
                       Remote("b", "10.1.1.1") + Local("b", "127.0.0.2:4000", "service_int = 0") +
                       Remote("c", kRuM10) + Local("c", "127.0.0.3:5000", "service_int = 0"),
                   "127.0.0.3",
                   5000,
                   {"EuropeServer1", "Moscowserver1"}},
        TProxyCase{"ExternalLocalNeverTheProxy",
                   Remote("a", kEu) +
                       Local("a", "127.0.0.1:3128", "service_int = 0\nservice_ext = host:25"),
                   "",
                   0,
                   {"EuropeServer1"}},
        TProxyCase{"UsaServerSuppliesTheProxy",
                   Remote("a", kUsa) + Local("a", "127.0.0.1:8080", "service_int = 0"),
                   "127.0.0.1",
                   8080,
                   {"USAserver1"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(StartupTest, NoConfigurationAndDialogCancelledSavesAndStartsNothing) {
    // The handler has to be registered before StartWith, because the dialog opens during start-up.
    WhenDialogOpens([](TOKRightDlg& Dialog) { Dialog.reject(); });
    StartWith("");

    EXPECT_EQ(StartupEvents, TEvents{"message Отсутствует конфиг - не буду работать :)"});
    EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro.conf")));
    EXPECT_TRUE(Form().TrayIcon().isVisible());
    EXPECT_FALSE(Daemon.Runs);
}

TEST_F(StartupTest, NoConfigurationAndDialogConfirmedWritesItAndStarts) {
    WhenDialogOpens([](TOKRightDlg& Dialog) { Dialog.accept(); });
    StartWith("");

    ASSERT_TRUE(std::filesystem::exists(Dir.File("nuvaro.conf")));
    EXPECT_EQ(ReadBack(Dir.File("nuvaro.conf")).GetRemote(0).ServerHost, kEu);
    EXPECT_TRUE(Checked("EuropeServer1"));
    EXPECT_EQ(Form().ProxyHost, "127.0.0.1");
    EXPECT_EQ(Form().ProxyPort, 3128);
    EXPECT_TRUE(Daemon.Runs);
}

TEST_F(StartupTest, SatelliteProviderShowsAndQueriesItsBalance) {
    StartWith(std::string(kServer) + Remote("a", kEu) +
              Local("a", "127.0.0.1:3128", "service_int = 0") +
              "[balance]\nsat = RAM1\nsatlogin = sl\nsatpass = sp\n");

    // The design caption ends in 0.00, as the next test shows, so a caption that stops after the
    // colon means an update took place, here with an empty value.
    EXPECT_TRUE(Form().Item("SatBalance0001")->isVisible());
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: ");
    // The satellite query goes through the chosen proxy and is the last step of start-up. The
    // space after sl:sp precedes the empty request body.
    EXPECT_EQ(StartupEvents.back(),
              "request 127.0.0.1:3128 http://am1.raduga.example/rus/?mode=info sl:sp ");
}

TEST_F(StartupTest, WithoutSatelliteProviderTheItemStaysHidden) {
    StartWith(std::string(kServer) + Remote("a", kEu));
    EXPECT_FALSE(Form().Item("SatBalance0001")->isVisible());
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: 0.00");
}

TEST_F(StartupTest, OpensTheLogAndTakesTheFirstStatistics) {
    // The log must exist before the launch. Its line carries figures such as 2048 and 1024, yet
    // the captions show 0: what was logged before the launch does not count.
    Dir.Write("client.log", "[01/01/08 00:00:00] ACCT: a:b:2048:1024:3000:1500\n");
    StartWith(std::string(kServer) + Remote("a", kEu));

    EXPECT_EQ(Caption("CompressedOut1"), "Compressed Out: 0");
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 0");
    EXPECT_EQ(Caption("Uncompressed1"), "Uncompressed: 0");
    EXPECT_EQ(Caption("Economy1"), "Economy");
}

TEST_F(StartupTest, WithoutLogTheStatisticsKeepTheirDesignCaptions) {
    StartWith(std::string(kServer) + Remote("a", kEu));
    // Without a log there is no colon and no figure. Economy1 reads the same in both tests, so
    // only the other captions tell the two situations apart.
    EXPECT_EQ(Caption("CompressedOut1"), "Compressed Out");
    EXPECT_EQ(Caption("Economy1"), "Economy");
}

}  // namespace
}  // namespace nuvaro::test
