/*
 * Checks what the shell form shows in its menu captions, speed marks and tray picture, given a
 * balance answer, a configuration, today's accounting lines or a provider's page. A case writes a
 * configuration and runs start-up through StartWith, which sets start-up's events aside; then it
 * may click an item or call Timer1Timer directly and compare captions and Events. Start-up already
 * asks for the balance, so an Answer set before StartWith feeds that query, and one set afterwards
 * feeds later queries. The fake waits and transfers end at once unless held, which is why results
 * can be read straight after the call.
 */
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "account/Balance.h"
#include "daemonlog/TrafficLog.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

// Sets the default locale for one test.
class TLocaleScope {
public:
    explicit TLocaleScope(QLocale Locale) { QLocale::setDefault(Locale); }
    ~TLocaleScope() { QLocale::setDefault(Saved); }

private:
    // Initialized before the constructor's body runs, so it holds the default that was in force
    // before setDefault replaced it.
    QLocale Saved;
};

std::string OneRemote(const std::string& SpeedIn = "16000:25000") {
    return std::string(kServer) + "[remote]\nname = a\nserver = 192.0.2.1:2002\nlogin = user\n" +
           "passwd = secret\nspeed_in = " + SpeedIn + "\nspeed_out = 1000:4000\n" +
           Local("a", "127.0.0.1:3128", "service_int = 0");
}

using InfoViewsTest = FormTest;

