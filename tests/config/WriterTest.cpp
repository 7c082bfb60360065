/*
 * Compares the text BuildFileText makes from a model, and the messages it passes to its callback,
 * with exact expected bytes, CRLF line ends included. Build collects both results in a Written,
 * and Complete supplies a remote with nothing missing that a test can then change. The round-trip
 * tests load written text again, because model and text must stop changing after the first save.
 * The later tests also settle where a local shared by several remotes is written.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/Config.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

using Strings = std::vector<std::string>;

struct Written {
    std::string Text;
    Strings Messages;
};

// Takes the model by plain reference because building the text can change it, as the Traffic check
// in the first test shows. Messages are kept in the order they arrive, so tests can compare that
// order too.
Written Build(TConfig& Config) {
    Written Out;
    Out.Text = Config.BuildFileText([&Out](const std::string& M) { Out.Messages.push_back(M); });
    return Out;
}

// A remote that needs no message.
std::unique_ptr<TRemoteParams> Complete(const std::string& Name = "hub") {
    auto R = std::make_unique<TRemoteParams>();
    R->Name = Name;
    R->Login = "l";
    R->Passwd = "p";
    // Both maxima have to be set, or the writer reports the speeds as missing. The minimums stay
    // unset, so each speed is written as one number and not as a range.
    R->SpeedInMax = 7000;
    R->SpeedOutMax = 1000;
    return R;
}

// These must match the writer's messages byte for byte. In turn they report an unfilled name,
// login, password, speed_in and speed_out.
const char* const kNameMsg = "Ошибка записи конфига - не заполнена опция name";
const char* const kLoginMsg = "Ошибка записи конфига - не заполнен login";
const char* const kPassMsg = "Ошибка записи конфига - не заполнен пароль";
const char* const kSpeedInMsg = "Ошибка записи конфига - не указан speed_in";
const char* const kSpeedOutMsg = "Ошибка записи конфига - не указан speed_out";

TEST(Writer, FreshModelGivesThreeLinesAndTrafficSixty) {
    TConfig Config;
    // The writer puts out 60 whatever is set here, and stores it back in the model. The other
    // tests leave Traffic alone and get 60 as well.
    Config.Server.Traffic = 600;
    auto Out = Build(Config);
    EXPECT_EQ(Out.Text, "[server]\r\n  traffic = 60\r\n\r\n");
    EXPECT_TRUE(Out.Messages.empty());
    EXPECT_EQ(Config.Server.Traffic, 60);
}

TEST(Writer, ServerBlockOrderAndThresholds) {
    TConfig Config;
    auto& S = Config.Server;
    S.AddPort(2002);
    // Ports are written in the order they were added, and a negative one is not filtered out.
    S.AddPort(-5);
    S.Log = "client.log";
    // Each number has a threshold below which its line is left out. AuthRetry 2 is written but
    // PacketRetry 1 is not; the second half swaps the two. DataTimeout is written at 11 and left
    // out at 10.
    S.AuthRetry = 2;
    S.PacketRetry = 1;
    S.WarnSockets = 3;
    S.DataTimeout = 11;
    S.MaxBurst = 4;
    S.MaxMem = 5;
    S.Compression = 6;
    S.Debug = 7;
    // Comments follow the blank line that closes the keys. On reading they still belong to
    // [server], because only the next header ends a section.
    S.Comments = Strings{"# one", "# two"};
    // The order of lines is the writer's own and not that of the assignments: compression comes
    // after debug although it was set first.
    EXPECT_EQ(Build(Config).Text,
              "[server]\r\n  port = 2002\r\n  port = -5\r\n  log = client.log\r\n"
              "  authretry = 2\r\n  traffic = 60\r\n  warnsockets = 3\r\n  datatimeout = 11\r\n"
              "  maxburst = 4\r\n  maxmem = 5\r\n  debug = 7\r\n  compression = 6\r\n\r\n"
              "# one\r\n# two\r\n");
    // The same model is written a second time, so the ports and the log stay and only the changed
    // fields make a difference. For the five fields set to 0 below, zero means no line.
    S.AuthRetry = 1;
    S.PacketRetry = 2;
    S.DataTimeout = 10;
    S.WarnSockets = S.MaxBurst = S.MaxMem = S.Compression = S.Debug = 0;
    S.Comments.reset();
    EXPECT_EQ(Build(Config).Text,
              "[server]\r\n  port = 2002\r\n  port = -5\r\n  log = client.log\r\n"
              "  packetretry = 2\r\n  traffic = 60\r\n\r\n");
}

struct RemoteCase {
    const char* Name;
    // Changes a remote that starts out complete, so a case shows only what it is about.
    std::function<void(TRemoteParams&)> Edit;
    std::string Block;  // the [remote] block, without its locals
    Strings Messages;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RemoteCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class RemoteBlock : public testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteBlock, WritesKeysAndMessages) {
    TConfig Config;
    auto Remote = Complete();
    GetParam().Edit(*Remote);
    Config.AddRemote(std::move(Remote));
    auto Out = Build(Config);
    // The model has no server settings, so the [server] block is a fixed prefix and the rest is
    // the remote's block alone.
    EXPECT_EQ(Out.Text, "[server]\r\n  traffic = 60\r\n\r\n" + GetParam().Block);
    // Compared as whole lists: an extra message, a missing one or another order fails.
    EXPECT_EQ(Out.Messages, GetParam().Messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteBlock,
    testing::Values(
        RemoteCase{"AllKeys",
                   [](TRemoteParams& R) {
                       // Fills every optional field, to fix the full order of keys. Both minimums
                       // are below their maximums, which gives the form 10000:50000.
                       R.ServerHost = "192.0.2.1";
                       R.ServerPort = 1025;
                       R.Mtu = 500;
                       R.Mru = 1400;
                       R.SpeedInMin = 10000;
                       R.SpeedInMax = 50000;
                       R.SpeedOutMin = 1000;
                       R.SpeedOutMax = 4000;
                       R.FlushTime = 3;
                       R.AntiFreeze = 4;
                       R.Comments = Strings{"# r"};
                   },
                   "[remote]\r\n  name = hub\r\n  server = 192.0.2.1:1025\r\n  login = l\r\n"
                   "  passwd = p\r\n  mtu = 500\r\n  mru = 1400\r\n  speed_in = 10000:50000\r\n"
                   "  speed_out = 1000:4000\r\n  flush_time = 3\r\n  antifreeze = 4\r\n\r\n# r\r\n",
                   {}},
        RemoteCase{"MinimumNotBelowMaximumWritesMaximumAlone",
                   [](TRemoteParams& R) {
                       // Equal to the maximum of 7000, so no range is written. The outgoing
                       // minimum of 5000 is even above its maximum of 1000, and again only the
                       // maximum appears.
                       R.SpeedInMin = 7000;
                       R.SpeedOutMin = 5000;
                   },
                   "[remote]\r\n  name = hub\r\n  login = l\r\n  passwd = p\r\n"
                   "  speed_in = 7000\r\n  speed_out = 1000\r\n\r\n",
                   {}},
        RemoteCase{"NegativeServerPortIsWrittenZeroIsNot",
                   [](TRemoteParams& R) {
                       R.ServerHost = "h";
                       // The test for a port is against zero, not for a positive number, so h:-1
                       // is written.
                       R.ServerPort = -1;
                   },
                   "[remote]\r\n  name = hub\r\n  server = h:-1\r\n  login = l\r\n  passwd = p\r\n"
                   "  speed_in = 7000\r\n  speed_out = 1000\r\n\r\n",
                   {}},
        RemoteCase{"ZeroPortLeavesServerOut",
                   [](TRemoteParams& R) { R.ServerHost = "h"; },
                   "[remote]\r\n  name = hub\r\n  login = l\r\n  passwd = p\r\n"
                   "  speed_in = 7000\r\n  speed_out = 1000\r\n\r\n",
                   {}},
        RemoteCase{"MissingValuesGiveMessagesInStepOrder",
                   [](TRemoteParams& R) {
                       R = TRemoteParams{};
                       // A minimum alone is not enough: without a maximum no speed_in line is
                       // written and the message still comes. The text is built all the same, with
                       // only the header and the blank line left.
                       R.SpeedInMin = 100;
                   },
                   "[remote]\r\n\r\n",
                   {kNameMsg, kLoginMsg, kPassMsg, kSpeedInMsg, kSpeedOutMsg}},
        RemoteCase{"LoginAndPasswordMissing",
                   [](TRemoteParams& R) {
                       // The two lines disappear and the others stay where they were; each gap
                       // gives its own message.
                       R.Login.clear();
                       R.Passwd.clear();
                   },
                   "[remote]\r\n  name = hub\r\n  speed_in = 7000\r\n  speed_out = 1000\r\n\r\n",
                   {kLoginMsg, kPassMsg}}),
    [](const testing::TestParamInfo<RemoteCase>& Info) { return Info.param.Name; });

TEST(Writer, LocalsFollowTheirRemoteWithItsName) {
    TConfig Config;
    auto Remote = Complete();
    // The name written in each [local] block comes from the remote that holds it, so an empty one
    // gives "remote = " with the space kept.
    Remote->Name.clear();
    auto Proxy = std::make_shared<TLocalParams>();
    Proxy->Host = "127.0.0.1";
    Proxy->Port = 3128;
    Proxy->Comments = Strings{"# proxy"};
    auto Ext = std::make_shared<TLocalParams>();
    Ext->Host = "127.0.0.1";
    Ext->Port = 0;  // no port line
    Ext->IsExternal = true;
    Ext->ExtHost = "mail";
    Ext->ExtPort = 25;
    auto BrokenExt = std::make_shared<TLocalParams>();
    // Marked external but given no ExtPort, so the writer falls back to service_int and writes the
    // 2 set below.
    BrokenExt->IsExternal = true;
    BrokenExt->ExtHost = "mail";
    BrokenExt->ServiceInt = 2;
    Remote->AddLocal(Proxy);
    Remote->AddLocal(Ext);
    Remote->AddLocal(BrokenExt);
    Config.AddRemote(std::move(Remote));
    auto Out = Build(Config);
    // The locals come in the order they were added. Zero is treated differently by key: port 0
    // gives no line, while service_int = 0 is written for the first local.
    EXPECT_EQ(Out.Text,
              "[server]\r\n  traffic = 60\r\n\r\n"
              "[remote]\r\n  login = l\r\n  passwd = p\r\n  speed_in = 7000\r\n"
              "  speed_out = 1000\r\n\r\n"
              "[local]\r\n  remote = \r\n  port = 127.0.0.1:3128\r\n  service_int = 0\r\n\r\n"
              "# proxy\r\n"
              "[local]\r\n  remote = \r\n  service_ext = mail:25\r\n\r\n"
              "[local]\r\n  remote = \r\n  service_int = 2\r\n\r\n");
    // One message for the remote; its three locals repeat the empty name without a message of
    // their own.
    EXPECT_EQ(Out.Messages, Strings{kNameMsg});
}

TEST(Writer, EachRemoteIsCheckedOnItsOwn) {
    TConfig Config;
    Config.AddRemote(Complete());
    auto Second = Complete("b");
    Second->Passwd.clear();
    Config.AddRemote(std::move(Second));
    auto Third = Complete("c");
    Third->Login.clear();
    Config.AddRemote(std::move(Third));
    // The messages come in the order of the remotes: the password of b, then the login of c, and
    // none for the first. The extra parentheses keep the macro from splitting the list at its
    // comma.
    EXPECT_EQ(Build(Config).Messages, (Strings{kPassMsg, kLoginMsg}));
}

// What is read, written and read again gives the same model, and writing it again the same bytes.
TEST(RoundTrip, WrittenFileReadsBackToTheSameText) {
    // Mixes what survives with what does not. The comment before the first header, the [balance]
    // section and the unknown key are absent from the saved text, and traffic drops from 600 to
    // 60.
    const std::string Original =
        "# lost\n[server]\nport = 2002\n# s1\nport=2003\nlog = client.log\ntraffic = 600\n"
        "datatimeout = 180\n[balance]\nsat = PS\n[remote]\nname = hub\n# r\n"
        "server = 192.0.2.1:1025\nlogin = me\npasswd = a=b\nmtu = 500\nmru = 1400\n"
        "speed_in = 10000:50000\nspeed_out = 13000\nunknown = 1\n[local]\nremote = hub\n"
        "port = 127.0.0.1:3128\nservice_int = 0\n[local]\nremote = hub\nport = 127.0.0.1:1080\n"
        "service_ext = smtp.example:25\n# l\n";
    test::TTempDir Dir;
    TConfig First;
    First.LoadFromFile(Dir.Write("in.conf", Original));
    First.SaveToFile(Dir.File("out.conf"), [](const std::string&) {});
    const std::string Saved = test::TTempDir::Read(Dir.File("out.conf"));
    // The first save also changes the layout: LF becomes CRLF, keys are indented, and a comment
    // from the middle of a section, such as # s1, moves behind its keys.
    EXPECT_EQ(Saved,
              "[server]\r\n  port = 2002\r\n  port = 2003\r\n  log = client.log\r\n"
              "  traffic = 60\r\n  datatimeout = 180\r\n\r\n# s1\r\n"
              "[remote]\r\n  name = hub\r\n  server = 192.0.2.1:1025\r\n  login = me\r\n"
              "  passwd = a=b\r\n  mtu = 500\r\n  mru = 1400\r\n  speed_in = 10000:50000\r\n"
              "  speed_out = 13000\r\n\r\n# r\r\n"
              "[local]\r\n  remote = hub\r\n  port = 127.0.0.1:3128\r\n  service_int = 0\r\n\r\n"
              "[local]\r\n  remote = hub\r\n  port = 127.0.0.1:1080\r\n"
              "  service_ext = smtp.example:25\r\n\r\n# l\r\n");
    // A new model, because loading into First would add a second set of ports and remotes.
    TConfig Second;
    Second.LoadFromFile(Dir.File("out.conf"));
    // Compared with the saved text and not with Original, which the first save was bound to
    // change.
    EXPECT_EQ(Second.BuildFileText([](const std::string&) {}), Saved);
}

size_t Count(const std::string& Text, const std::string& What) {
    size_t N = 0;
    // The search resumes one character past the last hit; from the same position it would find
    // that hit again and never end.
    for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
    return N;
}

// The reader gives a local to every earlier remote of its name. Each start reads the file and
// saves it again; the file must settle after the first save instead of growing on every start.
TEST(RoundTrip, LocalsOfSameNamedRemotesDoNotMultiply) {
    // In the first file port 1 joins only the first hub, and port 2 joins both. Writing each
    // remote's locals in full would turn two blocks into three on the first save and four on the
    // second. The second file adds a remote of another name and locals without a port.
    const std::string Files[] = {
        "[remote]\nname = hub\n[local]\nremote = hub\nport = 127.0.0.1:1\n"
        "[remote]\nname = hub\n[local]\nremote = hub\nport = 127.0.0.1:2\n",
        "[remote]\nname = hub\n[remote]\nname = other\n[local]\nremote = other\n"
        "[remote]\nname = hub\n[local]\nremote = hub\n[local]\nremote = other\n"
        "[remote]\nname = hub\n[local]\n# note\nremote = hub\nport = 127.0.0.1:3\n",
    };
    for (const auto& Original : Files) {
        std::string Text = Original;
        std::vector<std::string> Saves;
        for (int Start = 0; Start < 6; ++Start) {
            // Each start needs an empty model, since loading adds to what is there. Only Text
            // carries over from one round to the next.
            TConfig Config;
            Config.LoadFromText(Text);
            Text = Config.BuildFileText([](const std::string&) {});
            Saves.push_back(Text);
        }
        // A local with several owners must appear once, so the count after six saves is still that
        // of the original.
        EXPECT_EQ(Count(Saves.back(), "[local]"), Count(Original, "[local]")) << Saves.back();
        // A growing count is not the only fault to catch: any change of order or content after the
        // first save fails here.
        for (const auto& Save : Saves) EXPECT_EQ(Save, Saves.front());

        // Read back, each remote holds the same locals as after the first reading.
        TConfig First, Again;
        First.LoadFromText(Original);
        Again.LoadFromText(Saves.front());
        // ASSERT guards the loops below: with different counts the indexes could run past the end
        // of one model.
        ASSERT_EQ(Again.RemoteCount, First.RemoteCount);
        for (int32_t I = 0; I < First.RemoteCount; ++I) {
            ASSERT_EQ(Again.GetRemote(I).LocalCount, First.GetRemote(I).LocalCount);
            for (int32_t L = 0; L < First.GetRemote(I).LocalCount; ++L)
                EXPECT_EQ(Again.GetRemote(I).GetLocal(L).Port, First.GetRemote(I).GetLocal(L).Port);
        }
    }
}

TEST(Writer, SharedLocalIsWrittenOnceUnderItsLastRemote) {
    TConfig Config;
    // The two remotes differ only in speed_in, 7 and 8, which shows which of them the local ends
    // up under.
    Config.LoadFromText(
        "[remote]\nname = hub\nlogin = l\npasswd = p\nspeed_in = 7\nspeed_out = 1\n"
        "[remote]\nname = hub\nlogin = l\npasswd = p\nspeed_in = 8\nspeed_out = 1\n"
        "[local]\nremote = hub\nport = 127.0.0.1:3128\n");
    // The local has to stand after the second hub. Written after the first, it would be read
    // before the second exists and would join only one of them. The service_int line appears
    // although the input had none.
    EXPECT_EQ(Build(Config).Text,
              "[server]\r\n  traffic = 60\r\n\r\n"
              "[remote]\r\n  name = hub\r\n  login = l\r\n  passwd = p\r\n  speed_in = 7\r\n"
              "  speed_out = 1\r\n\r\n"
              "[remote]\r\n  name = hub\r\n  login = l\r\n  passwd = p\r\n  speed_in = 8\r\n"
              "  speed_out = 1\r\n\r\n"
              "[local]\r\n  remote = hub\r\n  port = 127.0.0.1:3128\r\n  service_int = 0\r\n\r\n");
}

}  // namespace
}  // namespace nuvaro
