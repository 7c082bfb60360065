/*
 * Feeds small config texts through LoadFromFile and checks the TConfig they produce. Reader cases
 * load cleanly by way of Load and then run their own Check on the model; ReaderError cases expect
 * an EConvertError and check both its message and what the model holds at that moment. Together
 * the tables fix the line syntax, the rules for repeated keys and sections, and how a local is
 * attached to remotes. The last test loads one file twice into the same model.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/Errors.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

using Strings = std::vector<std::string>;

// Returns the model by value; the folder object ends with this call, so the checks see only what
// was read into memory. EXPECT is used because ASSERT needs a function that returns void.
TConfig Load(const std::string& Bytes) {
    test::TTempDir Dir;
    TConfig Config;
    EXPECT_TRUE(Config.LoadFromFile(Dir.Write("nuvaro.conf", Bytes)));
    return Config;
}

struct ReadCase {
    const char* Name;
    // A std::string and not a char pointer, because one case holds a NUL byte inside its text.
    std::string File;
    std::function<void(const TConfig&)> Check;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class Reader : public testing::TestWithParam<ReadCase> {};

TEST_P(Reader, FillsTheModel) {
    // The loaded model is a temporary that lives until Check returns, so references taken from it
    // inside the lambda stay valid.
    GetParam().Check(Load(GetParam().File));
}

// For cases with a single remote. The reference points into C and must not outlive it. A wrong
// count is recorded as a failure but does not stop the check.
const TRemoteParams& Only(const TConfig& C) {
    EXPECT_EQ(C.RemoteCount, 1);
    return C.GetRemote(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reader,
    testing::Values(
        ReadCase{"EmptyFile", "",
                 [](const TConfig& C) {
                     EXPECT_EQ(C.RemoteCount, 0);
                     // False means that no comment list was ever set. This differs from a list
                     // that is set but empty, which ServerHeaderOnLastLineGivesEmptyComments
                     // expects.
                     EXPECT_FALSE(C.Server.Comments);
                 }},
        ReadCase{"NoHeader", "port = 1\n# note\n",
                 [](const TConfig& C) {
                     // Keys and comments ahead of the first header belong to no section and are
                     // dropped without an error.
                     EXPECT_EQ(C.Server.PortCount, 0);
                     EXPECT_FALSE(C.Server.Comments);
                 }},
        ReadCase{"KeySpacingAndTabs", "[server]\nport = 2002\nport=2003\n\tport\t=\t2004\t\n",
                 [](const TConfig& C) {
                     // Each port line adds an entry instead of replacing the last, so three
                     // spellings of the key give 2002, 2003 and 2004. Tabs around the key and
                     // value are stripped like spaces.
                     ASSERT_EQ(C.Server.PortCount, 3);
                     EXPECT_EQ(C.Server.Ports[0], 2002);
                     EXPECT_EQ(C.Server.Ports[2], 2004);
                 }},
        ReadCase{"KeysAreCaseSensitive", "[server]\nPort = 2002\n",
                 [](const TConfig& C) { EXPECT_EQ(C.Server.PortCount, 0); }},
        ReadCase{"TextKeepsHashAndEquals",
                 "[server]\nlog = client.log # main\n[remote]\npasswd = a=b=c\n",
                 [](const TConfig& C) {
                     // A hash starts a comment only at the beginning of a line; inside a text
                     // value it is kept. The value is cut at the first equals sign, so a=b=c
                     // survives whole.
                     EXPECT_EQ(C.Server.Log, "client.log # main");
                     EXPECT_EQ(Only(C).Passwd, "a=b=c");
                 }},
        ReadCase{"Ranges",
                 "[remote]\nspeed_in = 10000:50000\nspeed_out = 7000\n[remote]\nspeed_in = "
                 "50000:\nspeed_out = 1:2\nspeed_out = 9\n",
                 [](const TConfig& C) {
                     // A pair sets minimum and maximum; a lone number sets the maximum only, so
                     // 7000 leaves SpeedOutMin at 0.
                     EXPECT_EQ(C.GetRemote(0).SpeedInMin, 10000);
                     EXPECT_EQ(C.GetRemote(0).SpeedInMax, 50000);
                     EXPECT_EQ(C.GetRemote(0).SpeedOutMin, 0);
                     EXPECT_EQ(C.GetRemote(0).SpeedOutMax, 7000);
                     // With nothing after the colon, 50000: counts as a lone number and goes to
                     // the maximum, not the minimum.
                     EXPECT_EQ(C.GetRemote(1).SpeedInMin, 0);
                     EXPECT_EQ(C.GetRemote(1).SpeedInMax, 50000);
                     // A single value leaves the earlier minimum as it was.
                     EXPECT_EQ(C.GetRemote(1).SpeedOutMin, 1);
                     EXPECT_EQ(C.GetRemote(1).SpeedOutMax, 9);
                 }},
        ReadCase{"HostPortSpacing",
                 "[remote]\nserver = host :1025\n[remote]\nserver = host: 1025\n",
                 [](const TConfig& C) {
                     // The value is cut at the colon and the host is not trimmed, so its trailing
                     // space stays. In the second remote the space falls before the number, where
                     // the integer rule skips it.
                     EXPECT_EQ(C.GetRemote(0).ServerHost, "host ");
                     EXPECT_EQ(C.GetRemote(0).ServerPort, 1025);
                     EXPECT_EQ(C.GetRemote(1).ServerHost, "host");
                     EXPECT_EQ(C.GetRemote(1).ServerPort, 1025);
                 }},
        ReadCase{"TwoServerSectionsKeepPortsAndLastComments",
                 "[server]\nport = 1\n# first\n[server]\nport = 2\n# second\n",
                 [](const TConfig& C) {
                     // A second [server] section continues the port list but replaces the
                     // comments: ports 1 and 2 are both there, while the first comment is gone.
                     EXPECT_EQ(C.Server.PortCount, 2);
                     EXPECT_EQ(C.Server.Ports[1], 2);
                     EXPECT_EQ(C.Server.Comments, Strings{"# second"});
                 }},
        ReadCase{"ElevenPortsKeepTheFirstTen",
                 "[server]\nport=1\nport=2\nport=3\nport=4\nport=5\nport=6\nport=7\nport=8\n"
                 "port=9\nport=10\nport=11\nlog = after\n",
                 [](const TConfig& C) {
                     // The eleventh port is dropped silently. Reading goes on, as the log line
                     // after it shows.
                     EXPECT_EQ(C.Server.PortCount, 10);
                     EXPECT_EQ(C.Server.Ports[9], 10);
                     EXPECT_EQ(C.Server.Log, "after");
                 }},
        ReadCase{"LocalBeforeItsRemoteIsDropped",
                 "[local]\nremote = hub\nport = 127.0.0.1:3128\n[remote]\nname = hub\n",
                 [](const TConfig& C) { EXPECT_EQ(Only(C).LocalCount, 0); }},
        ReadCase{"LocalJoinsEveryRemoteOfItsNameAndIsShared",
                 "[remote]\nname = hub\n[remote]\nname = other\n[remote]\nname = hub\n"
                 "[local]\n# local note\nremote = hub\nport = 127.0.0.1:3128\nservice_int = 0\n",
                 [](const TConfig& C) {
                     // A local joins the remotes of its name that were read before it, here the
                     // first and third. In LocalBeforeItsRemoteIsDropped the remote comes later,
                     // so the local is lost.
                     EXPECT_EQ(C.GetRemote(0).LocalCount, 1);
                     EXPECT_EQ(C.GetRemote(1).LocalCount, 0);
                     ASSERT_EQ(C.GetRemote(2).LocalCount, 1);
                     // Equal addresses prove that both remotes hold one object, not two copies.
                     // The writer depends on this to write the local once.
                     EXPECT_EQ(&C.GetRemote(0).GetLocal(0), &C.GetRemote(2).GetLocal(0));
                     EXPECT_EQ(C.GetRemote(0).GetLocal(0).Port, 3128);
                     EXPECT_EQ(C.GetRemote(0).GetLocal(0).Comments, Strings{"# local note"});
                 }},
        ReadCase{"EmptyRemoteValueJoinsNamelessRemotes",
                 "[remote]\n[remote]\nname = x\n[local]\nremote =\nservice_ext = h:80\n",
                 [](const TConfig& C) {
                     // An empty name is matched like any other: the first remote has no name and
                     // gets the local, while x does not.
                     ASSERT_EQ(C.GetRemote(0).LocalCount, 1);
                     EXPECT_TRUE(C.GetRemote(0).GetLocal(0).IsExternal);
                     EXPECT_EQ(C.GetRemote(1).LocalCount, 0);
                 }},
        ReadCase{"LastServiceKeyDecides",
                 "[remote]\nname = a\n[local]\nremote = a\nservice_ext = h:80\nservice_int = 2\n",
                 [](const TConfig& C) {
                     const auto& L = Only(C).GetLocal(0);
                     // service_int comes last and turns IsExternal off, yet the host read from
                     // service_ext stays in ExtHost. In the reverse order the local would be
                     // external.
                     EXPECT_FALSE(L.IsExternal);
                     EXPECT_EQ(L.ServiceInt, 2);
                     EXPECT_EQ(L.ExtHost, "h");
                 }},
        ReadCase{"OtherHeadersAreIgnoredSections",
                 "[Server]\nport = 1\n[ server ]\nport = 2\n[server] x\nport = 3\n",
                 [](const TConfig& C) { EXPECT_EQ(C.Server.PortCount, 0); }},
        ReadCase{"CommentsBeforeFirstHeaderAreDropped", "# top\n[server]\n# kept",
                 [](const TConfig& C) { EXPECT_EQ(C.Server.Comments, Strings{"# kept"}); }},
        ReadCase{"HeaderOnLastLine", "[remote]\nname = a\n[server]\n# s\n[remote]",
                 [](const TConfig& C) {
                     // A header without a line break or any keys still creates its remote, with an
                     // empty name. The comments of the [server] section before it are kept.
                     EXPECT_EQ(C.RemoteCount, 2);
                     EXPECT_EQ(C.GetRemote(1).Name, "");
                     EXPECT_EQ(C.Server.Comments, Strings{"# s"});
                 }},
        ReadCase{"ServerHeaderOnLastLineGivesEmptyComments", "[server]\n# a\n[server]",
                 [](const TConfig& C) { EXPECT_EQ(C.Server.Comments, Strings{}); }},
        ReadCase{"Balance",
                 "[balance]\nsat = PS\nsatlogin = me\nsatpass = p:w\nsatsetspeed = 1\n# gone\n",
                 [](const TConfig& C) {
                     // The sat key alone switches SatEnabled on; its value goes to SatProvider. A
                     // colon has no meaning in satpass, so p:w stays whole.
                     EXPECT_TRUE(C.SatEnabled);
                     EXPECT_EQ(C.SatProvider, "PS");
                     EXPECT_EQ(C.SatLogin, "me");
                     EXPECT_EQ(C.SatPass, "p:w");
                     EXPECT_TRUE(C.SatSetSpeed);
                 }},
        ReadCase{"SatSetSpeedOnlyForExactOne", "[balance]\nsatsetspeed = 1\nsatsetspeed = 01\n",
                 [](const TConfig& C) { EXPECT_FALSE(C.SatSetSpeed); }},
        ReadCase{"SatAloneEnablesWithEmptyProvider", "[balance]\nsat\n",
                 [](const TConfig& C) {
                     // A line without an equals sign is a key with an empty value, and for sat the
                     // key is enough.
                     EXPECT_TRUE(C.SatEnabled);
                     EXPECT_EQ(C.SatProvider, "");
                 }},
        ReadCase{"LineBreaksOfEveryKind",
                 "[remote]\r\nname = a\rlogin = b\n\n\rpasswd = c\r\n# end",
                 [](const TConfig& C) {
                     // CRLF, a lone CR and a lone LF each end a line, and the empty lines between
                     // them are skipped. The last line needs no break, so the comment is still
                     // kept.
                     EXPECT_EQ(Only(C).Name, "a");
                     EXPECT_EQ(Only(C).Login, "b");
                     EXPECT_EQ(Only(C).Passwd, "c");
                     EXPECT_EQ(Only(C).Comments, Strings{"# end"});
                 }},
        ReadCase{"NothingAfterNul", std::string("[remote]\nname = a\0b\nlogin = x\n", 29),
                 [](const TConfig& C) {
                     EXPECT_EQ(Only(C).Name, "a");
                     EXPECT_EQ(Only(C).Login, "");
                 }},
        ReadCase{"BytesAreNotConverted", "[remote]\nlogin = \xCF\xF0\xE8\n",
                 [](const TConfig& C) { EXPECT_EQ(Only(C).Login, "\xCF\xF0\xE8"); }},
        ReadCase{"ByteOrderMarkAtTheStartIsSkipped",
                 "\xEF\xBB\xBF[server]\nport = 2002\n[remote]\nlogin = \xCF\xF0\xE8\n",
                 [](const TConfig& C) {
                     // If the mark were left in place, the first line would not be exactly
                     // [server] and the port would be lost. The mark does not turn on any
                     // conversion: the login bytes further down stay as they are.
                     ASSERT_EQ(C.Server.PortCount, 1);
                     EXPECT_EQ(C.Server.Ports[0], 2002);
                     EXPECT_EQ(Only(C).Login, "\xCF\xF0\xE8");
                 }},
        ReadCase{"ByteOrderMarkElsewhereIsText",
                 "\xEF\xBB\xBF\xEF\xBB\xBF[server]\nport = 1\n[remote]\n\xEF\xBB\xBFlogin = x\n",
                 [](const TConfig& C) {
                     // Only the first mark is skipped: the second keeps the header unknown.
                     EXPECT_EQ(C.Server.PortCount, 0);
                     // Here the mark sits in front of a key, which then no longer equals login and
                     // is ignored.
                     EXPECT_EQ(Only(C).Login, "");
                 }}),
    [](const testing::TestParamInfo<ReadCase>& Info) { return Info.param.Name; });

struct ErrorCase {
    const char* Name;
    std::string File;
    std::string Message;
    // Runs on the model as the exception left it.
    std::function<void(const TConfig&)> Check;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ReaderError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderError, StopsAtTheLineAndKeepsWhatCameBefore) {
    test::TTempDir Dir;
    // Declared outside the try block so that the partly filled model outlives the exception.
    TConfig Config;
    try {
        Config.LoadFromFile(Dir.Write("nuvaro.conf", GetParam().File));
        // FAIL returns from the test, so Check does not run when no exception came.
        FAIL() << "no error";
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.what(), GetParam().Message);
    }
    GetParam().Check(Config);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderError,
    testing::Values(
        ErrorCase{"CommentAfterNumber", "[server]\nport = 1\nport = 2002 # main\nport = 3\n",
                  "'2002 # main' is not a valid integer value",
                  [](const TConfig& C) { EXPECT_EQ(C.Server.PortCount, 1); }},
        ErrorCase{"SpaceBeforeColonInRange", "[remote]\nname = a\nspeed_in = 100 : 200\n",
                  "'100 ' is not a valid integer value",
                  [](const TConfig& C) { EXPECT_EQ(C.RemoteCount, 0); }},
        ErrorCase{"ServerWithoutColon", "[remote]\nname = a\n[remote]\nname = b\nserver = host\n",
                  "'' is not a valid integer value",
                  [](const TConfig& C) {
                      // A remote enters the model only when its section ends. The second header
                      // completed a, while b was still being read when its server line failed. In
                      // SpaceBeforeColonInRange the only remote is unfinished too, so the count
                      // there is 0.
                      ASSERT_EQ(C.RemoteCount, 1);
                      EXPECT_EQ(C.GetRemote(0).Name, "a");
                  }},
        ErrorCase{"OutOfRange", "[server]\ndebug = 4294967296\n",
                  "'4294967296' is not a valid integer value", [](const TConfig&) {}}),
    [](const testing::TestParamInfo<ErrorCase>& Info) { return Info.param.Name; });

TEST(ReaderOpen, LoadingAddsToWhatTheConfigHolds) {
    test::TTempDir Dir;
    TConfig Config;
    const auto File = Dir.Write("a.conf", "[server]\nport = 1\n[remote]\nname = a\n");
    Config.LoadFromFile(File);
    // Loading does not clear the model first: the port is added again and a second remote named a
    // appears beside the first. A caller who wants a fresh state needs a new TConfig.
    Config.LoadFromFile(File);
    EXPECT_EQ(Config.Server.PortCount, 2);
    EXPECT_EQ(Config.RemoteCount, 2);
}

}  // namespace
}  // namespace nuvaro
