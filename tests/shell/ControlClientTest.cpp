// The control client against peers that misbehave: one that never answers, one that hangs up,
// one of another user; and where the client and the shell look for each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/CommandLine.h"
#include "control/ControlClient.h"
#include "control/ControlPath.h"
#include "history/Billing.h"
#include "history/HistoryFormat.h"
#include "history/HistoryText.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

// A listening socket where the shell's would be.
class TPeer {
public:
    explicit TPeer(const std::string& Path) {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
            listen(Fd, 4) != 0)
            ADD_FAILURE() << "cannot listen at " << Path;
    }
    ~TPeer() { close(Fd); }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    int Accept() const { return accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    int Fd = -1;
};

class ControlClientTest : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Socket = Dir.File("nuvaro-shell");
    TPeer Peer{Socket};
};

TEST_F(ControlClientTest, APeerThatNeverAnswersIsATimeOut) {
    auto Reply = std::async(std::launch::async,
                            [this] { return SendControlCommand(Socket, "status", 300ms); });
    const int Connection = Peer.Accept();
    ASSERT_GE(Connection, 0);
    // The safety net ends the wait, and with it a client without a time limit, when the test
    // fails.
    const bool Returned = Reply.wait_for(60s) == std::future_status::ready;
    close(Connection);
    EXPECT_TRUE(Returned);
    const TControlReply Result = Reply.get();
    EXPECT_TRUE(Result.Connected);
    EXPECT_FALSE(Result.Ok);
    EXPECT_NE(Result.Error.find("did not answer within"), std::string::npos) << Result.Error;
}

TEST_F(ControlClientTest, APeerThatHangsUpIsAnErrorNotSigpipe) {
    // A command longer than the socket's buffers: the client is still writing when the peer
    // closes, so its write fails. It runs in a child so that SIGPIPE would show as its end.
    const std::string Command = "click " + std::string(8 << 20, 'x');
    const pid_t Client = fork();
    ASSERT_GE(Client, 0);
    if (Client == 0) {
        const TControlReply Result = SendControlCommand(Socket, Command, 60s);
        _exit(Result.Connected && !Result.Ok && !Result.Error.empty() ? 0 : 1);
    }
    close(Peer.Accept());
    int Status = 0;
    ASSERT_EQ(waitpid(Client, &Status, 0), Client);
    EXPECT_FALSE(WIFSIGNALED(Status)) << "signal " << WTERMSIG(Status);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
}

TEST_F(ControlClientTest, AnAnswerWithinTheLimitIsRead) {
    auto Reply = std::async(std::launch::async,
                            [this] { return SendControlCommand(Socket, "status", 60s); });
    const int Connection = Peer.Accept();
    ASSERT_GE(Connection, 0);
    char Line[7] = {};
    ASSERT_EQ(read(Connection, Line, sizeof Line), 7);
    EXPECT_EQ(std::string(Line, 7), "status\n");
    const std::string Answer = "ok\ntray\tIdleIcon\n";
    ASSERT_EQ(write(Connection, Answer.data(), Answer.size()), static_cast<ssize_t>(Answer.size()));
    close(Connection);
    const TControlReply Result = Reply.get();
    EXPECT_TRUE(Result.Ok);
    EXPECT_EQ(Result.Payload, "tray\tIdleIcon\n");
}

