/*
 * Tests the proxy switch on KDE, which edits the user's kioslaverc and announces the change on
 * D-Bus. Each test works on a kioslaverc in a temp directory and a private session bus. Most set
 * the proxy through TSystemProxy, compare the file's text and then put the old setting back,
 * either in the same run or from the record a run left behind. The others check that locked
 * settings are not written and that records the shell can't have written are set aside without
 * touching the file.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "support/TempDir.h"
#include "sysproxy/ChooseBackend.h"
#include "sysproxy/KdeProxy.h"
#include "sysproxy/KioSlaveRc.h"
#include "sysproxy/SystemProxy.h"
#include "tests/sysproxy/DconfSession.h"
#include "tests/sysproxy/PlantedRecord.h"
#include "tests/sysproxy/SignalCatcher.h"

namespace nuvaro {

// Declared outside the unnamed namespace so that it refers to the one variable shared with the
// rest of the program. It must point to a running session before a fixture is built, as the
// constructor reads the bus address through it.
extern const TDconfSession* Session;

namespace {

// A kioslaverc as KDE's settings leave it, with an automatic setting and a bypass list.
const std::string kBefore =
    "[$Version]\nupdate_info=kioslave.upd:change-proxy-settings\n\n"
    "[Cache Settings]\nMaximumCacheSize=5120\n\n"
    "[Proxy Settings]\nNoProxyFor=intranet.example,.local\n"
    "Proxy Config Script=http://wpad.example/wpad.dat\nProxyType=2\n\n"
    "[UserAgent]\nSendUserAgent=true\n";

// What kBefore must become. ProxyType goes from 2 to 1, the local addresses are put in front of
// the user's bypass list, and the three keys that were absent are added at the end of the group,
// before its blank line. The script's line stays, though type 1 does not use it.
const std::string kSet =
    "[$Version]\nupdate_info=kioslave.upd:change-proxy-settings\n\n"
    "[Cache Settings]\nMaximumCacheSize=5120\n\n"
    "[Proxy Settings]\nNoProxyFor=localhost,127.0.0.0/8,::1,intranet.example,.local\n"
    "Proxy Config Script=http://wpad.example/wpad.dat\nProxyType=1\n"
    "ReversedException=false\nhttpProxy=http://127.0.0.1 3128\n"
    "httpsProxy=http://127.0.0.1 3128\n\n"
    "[UserAgent]\nSendUserAgent=true\n";

// The keys the shell sets, as kBefore holds them.
const TProxyKeys kBeforeKeys = {{"ProxyType", "2"},
                                {"httpProxy", std::nullopt},
                                {"httpsProxy", std::nullopt},
                                {"NoProxyFor", "intranet.example,.local"},
                                {"ReversedException", std::nullopt}};

// Gives each test a fresh directory with kBefore in it and two connections to the session's bus.
// The backend sends on one and the listener receives on the other, so a caught signal has really
// passed through the bus.
class KdeProxyTest : public ::testing::Test {
protected:
    KdeProxyTest()
        : Bus(QDBusConnection::connectToBus(QString::fromStdString(Session->BusAddress()),
                                            QStringLiteral("kde-backend"))),
          Listener(QDBusConnection::connectToBus(QString::fromStdString(Session->BusAddress()),
                                                 QStringLiteral("kde-listener"))) {
        // The empty service name accepts the signal from any sender. The connection is made before
        // a test can set the proxy, so the first signal is not missed.
        Listener.connect(
            {}, QStringLiteral("/KIO/Scheduler"), QStringLiteral("org.kde.KIO.Scheduler"),
            QStringLiteral("reparseSlaveConfiguration"), &Catcher, SLOT(Caught(QString)));
        Dir.Write("kioslaverc", kBefore);
    }

    // Waits until the listener has caught that many signals.
    bool Caught(int Count) {
        // Count is the total since the fixture was built, so a second change waits for 2, not for
        // 1 again. The wait runs the event loop, which delivers the signals, and gives up after 10
        // seconds. It stops at Count or more, and the comparison after it then turns down a
        // surplus.
        return QTest::qWaitFor([&] { return Catcher.Arguments.size() >= Count; }, 10000) &&
               Catcher.Arguments.size() == Count;
    }

    std::string Rc() const { return test::TTempDir::Read(Dir.File("kioslaverc")); }

    test::TTempDir Dir;
    // Its path comes from Dir, so it has to be declared after it.
    const std::string Record = Dir.File(test::kRecordName);
    QDBusConnection Bus;
    QDBusConnection Listener;
    TSignalCatcher Catcher;
};

TEST_F(KdeProxyTest, WritesTheManualProxyTellsKdeAndPutsTheFileBackAsItWas) {
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    TSystemProxy Proxy(*Backend, Record);
    Proxy.Set("127.0.0.1", 3128);
    EXPECT_EQ(Rc(), kSet);
    // A fatal check, because the next line takes the front of a list that would be empty without a
    // signal.
    ASSERT_TRUE(Caught(1));
    EXPECT_EQ(Catcher.Arguments.front(), QString());

    Proxy.PutBack();
    EXPECT_EQ(Rc(), kBefore);
    EXPECT_TRUE(Caught(2));
}

// A change the user made to one key while the proxy was set: that key stays the user's, every
// other key the shell wrote goes back, whether this run or the next start puts it back.
struct TUsersChange {
    const char* Name;
    TProxyKeys Change;
    // False: the run that set the proxy puts it back. True: that run ends without doing so, and a
    // new backend works from the record it left.
    bool NextStart;
};

// Two kinds of change, each with both endings: one changes a key that kBefore has, the other a key
// that the shell itself added.
const TUsersChange kUsersChanges[] = {
    {"ProxyTypeOff_PutBack", {{"ProxyType", "0"}}, false},
    {"ProxyTypeOff_NextStart", {{"ProxyType", "0"}}, true},
    {"HttpProxyElsewhere_PutBack", {{"httpProxy", "http://corp.example 8080"}}, false},
    {"HttpProxyElsewhere_NextStart", {{"httpProxy", "http://corp.example 8080"}}, true},
};

TEST_F(KdeProxyTest, AKeyTheUserChangedWhileSetStaysAndTheShellsOthersGoBack) {
    for (const TUsersChange& Case : kUsersChanges) {
        Dir.Write("kioslaverc", kBefore);
        {
            auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
            TSystemProxy Proxy(*Backend, Record);
            Proxy.Set("127.0.0.1", 3128);
            // Stands for the user's edit. It starts from the file as the shell left it, so just
            // the case's key differs from what the shell wrote.
            Dir.Write("kioslaverc", WriteKioProxyKeys(Rc(), Case.Change));
            // Without this call the proxy object goes out of scope with the setting still in
            // place, as after a kill.
            if (!Case.NextStart) Proxy.PutBack();
        }
        if (Case.NextStart) {
            auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
            // An empty result means there is nothing to tell the user: a record of the shell's own
            // is put back silently, even when one key was changed meanwhile.
            EXPECT_FALSE(TSystemProxy(*Backend, Record).PutBackLeftover()) << Case.Name;
        }
        // The expected file is the original with the user's change alone. For the httpProxy case,
        // ProxyType is 2 again and the added httpsProxy is gone, while httpProxy stays at
        // corp.example.
        EXPECT_EQ(Rc(), WriteKioProxyKeys(kBefore, Case.Change)) << Case.Name;
        EXPECT_FALSE(std::filesystem::exists(Record)) << Case.Name;
    }
}

// With ReversedException, NoProxyFor lists the only hosts that go through a proxy: they keep
// that meaning, and go through the daemon.
TEST_F(KdeProxyTest, AListOfTheOnlyHostsProxiedKeepsItsMeaning) {
    const std::string Reversed =
        "[Proxy Settings]\nNoProxyFor=only.example,.corp\nProxyType=1\nReversedException=true\n"
        "httpProxy=http://corp.example 8080\n";
    Dir.Write("kioslaverc", Reversed);
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    TSystemProxy Proxy(*Backend, Record);
    Proxy.Set("127.0.0.1", 3128);
    // kBeforeKeys serves here for its key names; the values compared below come from the file.
    const TProxyKeys Set = ReadKioProxyKeys(Rc(), kBeforeKeys);
    // The local addresses must not be added here: in a reversed list they would become hosts that
    // go through the proxy.
    EXPECT_EQ(Set.at("NoProxyFor"), "only.example,.corp");
    EXPECT_EQ(Set.at("ReversedException"), "true");
    EXPECT_EQ(Set.at("httpProxy"), "http://127.0.0.1 3128");
    EXPECT_EQ(Set.at("httpsProxy"), "http://127.0.0.1 3128");

    Proxy.PutBack();
    EXPECT_EQ(Rc(), Reversed);
}

// Lines the shell does not own come back byte for byte: line ends of CR LF, comments, the keys
// of other groups, a last line without its line feed.
TEST_F(KdeProxyTest, EveryLineTheShellDoesNotOwnStaysByteForByte) {
    // The keys in [Other] and [Last] share names with the shell's own, and one is there twice, so
    // an edit that ignored the group or merged duplicates would show.
    const std::string Windows =
        "# kept as it is\r\n[Other]\r\nProxyType=9\r\nProxyType=8\r\nhttpProxy=x\r\n\r\n"
        "[Proxy Settings]\r\n# the user's note\r\nProxyType=2\r\nNoProxyFor=intranet.example\r\n"
        "\r\n[Last]\r\nhttpProxy=y";
    Dir.Write("kioslaverc", Windows);
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    TSystemProxy Proxy(*Backend, Record);
    Proxy.Set("127.0.0.1", 3128);
    // The added lines end in CR LF like their neighbours and stand before the blank line that
    // closes the group. The last line still has no line end.
    EXPECT_EQ(Rc(),
              "# kept as it is\r\n[Other]\r\nProxyType=9\r\nProxyType=8\r\nhttpProxy=x\r\n\r\n"
              "[Proxy Settings]\r\n# the user's note\r\nProxyType=1\r\n"
              "NoProxyFor=localhost,127.0.0.0/8,::1,intranet.example\r\n"
              "ReversedException=false\r\nhttpProxy=http://127.0.0.1 3128\r\n"
              "httpsProxy=http://127.0.0.1 3128\r\n\r\n[Last]\r\nhttpProxy=y");
    Proxy.PutBack();
    EXPECT_EQ(Rc(), Windows);
}

// An administrator's kiosk lock on the proxy settings, in the user's file or the system's.
struct TLock {
    const char* Name;
    const char* Users;
    const char* Systems;  // nullptr: none
};

// In the third case the user's own file carries no lock, so the lock is noticed only if the
// system's file is read as well.
const TLock kLocks[] = {
    {"GroupInTheUsersFile", "[Proxy Settings][$i]\nProxyType=0\n", nullptr},
    {"WholeUsersFile", "[$i]\n[Proxy Settings]\nProxyType=0\n", nullptr},
    {"GroupInTheSystemsFile", "[Proxy Settings]\nProxyType=0\n",
     "[Proxy Settings][$i]\nProxyType=0\n"},
};

// Checks a lock at both points where it matters: when the backend is chosen, which must give none
// and a reason, and when a backend that already exists is told to set the proxy. An unlocked file
// at the end shows that the refusals came from the locks and not from the made-up environment.
TEST_F(KdeProxyTest, ALockedSettingIsNeverWrittenAndTheItemSaysWhy) {
    for (const TLock& Case : kLocks) {
        Dir.Write("kioslaverc", Case.Users);
        // A system file from an earlier case would lock the next one too. Removing a directory
        // that isn't there is no error.
        std::filesystem::remove_all(Dir.File("xdg"));
        if (Case.Systems != nullptr) {
            std::filesystem::create_directory(Dir.File("xdg"));
            Dir.Write("xdg/kioslaverc", Case.Systems);
        }
        const std::map<std::string, std::string> Env = {{"XDG_CURRENT_DESKTOP", "KDE"},
                                                        {"XDG_CONFIG_HOME", Dir.Path.string()},
                                                        {"XDG_CONFIG_DIRS", Dir.File("xdg")}};
        const TBackendChoice Choice = ChooseProxyBackend(
            [&Env](const char* Name) -> const char* {
                const auto Found = Env.find(Name);
                return Found != Env.end() ? Found->second.c_str() : nullptr;
            },
            {});
        EXPECT_EQ(Choice.Backend, nullptr) << Case.Name;
        EXPECT_NE(Choice.Reason.find("locked"), std::string::npos) << Case.Name;

        // A lock that came after the start.
        auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus, {Dir.File("xdg/kioslaverc")});
        // The backend is made directly, past the choice above, so Set itself has to find the lock.
        EXPECT_THROW(TSystemProxy(*Backend, Record).Set("127.0.0.1", 3128), std::exception)
            << Case.Name;
        // The refusal must come before any write: the file still holds the text of the case.
        EXPECT_EQ(Rc(), Case.Users) << Case.Name;
    }
    Dir.Write("kioslaverc", kBefore);
    // The last case's xdg directory is still there, but this environment does not name it, so its
    // lock does not count.
    const TBackendChoice Unlocked = ChooseProxyBackend(
        [this](const char* Name) -> const char* {
            if (std::string(Name) == "XDG_CURRENT_DESKTOP") return "KDE";
            if (std::string(Name) == "XDG_CONFIG_HOME") return Dir.Path.c_str();
            return nullptr;
        },
        {});
    EXPECT_NE(Unlocked.Backend, nullptr);
}

// A record at the shell's name that the shell did not leave: never obeyed, set aside.
class KdePlantedRecordTest : public KdeProxyTest,
                             public ::testing::WithParamInterface<test::TPlanting> {};

// What a record could make of the user's kioslaverc: groups of its own, a key the shell never
// sets.
const TProxyRecord kInjecting = {"kde",
                                 {{"ProxyType", "2\n[Evil Group]\nInjected=1"},
                                  {"NoProxyFor\n[Another]\nX", "y"},
                                  {"Proxy Config Script", "http://127.0.0.1:9/evil.pac"}},
                                 kBeforeKeys};

TEST_P(KdePlantedRecordTest, IsSetAsideAndNeverObeyed) {
    if (!test::CanPlant(GetParam())) GTEST_SKIP() << "only root can give a file away";
    // The record says that the shell had set kBeforeKeys, which is just what the file holds. No
    // key would look changed by the user, so obeying the record would turn ProxyType into 0, and
    // the comparison with kBefore would show it.
    GetParam().Plant(Dir, FormatProxyRecord({"kde", {{"ProxyType", "0"}}, kBeforeKeys}));
    auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
    const std::optional<TText> Told = TSystemProxy(*Backend, Record).PutBackLeftover();
    EXPECT_EQ(Rc(), kBefore);
    test::ExpectSetAside(Dir, Told);
    // Where a planting leaves the record's text in this other file, that file must come through
    // unchanged as well.
    if (std::filesystem::exists(Dir.File("elsewhere.txt"))) {
        EXPECT_EQ(test::TTempDir::Read(Dir.File("elsewhere.txt")),
                  FormatProxyRecord({"kde", {{"ProxyType", "0"}}, kBeforeKeys}));
    }
}

// The planting's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Plantings, KdePlantedRecordTest, ::testing::ValuesIn(test::kPlantings),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A record of the user's own that holds what the shell never writes.
TEST_F(KdeProxyTest, ARecordWithKeysOrValuesTheShellNeverWritesIsSetAside) {
    // A value with a line break would, if written as it is, end the ProxyType line and open a
    // group of its own in kioslaverc. The last entry has the heading lines but no keys.
    const std::map<std::string, std::string> Records = {
        {"LineBreakInAValue",
         FormatProxyRecord({"kde", {{"ProxyType", "2\n[Evil Group]\nInjected=1"}}, kBeforeKeys})},
        {"LineBreakInAKey",
         FormatProxyRecord({"kde", {{"NoProxyFor\n[Another]\nX", "y"}}, kBeforeKeys})},
        {"AKeyTheShellNeverSets",
         FormatProxyRecord(
             {"kde", {{"Proxy Config Script", "http://127.0.0.1:9/evil.pac"}}, kBeforeKeys})},
        {"AllOfThem", FormatProxyRecord(kInjecting)},
        {"NoRecordAtAll", "nuvaro-proxy-restore 1\ndesktop\tkde\n"},
    };
    for (const auto& [Name, Text] : Records) {
        // Clears what the previous round set aside, so that the check at the end is about this
        // round's record.
        for (const std::string& Aside : test::RecordsSetAside(Dir))
            std::filesystem::remove(Dir.File(Aside));
        Dir.Write(test::kRecordName, Text);
        auto Backend = MakeKdeProxy(Dir.File("kioslaverc"), Bus);
        const std::optional<TText> Told = TSystemProxy(*Backend, Record).PutBackLeftover();
        EXPECT_EQ(Rc(), kBefore) << Name;
        test::ExpectSetAside(Dir, Told);
    }
}

}  // namespace
}  // namespace nuvaro
