#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

const TEnv kFastTicks = {{"NUVARO_STATS_INTERVAL_MS", "200"}};

// Raw is the sum of both raw fields of the accounting lines, and Economy is the whole caption, not
// just its number.
bool ShowsTotals(const TStatus& S, long long In, long long Out, long long Raw,
                 const std::string& Economy) {
    return S.Caption("CompressedIn1") == "Compressed In: " + std::to_string(In) &&
           S.Caption("CompressedOut1") == "Compressed Out: " + std::to_string(Out) &&
           S.Caption("Uncompressed1") == "Uncompressed: " + std::to_string(Raw) &&
           S.Caption("Economy1") == Economy;
}

TEST_F(TTrayTest, AppendedAccountingLinesGiveTheFourCaptions) {
    // The daemon logs elsewhere: ./client.log holds only what the test appends.
    TConfigOptions Options;
    Options.Log = "daemon.log";
    StartShell(ConfigText(Options, ProxyPort), /*CreateClientLog=*/true, kFastTicks);
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();
    EXPECT_TRUE(ShowsTotals(Status, 0, 0, 0, "Economy")) << Status.Raw;

    const std::string Log = Shell->PathOf("client.log");
    const std::string Today = LogDate(0);
    // Only the first line counts: the second has another date, the third is not an ACCT line and
    // the last is unfinished. Raw is 3000 + 1500 = 4500, and 1 - (2048 + 1024) / 4500 gives
    // 31.73%.
    AppendFile(Log, "[" + Today + " 21:15:07] ACCT: a:b:2048:1024:3000:1500\r\n" + "[" +
                        LogDate(-1) + " 23:59:59] ACCT: a:b:1:1:1:1\n" + "[" + Today +
                        " 21:15:08] INFO: connection from a:b:9:9:9:9\n" +
                        // The daemon is still writing this one: held until its line feed.
                        "[" + Today + " 21:15:09] ACCT: a:b:10:20:");
    // The result of the wait is not needed, because the check below fails on a timeout too and
    // prints the status.
    Shell->WaitStatus(
        [](const TStatus& S) { return S.Caption("CompressedIn1") != "Compressed In: 0"; }, Status);
    EXPECT_TRUE(ShowsTotals(Status, 2048, 1024, 4500, "Economy: 31.73%")) << Status.Raw;

    // Completes the held line as 10:20:30:40, so In grows by 10, Out by 20 and Raw by 70; 1 - 3102
    // / 4570 gives 32.12%.
    AppendFile(Log, "30:40\n");
    Shell->WaitStatus(
        [](const TStatus& S) { return S.Caption("CompressedIn1") != "Compressed In: 2048"; },
        Status);
    EXPECT_TRUE(ShowsTotals(Status, 2058, 1044, 4570, "Economy: 32.12%")) << Status.Raw;
}

// The totals of the accounting lines of Text from byte Start on, as the shell adds them.
struct TTotals {
    long long In = 0, Out = 0, RawA = 0, RawB = 0;
    int Lines = 0;
};

TTotals SumFrom(const std::string& Text, size_t Start, const std::string& Today) {
    TTotals T;
    std::istringstream In(Text.substr(Start));
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.find("ACCT:") == std::string::npos) continue;
        // Position 1 skips the opening bracket; it exists because the line is known to contain
        // "ACCT:".
        if (Line.compare(1, Today.size(), Today) != 0) continue;
        // [dd/mm/yy hh:mm:ss] ACCT: login:host:compIn:compOut:rawIn:rawOut
        std::istringstream Body(Line.substr(Line.find(']') + 1));
        std::string Field;
        std::vector<long long> Numbers;
        // The timestamp was cut off because its colons would shift the count. In " ACCT:
        // a:b:10:20:30:40" fields 0 to 2 are the tag, login and host, and 3 to 6 the numbers. A
        // line cut off after "10:20:" yields two numbers and is skipped.
        for (int I = 0; std::getline(Body, Field, ':'); ++I)
            if (I >= 3 && I <= 6) Numbers.push_back(std::atoll(Field.c_str()));
        if (Numbers.size() != 4) continue;
        T.In += Numbers[0];
        T.Out += Numbers[1];
        T.RawA += Numbers[2];
        T.RawB += Numbers[3];
        ++T.Lines;
    }
    return T;
}

// Returns 0 and the offset after each line feed that lies before Limit: "ab\ncd\n" with Limit 3
// gives 0 and 3.
std::vector<size_t> LineStarts(const std::string& Text, size_t Limit) {
    std::vector<size_t> Starts{0};
    for (size_t I = 0; I < Text.size() && I < Limit; ++I)
        if (Text[I] == '\n') Starts.push_back(I + 1);
    return Starts;
}

