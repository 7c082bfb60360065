/*
 * Follows the shell from an end of the daemon through the pause to the start again, and checks
 * what can cancel that start. The fixture's fakes write into one Events list, so the tests can
 * compare the order of notices, sleeps and starts. With Sleeper.Hold set, the shell's pause stays
 * waiting until Release lets it go on; without it, the pause passes at once and the daemon is
 * running again when Daemon.Exit returns. Tests that act during the pause must therefore hold it
 * first.
 */
#include <chrono>
#include <functional>
#include <string>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

class DaemonRevivalTest : public FormTest {
protected:
    // Clears Events last, so that a test sees only what happens after the first start.
    void Start() {
        Http.Answer = [](const std::string&) { return "42"; };
        StartWith(std::string(kServer) + Remote("a", kEu) +
                  Local("a", "127.0.0.1:3128", "service_int = 0"));
        ASSERT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);
        Events.clear();
    }

    // The daemon ends by itself; the pause before its start again is held.
    void EndAndHoldThePause() {
        // Hold is needed only while the pause begins: one already held stays so after the flag is
        // cleared, and later pauses pass at once.
        Sleeper.Hold = true;
        Daemon.Exit({false, 1});
        Sleeper.Hold = false;
    }

    // The body of the last notice.
    std::string LastNoticeBody() const {
        // Searches from the back, so earlier notices in the same list do not matter.
        for (auto Event = Events.rbegin(); Event != Events.rend(); ++Event)
            if (Event->rfind("notify ", 0) == 0) {
                // The body lies between the first and the last bar: in "notify T|B|A" it starts at
                // 9 and the last bar is at 10, which leaves the one character B.
                const size_t From = Event->find('|') + 1;
                return Event->substr(From, Event->rfind('|') - From);
            }
        return {};
    }
};

constexpr const char* kEnd = "It ended by itself with exit status 1.\nIts log is empty.";

TEST_F(DaemonRevivalTest, AnEndByItselfIsStartedAgainAfterThePauseAsEveryStart) {
    Start();
    EndAndHoldThePause();
    EXPECT_EQ(Events, (TEvents{"notify The Nuvaro daemon stopped|" + std::string(kEnd) +
                                   "\nIt starts again in 5 s.|Restart Nuvaro",
                               "sleep 5000"}));
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
    EXPECT_FALSE(Daemon.Runs);

    // The start again: the daemon, the balance through it, the icon.
    Events.clear();
    // Release runs the waiting start before it returns, so its events can be checked right away.
    ASSERT_TRUE(Sleeper.Release());
    ASSERT_EQ(Events.size(), 3u) << ::testing::PrintToString(Events);
    EXPECT_EQ(TEvents(Events.begin(), Events.begin() + 2), (TEvents{"start", "sleep 500"}));
    EXPECT_EQ(Events[2].rfind("get 127.0.0.1:3128 http://balance.nuvaro.example/bal.php?", 0), 0u);
    EXPECT_TRUE(Daemon.Runs);
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);
}

TEST_F(DaemonRevivalTest, TheNoticeSaysWhenItStartsAgainAndWhenItGivesUp) {
    // How long each daemon ran before it ended, and the line its notice ends with.
    const struct {
        std::chrono::seconds Ran;
        std::string Line;
    } Ends[] = {
        {2min, "It starts again in 5 s."},
        {2min, "It starts again in 10 s."},
        {2min, "It starts again in 20 s."},
        {10min, "It starts again in 5 s."},
        {1s, "It starts again in 10 s."},
        {1s, "It starts again in 20 s."},
        {1s, "It starts again in 40 s."},
        {1s, "It starts again in 80 s."},
        {1s, "It stopped 5 times in a row within a minute of its start: it is not started again."},
    };
    Start();
    int Index = 0;
    // Pauses pass at once here, so each end but the last leaves a running daemon for the next
    // round. The run of 10 minutes sets the pause back to 5 s, and the five runs of 1 s after it
    // make up the row that ends the tries.
    for (const auto& End : Ends) {
        SCOPED_TRACE(Index++);
        ASSERT_TRUE(Daemon.Runs);
        Events.clear();
        Clock.Advance(End.Ran);
        Daemon.Exit({false, 1});
        EXPECT_EQ(LastNoticeBody(), std::string(kEnd) + "\n" + End.Line);
    }
    // Events was cleared before the last end, so this speaks of that end alone.
    EXPECT_FALSE(Saw("start"));
    EXPECT_FALSE(Daemon.Runs);
}