// A peer may send an answer without end: the client keeps no more than its limit and gives up,
// while an answer of exactly the limit is still read whole.
TEST_F(ControlClientTest, AnAnswerBeyondTheLimitIsCutOff) {
    constexpr size_t kEndless = std::numeric_limits<size_t>::max();
    const struct {
        const char* Name;
        size_t Size;  // of the whole answer, "ok\n" included
        bool Ok;
    } Cases[] = {{"at the limit", kControlAnswerLimit, true},
                 {"one byte over", kControlAnswerLimit + 1, false},
                 {"endless", kEndless, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Reply = std::async(std::launch::async,
                                [this] { return SendControlCommand(Socket, "status", 20s); });
        const int Connection = Peer.Accept();
        ASSERT_GE(Connection, 0);
        // Each send blocks until the client reads or hangs up.
        std::thread Sender([Connection, Size = Case.Size] {
            const std::string Block(65536, 'x');
            bool Open = send(Connection, "ok\n", 3, MSG_NOSIGNAL) == 3;
            for (size_t Sent = 3; Open && Sent < Size;) {
                const ssize_t N = send(Connection, Block.data(),
                                       std::min(Block.size(), Size - Sent), MSG_NOSIGNAL);
                Open = N > 0;
                if (Open) Sent += static_cast<size_t>(N);
            }
            shutdown(Connection, SHUT_WR);
        });
        const bool Returned = Reply.wait_for(60s) == std::future_status::ready;
        shutdown(Connection, SHUT_RDWR);
        Sender.join();
        close(Connection);
        ASSERT_TRUE(Returned);
        const TControlReply Result = Reply.get();
        EXPECT_TRUE(Result.Connected);
        EXPECT_EQ(Result.Ok, Case.Ok) << Result.Error;
        if (Case.Ok) {
            EXPECT_EQ(Result.Payload.size(), kControlAnswerLimit - 3);
        } else {
            EXPECT_EQ(Result.Error, "the shell's answer is longer than 1 MiB");
            EXPECT_TRUE(Result.Payload.empty());
        }
    }
}

// --history prints every day a running shell keeps: a hundred years of days, and the fullest
// history there can be, come through whole, far beyond the answer limit of the other commands.
TEST_F(ControlClientTest, HistoryPrintsTheLargestHistoryWhole) {
    const auto Hundred = [] {
        THistory History;
        for (int I = 0; I < 36525; ++I)
            History.AddDay({AddDays({2000, 1, 1}, I), 123456, 654321, 2345678, 42});
        return History;
    };
    const auto Fullest = [] {
        THistory History;
        for (int Round = 0; Round < 2; ++Round) {
            for (size_t I = 0; I < kMaxHistoryDays / 2; ++I)
                History.AddDay({AddDays({1900, 1, 1}, static_cast<int>(I)), UINT64_MAX, UINT64_MAX,
                                UINT64_MAX, UINT64_MAX});
            if (Round == 0) History.Settle();
        }
        return History;
    };
    for (const auto& [Name, History] :
         {std::pair{"a hundred years", Hundred()}, std::pair{"the fullest", Fullest()}}) {
        SCOPED_TRACE(Name);
        const std::string Text = FormatHistory(History);
        ASSERT_GT(Text.size(), kControlAnswerLimit);
        std::ostringstream Out;
        std::ostringstream Err;
        auto Exit = std::async(std::launch::async, [&] {
            return RunHistoryCommand({TCommandLine::EMode::History, {}, {}},
                                     {TControlPaths{Dir.Path.string(), Socket, {}}},
                                     Dir.Path.string(), Out, Err);
        });
        const int Connection = Peer.Accept();
        ASSERT_GE(Connection, 0);
        char Line[8] = {};
        ASSERT_EQ(read(Connection, Line, sizeof Line), 8);
        EXPECT_EQ(std::string(Line, 8), "history\n");
        std::thread Sender([Connection, Answer = "ok\n" + Text] {
            for (size_t Sent = 0; Sent < Answer.size();) {
                const ssize_t N =
                    send(Connection, Answer.data() + Sent, Answer.size() - Sent, MSG_NOSIGNAL);
                if (N <= 0) break;
                Sent += static_cast<size_t>(N);
            }
            shutdown(Connection, SHUT_WR);
        });
        const bool Returned = Exit.wait_for(60s) == std::future_status::ready;
        shutdown(Connection, SHUT_RDWR);
        Sender.join();
        close(Connection);
        ASSERT_TRUE(Returned);
        EXPECT_EQ(Exit.get(), 0) << Err.str();
        const std::string Table = HistoryTable(History.Days());
        EXPECT_TRUE(Out.str() == Table) << Out.str().size() << " bytes of " << Table.size();
    }
}

// A listener of another user, wherever it is, is told nothing and believed in nothing.
TEST_F(ControlClientTest, AListenerOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    const std::string Impostor = Dir.File("impostor");
    int Ready[2];
    ASSERT_EQ(pipe(Ready), 0);
    const pid_t Other = fork();
    ASSERT_GE(Other, 0);
    if (Other == 0) {
        // The kernel records the listener's user when it starts to listen.
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strncpy(Address.sun_path, Impostor.c_str(), sizeof Address.sun_path - 1);
        const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
            setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0 ||
            listen(Fd, 4) != 0)
            _exit(2);
        close(Ready[0]);
        close(Ready[1]);
        const int Connection = accept(Fd, nullptr, nullptr);
        char Byte = 0;
        // 0: the client hung up without a word.
        _exit(Connection >= 0 && read(Connection, &Byte, 1) == 0 ? 0 : 1);
    }
    close(Ready[1]);
    char Byte = 0;
    ASSERT_EQ(read(Ready[0], &Byte, 1), 0);
    close(Ready[0]);

    const TControlReply Result = SendControlCommand(Impostor, "status", 10s);
    EXPECT_FALSE(Result.Ok);
    EXPECT_NE(Result.Error.find("another user"), std::string::npos) << Result.Error;
    EXPECT_EQ(Result.Payload, "");
    int Status = 0;
    ASSERT_EQ(waitpid(Other, &Status, 0), Other);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

// The places of the control channel over a /tmp, a home and a runtime directory of the test's
// own.
class TPlaces {
public:
    TPlaces() {
        std::filesystem::create_directory(Tmp);
        std::filesystem::create_directory(Home);
        std::filesystem::permissions(Tmp, std::filesystem::perms(01777));
    }

    std::vector<TControlPaths> Find() const {
        return FindControlPaths(
            [this](const char* Name) -> const char* {
                const auto It = Vars.find(Name);
                return It == Vars.end() ? nullptr : It->second.c_str();
            },
            Tmp);
    }
    std::vector<std::string> Directories() const {
        std::vector<std::string> Found;
        for (const TControlPaths& Place : Find()) Found.push_back(Place.Directory);
        return Found;
    }

    TTempDir Dir;
    std::string Tmp = Dir.File("tmp");
    std::string Home = Dir.File("home");
    std::string TmpPlace = Tmp + "/nuvaro-shell-" + std::to_string(getuid());
    // Another user's file where the shell's folder in /tmp would be.
    std::string SquatWithFile() const {
        return Dir.Write("tmp/" + TmpPlace.substr(Tmp.size() + 1), "x");
    }
    std::string StatePlace = Home + "/.local/state/nuvaro";
    std::map<std::string, std::string> Vars{{"HOME", Home}};
};

mode_t ModeOf(const std::string& Path) {
    struct stat Info {};
    return lstat(Path.c_str(), &Info) == 0 ? Info.st_mode : 0;
}

const uid_t kOther = getuid() == 65534 ? 65533 : 65534;

// A runtime directory others can write into (or enter, or that is theirs) could hold their
// listener or their lock: the client and the shell then both use the private fallback.
TEST(ControlPaths, OnlyAPrivateRuntimeDirectoryOfTheUserIsUsed) {
    TPlaces Places;
    const struct {
        const char* Name;
        mode_t Mode;
        uid_t Owner;
        bool Used;
    } Cases[] = {
        {"private", 0700, getuid(), true}, {"shared", 01777, getuid(), false},
        {"open", 0777, getuid(), false},   {"group", 0750, getuid(), false},
        {"theirs", 0700, kOther, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Owner != getuid() && geteuid() != 0) continue;  // needs root to give it away
        const std::string Runtime = Places.Dir.File(Case.Name);
        ASSERT_EQ(mkdir(Runtime.c_str(), 0700), 0);
        ASSERT_EQ(chmod(Runtime.c_str(), Case.Mode), 0);
        ASSERT_EQ(chown(Runtime.c_str(), Case.Owner, static_cast<gid_t>(-1)), 0);
        Places.Vars["XDG_RUNTIME_DIR"] = Runtime;
        const std::vector<TControlPaths> Found = Places.Find();
        ASSERT_EQ(Found.size(), 1u);
        EXPECT_EQ(Found[0].Directory, Case.Used ? Runtime : Places.TmpPlace);
        EXPECT_EQ(Found[0].Socket, Found[0].Directory + "/nuvaro-shell");
        EXPECT_EQ(Found[0].Lock, Found[0].Directory + "/nuvaro-shell.lock");
    }
    // A runtime directory whose socket's path is too long for a socket address cannot be used.
    const std::string Long = Places.Dir.File(std::string(100, 'r'));
    ASSERT_EQ(mkdir(Long.c_str(), 0700), 0);
    for (const std::string& Unusable : {std::string(), std::string("/nonexistent/run"), Long}) {
        Places.Vars["XDG_RUNTIME_DIR"] = Unusable;
        EXPECT_EQ(Places.Directories(), std::vector{Places.TmpPlace}) << Unusable;
    }
    Places.Vars.erase("XDG_RUNTIME_DIR");
    EXPECT_EQ(Places.Directories(), std::vector{Places.TmpPlace});
}

// Without a private runtime directory, /tmp's name is used when it is free or already the user's
// private folder; whatever another user may have put there first (nothing of it followed or
// changed), the user's own folder under the home is.
TEST(ControlPaths, ATmpNameTakenByAnyoneElseLeadsToTheHome) {
    const struct {
        const char* Name;
        std::function<void(const TPlaces&)> Squat;
        bool Tmp;
        bool NeedsRoot;
    } Cases[] = {
        {"free", [](const TPlaces&) {}, true, false},
        {"the user's private folder",
         [](const TPlaces& Places) { ASSERT_EQ(mkdir(Places.TmpPlace.c_str(), 0700), 0); }, true,
         false},
        {"another user's folder",
         [](const TPlaces& Places) {
             ASSERT_EQ(mkdir(Places.TmpPlace.c_str(), 0700), 0);
             ASSERT_EQ(chown(Places.TmpPlace.c_str(), kOther, kOther), 0);
         },
         false, true},
        {"a link to a private folder",
         [](const TPlaces& Places) {
             ASSERT_EQ(mkdir(Places.Dir.File("elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(symlink(Places.Dir.File("elsewhere").c_str(), Places.TmpPlace.c_str()), 0);
         },
         false, false},
        {"a file", [](const TPlaces& Places) { Places.SquatWithFile(); }, false, false},
        {"a folder others may enter",
         [](const TPlaces& Places) {
             ASSERT_EQ(mkdir(Places.TmpPlace.c_str(), 0700), 0);
             ASSERT_EQ(chmod(Places.TmpPlace.c_str(), 0755), 0);
         },
         false, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.NeedsRoot && geteuid() != 0) continue;  // needs root to give it away
        const TPlaces Places;
        Case.Squat(Places);
        const mode_t Squatted = ModeOf(Places.TmpPlace);
        EXPECT_EQ(Places.Directories(),
                  std::vector{Case.Tmp ? Places.TmpPlace : Places.StatePlace});
        const std::string Used = Case.Tmp ? Places.TmpPlace : Places.StatePlace;
        EXPECT_EQ(ModeOf(Used), S_IFDIR | 0700);
        if (!Case.Tmp) {
            EXPECT_EQ(ModeOf(Places.TmpPlace), Squatted);
            EXPECT_FALSE(std::filesystem::exists(Places.Dir.File("elsewhere/nuvaro-shell")));
        }
    }
}

// With no place of the user's own the shell cannot start; the error names each place's problem.
TEST(ControlPaths, NoUsablePlaceIsAClearError) {
    const struct {
        const char* Name;
        std::function<void(TPlaces&)> Break;
        std::string Problem;  // the home folder's
    } Cases[] = {
        {"a home too long for a socket",
         [](TPlaces& Places) { Places.Vars["HOME"] = Places.Dir.File(std::string(80, 'h')); },
         "/.local/state/nuvaro/nuvaro-shell is too long for a socket ("},
        {"a home that is a file",
         [](TPlaces& Places) { Places.Vars["HOME"] = Places.Dir.Write("file", "x"); },
         "cannot create "},
        {"a state home others may write into",
         [](TPlaces& Places) {
             Places.Vars["XDG_STATE_HOME"] = Places.Dir.File("state");
             ASSERT_EQ(mkdir(Places.Dir.File("state").c_str(), 0700), 0);
             ASSERT_EQ(chmod(Places.Dir.File("state").c_str(), 0777), 0);
         },
         "/state is not a folder of this user closed to the writes of others"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPlaces Places;
        Places.SquatWithFile();
        Case.Break(Places);
        try {
            Places.Find();
            ADD_FAILURE() << "no error";
        } catch (const TNoControlPlace& Error) {
            const std::string Text = Error.what();
            EXPECT_TRUE(
                Text.starts_with("no place for the control channel that only this user "
                                 "can take: XDG_RUNTIME_DIR is not set; " +
                                 Places.TmpPlace + " is not a folder; "))
                << Text;
            EXPECT_NE(Text.find(Case.Problem), std::string::npos) << Text;
        }
    }
}

// A shell that started in the home folder while /tmp's name was taken is still found, by the
// control commands and by a second start, once the name is free again and comes first.
TEST(ControlPaths, AShellInALaterPlaceIsFoundAndKeptSingle) {
    TPlaces Places;
    const std::string Squat = Places.SquatWithFile();
    const std::vector<TControlPaths> Taken = Places.Find();
    ASSERT_EQ(Taken.size(), 1u);
    const TInstanceLocks Running(Taken);
    ASSERT_TRUE(Running.Acquired());
    const TPeer Shell(Taken[0].Socket);
    std::thread Answer([&Shell] {
        const int Connection = Shell.Accept();
        char Line[7] = {};
        if (read(Connection, Line, sizeof Line) == 7)
            (void)!write(Connection, "ok\ntray\tIdleIcon\n", 17);
        close(Connection);
    });

    std::filesystem::remove(Squat);
    const std::vector<TControlPaths> Now = Places.Find();
    ASSERT_EQ(Now.size(), 2u);
    EXPECT_EQ(Now[0].Directory, Places.TmpPlace);
    EXPECT_EQ(Now[1].Directory, Places.StatePlace);
    std::ostringstream Out;
    std::ostringstream Err;
    EXPECT_EQ(RunControlCommand({TCommandLine::EMode::Status, {}, {}}, Now, Out, Err), 0)
        << Err.str();
    Answer.join();
    EXPECT_EQ(Out.str(), "tray\tIdleIcon\n");
    EXPECT_FALSE(TInstanceLocks(Now).Acquired());
}

}  // namespace
}  // namespace nuvaro::test