TEST_F(TTrayTest, TrafficThroughTheDaemonIsCounted) {
    StartShell(ConfigText(TConfigOptions{}, ProxyPort), /*CreateClientLog=*/true, kFastTicks);
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    const std::string Log = Shell->PathOf("client.log");
    // The shell has opened the log by now, at a line boundary no later than this.
    const size_t OpenedBefore = ReadFile(Log).size();

    constexpr int kRequests = 5;
    for (int I = 0; I < kRequests; ++I)
        ASSERT_TRUE(
            Sites->FetchThroughProxy(ProxyPort, "/bal.php?login=x&md=y&rand=" + std::to_string(I)));
    const std::string Today = LogDate(0);
    // Each request uses its own connection, and the comparison starts once the log holds at least
    // as many accounting lines as requests.
    ASSERT_TRUE(WaitUntil(
        [&] { return SumFrom(ReadFile(Log), OpenedBefore, Today).Lines >= kRequests; }, 30s))
        << ReadFile(Log);

    // The captions settle on the totals of what the log gained after the shell opened it.
    std::string Text;
    TStatus Status;
    const bool Settled = Shell->WaitStatus(
        [&](const TStatus& S) {
            Text = ReadFile(Log);
            // The exact offset at which the shell opened the log is unknown, so every possible
            // line start is tried until the totals agree. If the log is already ahead of the
            // captions, none match and the next poll tries again.
            for (size_t Start : LineStarts(Text, OpenedBefore)) {
                TTotals T = SumFrom(Text, Start, Today);
                const long long Raw = T.RawA + T.RawB;
                // Passing the caption itself makes the economy comparison always true, leaving the
                // three totals to decide. Skipping a zero Raw also avoids a division by zero
                // below.
                if (Raw == 0 || !ShowsTotals(S, T.In, T.Out, Raw, S.Caption("Economy1"))) continue;
                const std::string Economy = S.Caption("Economy1");
                const double Expected = (1.0 - static_cast<double>(T.In + T.Out) / Raw) * 100.0;
                if (Economy.rfind("Economy: ", 0) != 0 || Economy.back() != '%') return false;
                // Offset 9 is the length of "Economy: ". Two decimals can be off by 0.005 from
                // rounding; the extra 0.0001 absorbs floating-point error.
                return std::fabs(std::atof(Economy.c_str() + 9) - Expected) <= 0.0051;
            }
            return false;
        },
        Status);
    EXPECT_TRUE(Settled) << Status.Raw << "\nlog:\n" << Text;
}

// Makes the C library's locale Name ("ru_RU.UTF-8") from Debian's locale sources in Folder,
// which LOCPATH names to the shell: a fresh machine has no locale but C, and the system's stay
// as they are. Returns the locale's decimal point as the C library reads it there.
std::string MakeLocale(const std::string& Folder, const std::string& Name) {
    std::filesystem::create_directories(Folder);
    const size_t Dot = Name.find('.');
    const TRunResult Made = RunCommand({{"/usr/bin/localedef", "-i", Name.substr(0, Dot), "-f",
                                         Name.substr(Dot + 1), Folder + "/" + Name},
                                        {},
                                        {},
                                        {},
                                        {}},
                                       120s);
    EXPECT_EQ(Made.ExitCode, 0) << "localedef could not make " << Name
                                << " (scripts/install-deps installs Debian's locales): "
                                << Made.Err;
    const TRunResult Read = RunCommand({{"/usr/bin/locale", "-k", "decimal_point"},
                                        {{"LC_ALL", Name}, {"LOCPATH", Folder}},
                                        {},
                                        {},
                                        {}},
                                       60s);
    return Read.Out;
}

struct TLocaleCase {
    const char* Lang;
    const char* Balance;
    const char* CompressedIn;
    const char* CompressedOut;
    const char* Uncompressed;
    const char* Economy;
    friend void PrintTo(const TLocaleCase& Case, std::ostream* Out) { *Out << Case.Lang; }
};

class TLocaleTrayTest : public TTrayTest, public ::testing::WithParamInterface<TLocaleCase> {};

// The shell in a locale whose decimal separator is a comma, the C library's locale among its
// own: each figure carries that separator once, its digits those of the C locale.
TEST_P(TLocaleTrayTest, TheCaptionsFiguresCarryTheLocalesSeparator) {
    const TLocaleCase& Case = GetParam();
    const std::string Locales = RunDir() + "/locales";
    ASSERT_EQ(MakeLocale(Locales, Case.Lang), "decimal_point=\",\"\n");
    TConfigOptions Options;
    Options.Log = "daemon.log";
    TEnv Env = kFastTicks;
    Env.insert({{"LANG", Case.Lang},
                {"LC_ALL", ""},
                {"LC_NUMERIC", ""},
                {"LC_MESSAGES", ""},
                {"LANGUAGE", ""},
                {"LOCPATH", Locales},
                {"XDG_CONFIG_HOME", RunDir() + "/config"}});
    StartShell(ConfigText(Options, ProxyPort), /*CreateClientLog=*/true, Env);
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    // 1000 compressed bytes of 3528: 71.655... per cent.
    AppendFile(Shell->PathOf("client.log"),
               "[" + LogDate(0) + " 21:15:07] ACCT: a:b:600:400:3000:528\n");
    TStatus Status;
    // The balance's answer and the log's reading come in either order.
    Shell->WaitStatus(
        [&](const TStatus& S) {
            return S.Caption("Uncompressed1") == Case.Uncompressed &&
                   S.Caption("Balance0001") == Case.Balance;
        },
        Status);
    EXPECT_EQ(Status.Caption("Balance0001"), Case.Balance) << Status.Raw;
    EXPECT_EQ(Status.Caption("CompressedIn1"), Case.CompressedIn);
    EXPECT_EQ(Status.Caption("CompressedOut1"), Case.CompressedOut);
    EXPECT_EQ(Status.Caption("Uncompressed1"), Case.Uncompressed);
    EXPECT_EQ(Status.Caption("Economy1"), Case.Economy);
}

INSTANTIATE_TEST_SUITE_P(
    CommaLocales, TLocaleTrayTest,
    ::testing::Values(TLocaleCase{"ru_RU.UTF-8", "Баланс: 2,4691", "Сжато входящих: 600",
                                  "Сжато исходящих: 400", "Без сжатия: 3528", "Экономия: 71,66%"},
                      TLocaleCase{"de_DE.UTF-8", "Balance: 2,4691", "Compressed In: 600",
                                  "Compressed Out: 400", "Uncompressed: 3528", "Economy: 71,66%"}),
    [](const ::testing::TestParamInfo<TLocaleCase>& Info) {
        const std::string Name = Info.param.Lang;
        return Name.substr(0, Name.find('.'));
    });

}  // namespace
}  // namespace nuvaro