// Told in its notice alone: the start's box would come up for what the user did not ask for, and
// hold every command behind it until dismissed.
TEST_F(DaemonRevivalTest, AFailedStartAgainIsToldAndCountsAsAQuickEnd) {
    Start();
    Clock.Advance(1s);
    EndAndHoldThePause();
    Daemon.CanStart = false;
    Events.clear();
    // Set before Release, as the failed start begins a new pause at once; unheld, the tries would
    // run through to the last one in a single call.
    Sleeper.Hold = true;
    ASSERT_TRUE(Sleeper.Release());
    EXPECT_EQ(Events, (TEvents{"start failed",
                               "notify The Nuvaro daemon could not be started again|It starts "
                               "again in 10 s.|Restart Nuvaro",
                               "sleep 10000"}));
    // The run of 1 s was the first quick end and the failed start above the second, so these three
    // failures are the third, fourth and fifth.
    for (const char* Line : {"It starts again in 20 s.", "It starts again in 40 s.",
                             "It stopped 5 times in a row within a minute of its start: it is "
                             "not started again."}) {
        ASSERT_TRUE(Sleeper.Release());
        EXPECT_EQ(LastNoticeBody(), Line);
    }
    EXPECT_EQ(Sleeper.HeldCount(), 0u);
}

TEST_F(DaemonRevivalTest, TheUsersOwnStartsAndTheChoiceOffCancelTheStartThatWaits) {
    const struct {
        const char* Name;
        std::function<void()> Act;
    } Cases[] = {
        {"Restart Nuvaro", [this] { Form().Click("RestartNuvaro1"); }},
        {"the notice's action", [this] { Notifier.ChooseAction(); }},
        {"a server switch", [this] { Form().Click("Ukraineserver1"); }},
        {"a speed switch", [this] { Form().Click("N256K1"); }},
        {"Restart Nuvaro that cannot start the daemon",
         [this] {
             // The user's start fails too, and the waiting one must still be cancelled.
             Daemon.CanStart = false;
             Form().Click("RestartNuvaro1");
         }},
        {"ShutDown", [this] { Form().Click("ShutDown1"); }},
        {"the choice turned off", [this] { ProgramSettings.SetStartDaemonAgain(false); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Shell.reset();
        // The choice and CanStart are set anew because some cases turn them off.
        ProgramSettings.SetStartDaemonAgain(true);
        Daemon.CanStart = true;
        Dir.Write("nuvaro.conf", "");
        Start();
        EndAndHoldThePause();
        // Without a start that really waits, the checks below would pass for nothing.
        ASSERT_EQ(Sleeper.HeldCount(), 1u);
        Case.Act();
        // Cleared after the act, since several of the acts start the daemon themselves and only a
        // start from the old pause would be wrong.
        Events.clear();
        const bool Running = Daemon.Runs;
        // The result is left unchecked: what counts is that letting the pause go starts nothing.
        Sleeper.Release();
        EXPECT_FALSE(Saw("start") || Saw("start failed")) << ::testing::PrintToString(Events);
        EXPECT_EQ(Daemon.Runs, Running);
    }
}

TEST_F(DaemonRevivalTest, WithTheChoiceOffAnEndIsToldAndNothingStarts) {
    ProgramSettings.SetStartDaemonAgain(false);
    Start();
    Daemon.Exit({false, 1});
    // The whole list is compared, so this also shows that no pause was begun. The notice has no
    // line about a next start but still offers the restart.
    EXPECT_EQ(Events,
              TEvents{"notify The Nuvaro daemon stopped|" + std::string(kEnd) + "|Restart Nuvaro"});
    EXPECT_FALSE(Daemon.Runs);
}

}  // namespace
}  // namespace nuvaro::test
