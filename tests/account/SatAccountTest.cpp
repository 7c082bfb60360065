// Which satellite account a start uses: the [balance] section of the file read, or the one the
// program kept.
#include <gtest/gtest.h>

#include <string>

#include "account/SatAccount.h"

namespace nuvaro {
namespace {

const TSatAccount kKept{true, "PS", "bob", "kept-pw", true};

struct TStartCase {
    const char* Name;
    const char* Balance;  // the file's [balance] section and what follows it; none when null
    TSatAccount Kept;
    TSatAccount Used;
};

void PrintTo(const TStartCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TStartCase kStartCases[] = {
    {"FileWithNothingKept",
     "[balance]\nsat = SPS\nsatlogin = ann\nsatpass = pw\nsatsetspeed = 1\n",
     {},
     {true, "SPS", "ann", "pw", true}},
    {"FileOverKept",
     "[balance]\nsat = SPS\nsatlogin = ann\nsatpass = pw\n",
     kKept,
     {true, "SPS", "ann", "pw", false}},
    {"NoSectionTakesKept", nullptr, kKept, kKept},
    {"NoSectionNothingKept", nullptr, {}, {}},
    // A header alone, or one whose keys are none of the four, names no account.
    {"EmptySectionTakesKept", "[balance]\n\n# a comment\nwarn = 1\n", kKept, kKept},
    {"SectionAfterAnotherTakesKept", "[balance]\n[remote]\nname = r\n", kKept, kKept},
    // The user keeps the password out of the file, where it would stand in the clear.
    {"SameAccountWithoutPasswordTakesKeptOne",
     "[balance]\nsat = PS\nsatlogin = bob\n",
     kKept,
     {true, "PS", "bob", "kept-pw", false}},
    {"SameAccountWithEmptyPasswordTakesKeptOne",
     "[balance]\nsat = PS\nsatlogin = bob\nsatpass =\nsatsetspeed = 1\n", kKept, kKept},
    {"SameAccountWithItsOwnPassword",
     "[balance]\nsat = PS\nsatlogin = bob\nsatpass = new\n",
     kKept,
     {true, "PS", "bob", "new", false}},
    // The kept password is never sent to another account.
    {"OtherProviderWithoutPassword",
     "[balance]\nsat = SPS\nsatlogin = bob\n",
     kKept,
     {true, "SPS", "bob", "", false}},
    {"OtherLoginWithoutPassword",
     "[balance]\nsat = PS\nsatlogin = eve\n",
     kKept,
     {true, "PS", "eve", "", false}},
    {"NoProviderInTheFile", "[balance]\nsatlogin = bob\n", kKept, {false, "", "bob", "", false}},
    {"KeptWithoutProvider",
     "[balance]\nsatlogin = bob\n",
     {false, "", "bob", "kept-pw", false},
     {false, "", "bob", "", false}},
    {"ProviderKeyAlone", "[balance]\nsat\n", kKept, {true, "", "", "", false}},
    {"ProviderEmpty", "[balance]\nsat =\nsatlogin = bob\n", kKept, {true, "", "bob", "", false}},
};

class StartTable : public ::testing::TestWithParam<TStartCase> {};

TEST_P(StartTable, TheFilesSectionWinsOverTheKeptAccount) {
    const TStartCase& Case = GetParam();
    TConfig Read;
    Read.LoadFromText("[server]\nport = 2002\n" + std::string(Case.Balance ? Case.Balance : ""));
    const TSatAccount Used = AccountForStart(Read, Case.Kept);
    EXPECT_EQ(Used.Enabled, Case.Used.Enabled);
    EXPECT_EQ(Used.Provider, Case.Used.Provider);
    EXPECT_EQ(Used.Login, Case.Used.Login);
    EXPECT_EQ(Used.Pass, Case.Used.Pass);
    EXPECT_EQ(Used.SetSpeed, Case.Used.SetSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTable, ::testing::ValuesIn(kStartCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
