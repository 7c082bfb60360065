/*
 * Plays the end of a daemon through the fixture's fakes and checks the notice the user gets, the
 * tray icon and the notice's action. Daemon.Exit hands an end to the form, and what follows is
 * recorded as text in the shared Events list, a notice as "notify title|body|action". The tests
 * therefore clear Events at the point from which they want to judge. The shell has to be up
 * through StartWith before an end is played.
 */
#include <string>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

using DaemonEndNoticeTest = FormTest;

std::string Config(const std::string& Log) {
    return "[server]\nport = 2002\n" + (Log.empty() ? "" : "log = " + Log + "\n") +
           Remote("a", kEu) + Local("a", "127.0.0.1:3128", "service_int = 0");
}

// Only an event that begins with "notify " counts, since rfind with position 0 looks at the very
// start and nowhere else.
std::vector<std::string> Notices(const TEvents& Events) {
    std::vector<std::string> Found;
    for (const std::string& Event : Events)
        if (Event.rfind("notify ", 0) == 0) Found.push_back(Event);
    return Found;
}

TEST_F(DaemonEndNoticeTest, AnEndByItselfIsToldWithHowItEndedAndTheLogsLastLine) {
    const struct {
        const char* Name;
        std::string Log;  // as the configuration names it; empty: not named
        // The control character case gives its length, 16, because a plain literal would stop at
        // the NUL. Its pieces are split so that a letter such as the b after \x07 is not read as
        // one more hex digit.
        std::string LogBytes;
        // Whether a signal ended the daemon, then the signal or exit status: {true, 11} is told as
        // signal 11, {false, 3} as exit status 3.
        TDaemonExit How;
        std::string Body;
    } Cases[] = {
        {"exit status, client.log",
         "",
         "[16/12/26 08:00:00] HTTP proxy on 127.0.0.1:3128\n",
         {false, 3},
         "It ended by itself with exit status 3.\n"
         "The last line of its log: [16/12/26 08:00:00] HTTP proxy on 127.0.0.1:3128"},
        {"signal, the configured log",
         "daemon.log",
         "one\n[16/12/26 08:00:01] error: boom\n\n",
         {true, 11},
         "It was ended by signal 11.\nThe last line of its log: [16/12/26 08:00:01] error: boom"},
        {"Windows-1251 bytes",
         "daemon.log",
         "\xCE\xF8\xE8\xE1\xEA\xE0\n",
         {false, 1},
         "It ended by itself with exit status 1.\nThe last line of its log: Ошибка"},
        {"control characters, and the text after a NUL",
         "",
         std::string("a\x1b]0;t\x07"
                     "b\0c\x08"
                     "d\x0c\x7f"
                     "e\n",
                     16),
         {false, 2},
         "It ended by itself with exit status 2.\nThe last line of its log: a]0;tbcde"},
        {"nothing logged",
         "",
         "",
         {false, 0},
         "It ended by itself with exit status 0.\nIts log is empty."},
    };
    Http.Answer = [](const std::string&) { return "42"; };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Shell.reset();
        Events.clear();
        // With no log named in the configuration, the notice is expected to quote client.log.
        Dir.Write(Case.Log.empty() ? "client.log" : Case.Log, Case.LogBytes);
        StartWith(Config(Case.Log));
        ASSERT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);

        // The pause before the start again is held: the notice says when it ends.
        Sleeper.Hold = true;
        Daemon.Exit(Case.How);
        Sleeper.Hold = false;
        EXPECT_EQ(Events, (TEvents{"notify The Nuvaro daemon stopped|" + Case.Body +
                                       "\nIt starts again in 5 s.|Restart Nuvaro",
                                   "sleep 5000"}));
        EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
    }
}

// Sleeper is not holding here, so the pause passes within Exit and the daemon is running again
// when the action is chosen. That is why the restart begins with a stop.
TEST_F(DaemonEndNoticeTest, TheActionRestartsAndEachEndIsToldOnce) {
    Http.Answer = [](const std::string&) { return "42"; };
    StartWith(Config(""));
    Daemon.Exit({false, 1});
    ASSERT_EQ(Notices(Events).size(), 1u);

    // The restart runs as a command of the queue: the stop, the wait, the start, the query.
    Events.clear();
    ASSERT_TRUE(Notifier.ChooseAction());
    ASSERT_GE(Events.size(), 3u);
    EXPECT_EQ(TEvents(Events.begin(), Events.begin() + 3),
              (TEvents{"stop", "sleep 1000", "start"}));
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);
    EXPECT_TRUE(Notices(Events).empty());
    // The action is used up by the first choice, so a second one finds nothing to run.
    EXPECT_FALSE(Notifier.ChooseAction());

    // The restarted daemon that ends again is told again, once.
    Events.clear();
    Daemon.Exit({false, 1});
    EXPECT_EQ(Notices(Events).size(), 1u);
}

TEST_F(DaemonEndNoticeTest, NothingIsToldOnceShutDownHasBegun) {
    StartWith(Config(""));
    Form().ShutDown1Click();
    // Drops what the shutdown itself recorded, so that only the end played next is judged.
    Events.clear();
    Daemon.Exit({true, 9});
    EXPECT_TRUE(Notices(Events).empty());
    EXPECT_FALSE(Notifier.ChooseAction());
}

}  // namespace
}  // namespace nuvaro::test