struct TBalanceCase {
    const char* Name;
    // The raw answer, where 500000000 counts as 1.0000: 1500000000 shows as 3.0000.
    std::string Body;
    const char* Caption;
    ETrayPicture Picture;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TBalanceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class BalanceCaption : public FormTest, public ::testing::WithParamInterface<TBalanceCase> {};

TEST_P(BalanceCaption, ShowsTheAnswerAndSetsThePicture) {
    StartWith(OneRemote());
    // Start-up's query ran with no Answer and got an empty page, so the click is what brings in
    // this case's body.
    Http.Answer = [](const std::string&) { return GetParam().Body; };
    Form().Click("Balance0001");
    EXPECT_EQ(Caption("Balance0001"), GetParam().Caption);
    EXPECT_EQ(Form().TrayPicture(), GetParam().Picture);
}

// The picture tells a tiny balance from a rejected answer, as both read 0.0000: 42 with blanks
// around it is accepted and gives RunningIcon, while an empty body or a second line gives
// IdleIcon. The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    InfoViewsTest, BalanceCaption,
    ::testing::Values(
        TBalanceCase{"Positive", "1500000000\r\n", "Balance: 3.0000", ETrayPicture::RunningIcon},
        TBalanceCase{"Negative", "-500000000\r\n", "Balance: -1.0000", ETrayPicture::RunningIcon},
        TBalanceCase{"Spaces", " \t42 \r\n", "Balance: 0.0000", ETrayPicture::RunningIcon},
        TBalanceCase{"Empty", "", "Balance: 0.0000", ETrayPicture::IdleIcon},
        TBalanceCase{"MoreLines", "5\r\nmore\r\n", "Balance: 0.0000", ETrayPicture::IdleIcon}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(InfoViewsTest, BalanceUsesTheLocalesDecimalSeparator) {
    const TLocaleScope German(QLocale(QLocale::German, QLocale::Germany));
    Http.Answer = [](const std::string&) { return "1500000000"; };
    StartWith(OneRemote());
    EXPECT_EQ(Caption("Balance0001"), "Balance: 3,0000");
}

TEST_F(InfoViewsTest, EachQueryDrawsOnceAndAsksThroughTheChosenProxy) {
    StartWith(OneRemote());
    Form().Click("Balance0001");

    // Replays the shell's sequence of draws from its beginning. Had a query drawn twice or not at
    // all, the second URL built here would no longer match.
    TBalanceRandom Draws;
    Draws.Next();  // start-up's query
    const TBalanceRequest Second =
        BuildBalanceRequest("http://balance.nuvaro.example", "user", "secret", Draws.Next());
    EXPECT_EQ(Events, (TEvents{"sleep 500", "get 127.0.0.1:3128 " + Second.Url}));
}

TEST_F(InfoViewsTest, WithoutRemoteTheBalanceDoesNothing) {
    StartWith(kServer);
    Events.clear();
    Form().Click("Balance0001");
    EXPECT_TRUE(Events.empty());
    // Two decimals, where a handled answer shows four: the caption still has its initial text.
    EXPECT_EQ(Caption("Balance0001"), "Balance: 0.00");
    EXPECT_TRUE(CheckedOf({"gprs1", "N256K1", "GPRSDialUP1", "N64KBit1"}).empty());
}

TEST_F(InfoViewsTest, OnlyTheFirstRemoteSetsOneSpeedMarkPerSubmenu) {
    StartWith(std::string(kServer) +
              "[remote]\nname = a\nserver = 10.1.1.1:1\nspeed_in = 4001\nspeed_out = 32001\n" +
              Remote("b", kEu));
    // Lists the items of both submenus, so that one mark too many in either makes the result
    // differ.
    EXPECT_EQ(
        CheckedOf({"gprs1", "N64K1", "N128K1", "N256K1", "N512K1", "N1MBit1", "N2Mbit1", "N4MBit1",
                   "GPRSDialUP1", "N64KBit1", "N128Kbit1", "N256Kbit1", "N512KBit1", "N1MBit2"}),
        (std::vector<std::string>{"N64K1", "N1MBit2"}));
}

TEST_F(InfoViewsTest, TimerTicksShowTodaysTotals) {
    Dir.Write("client.log", "");
    // Start-up sees an empty log, so the totals below come from the tick alone.
    StartWith(OneRemote());
    Dir.Write("client.log", TodayLine("2048:1024:3000:1500"));
    Form().Timer1Timer();

    EXPECT_EQ(Caption("CompressedOut1"), "Compressed Out: 1024");
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 2048");
    EXPECT_EQ(Caption("Uncompressed1"), "Uncompressed: 4500");
    // 2048 + 1024 = 3072 bytes compressed against 3000 + 1500 = 4500 uncompressed: 1 - 3072 / 4500
    // = 31.73 %.
    EXPECT_EQ(Caption("Economy1"), "Economy: 31.73%");
}

TEST_F(InfoViewsTest, EconomyUsesTheLocalesDecimalSeparator) {
    const TLocaleScope German(QLocale(QLocale::German, QLocale::Germany));
    Dir.Write("client.log", "");
    StartWith(OneRemote());
    Dir.Write("client.log", TodayLine("2048:1024:3000:1500"));
    Form().Timer1Timer();
    EXPECT_EQ(Caption("Economy1"), "Economy: 31,73%");
}

TEST_F(InfoViewsTest, ATickSwallowsABadDateAndCarriesOnAfterIt) {
    Dir.Write("client.log", "");
    StartWith(OneRemote());
    const std::string Bad = "[99/99/99 12:00:00] ACCT: a:b:1:1:1:1\n";
    Dir.Write("client.log", Bad);
    Form().Timer1Timer();
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 0");

    Dir.Write("client.log", Bad + TodayLine("7:1:10:10"));
    Form().Timer1Timer();
    // 7 and not 8: the badly dated line's own count of 1 is left out.
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 7");
}

// A log that grew by megabytes is read in slices with the event loop turning between them (each
// turn a zero wait that ShutDown cancels); a click made meanwhile goes first; the captions show
// only whole passes.
TEST_F(InfoViewsTest, AGrownLogIsReadInSlicesAndShowsOnlyWholePasses) {
    Dir.Write("client.log", "");
    StartWith(OneRemote());
    const std::string Line = TodayLine("1:2:3:4");
    std::string Grown;
    int64_t Lines = 0;
    // Each line adds 1 to Compressed In and 3 + 4 = 7 to Uncompressed, so the captions expected
    // below follow from the number of lines.
    for (; Grown.size() < 3 * 1024 * 1024; ++Lines) Grown += Line;
    Dir.Write("client.log", Grown);
    // Set after start-up, so that no wait of start-up is held. From here the pass stops at each
    // zero wait until Release lets it read on.
    Sleeper.Hold = true;

    Form().Timer1Timer();
    EXPECT_EQ(Events, TEvents{"sleep 0"});
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 0");
    // Each release resumes the pass up to its next wait; the loop ends when the pass holds none.
    while (Sleeper.Release()) {
    }
    EXPECT_GE(std::count(Events.begin(), Events.end(), "sleep 0"), 3);
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: " + QString::number(Lines));
    EXPECT_EQ(Caption("Uncompressed1"), "Uncompressed: " + QString::number(7 * Lines));

    // A click made during the pass goes first; the rest of the pass follows it.
    Dir.Write("client.log", Grown + Grown);
    Form().Timer1Timer();
    // Drops the tick's own "sleep 0", so that the first entry after the release shows whether the
    // click or the next slice came first.
    Events.clear();
    Form().Click("N5", [this] { Events.push_back("done click"); });
    EXPECT_TRUE(Events.empty());
    Sleeper.Release();
    EXPECT_EQ(Events.at(0), "done click");
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: " + QString::number(Lines));
    while (Sleeper.Release()) {
    }
    // 2 * Lines shows that the second pass added only the appended half to the first pass's
    // totals.
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: " + QString::number(2 * Lines));

    Dir.Write("client.log", Grown + Grown + Grown);
    Form().Timer1Timer();
    ASSERT_EQ(Sleeper.HeldCount(), 1u);
    Form().ShutDown1Click();
    // The held wait was cancelled, not released, so the unfinished pass leaves the captions at the
    // last whole one.
    EXPECT_EQ(Sleeper.HeldCount(), 0u);
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: " + QString::number(2 * Lines));
}

std::string WithProvider(const std::string& Code) {
    return OneRemote() + "[balance]\nsat = " + Code + "\nsatlogin = sl\nsatpass = sp\n";
}

TEST_F(InfoViewsTest, SatBalanceShowsTheCutOutResult) {
    Http.Answer = [](const std::string&) { return "<b>Deposit: 1,234.56</b>\r\n"; };
    StartWith(WithProvider("SPS"));
    // The text between "Deposit:" and the first comma, with its leading blank kept: hence two
    // spaces, and 1 instead of 1,234.56.
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance:  1");
}

TEST_F(InfoViewsTest, SatBalanceShowsWindows1251TextAsUnicode) {
    // "Deposit rest: 12 руб USD" with the Cyrillic letters as Windows-1251 bytes.
    Http.Answer = [](const std::string&) { return "Deposit rest: 12 \xF0\xF3\xE1 USD\r\n"; };
    StartWith(WithProvider("SGAM22"));
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance:  12 руб ");
}

// The page decides what stands between its markers: escape sequences lose their controls and a
// text of megabytes shows as a balance's worth, in the menu, the tray's copy and --status alike.
TEST_F(InfoViewsTest, SatBalanceShowsThePagesTextCleanedAndBounded) {
    Http.Answer = [](const std::string&) {
        return "Deposit:\x1b]52;c;aGk=\x07\x1b[2J" + std::string(3 << 20, '9') + ",\r\n";
    };
    StartWith(WithProvider("SPS"));
    // The controls go first, then the text is cut to 40 characters: 13 of "]52;c;aGk=[2J", 26
    // nines and the ellipsis.
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: ]52;c;aGk=[2J" + QString(26, u'9') + u'…');
}

TEST_F(InfoViewsTest, AnUnknownProviderSendsNothing) {
    StartWith(WithProvider("ps"));
    EXPECT_TRUE(Form().Item("SatBalance0001")->isVisible());
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: ");
    // A provider's query is recorded as "request" and the ordinary balance query as "get", so only
    // the former is ruled out here.
    for (const std::string& Event : StartupEvents) EXPECT_NE(Event.rfind("request", 0), 0u);
}

TEST_F(InfoViewsTest, ASatGateFailureReachesTheErrorBoxAndKeepsTheCaption) {
    StartWith(WithProvider("SATGEUR"));
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: ERROR");
    // The last event is the request itself, so the empty page set the caption to ERROR without an
    // error box. The double space stands for empty credentials.
    EXPECT_EQ(StartupEvents.back(),
              "request 127.0.0.1:3128 https://eu.satgate.example/index.php  "
              "login=sl&password=sp&submit=Go!");

    // Unlike the empty page, an exception leaves the transfer, and its text is what the error box
    // shows.
    Http.Answer = [](const std::string&) -> std::string {
        throw std::runtime_error("transfer broke");
    };
    Form().Click("SatBalance0001");
    EXPECT_EQ(Events.back(), "error transfer broke");
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance: ERROR");
}

}  // namespace
}  // namespace nuvaro::test
