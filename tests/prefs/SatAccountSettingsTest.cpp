// The satellite provider's account in the program's settings file: kept across runs, its
// password in the protected form, the file the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "prefs/ProgramSettings.h"
#include "prefs/SatAccountKeeping.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

mode_t ModeOf(const std::string& Path) {
    struct stat Info {};
    EXPECT_EQ(stat(Path.c_str(), &Info), 0) << Path;
    return Info.st_mode & 07777;
}

// Stands for the system's protection: the kept text is the password reversed behind a mark, and
// a text without the mark (another user's, damaged) does not unprotect; Protect fails on asking.
class TFakeProtection : public IPasswordProtection {
public:
    explicit TFakeProtection(bool Fails = false) : ProtectFails(Fails) {}
    std::optional<std::string> Protect(const std::string& Plain) const override {
        if (ProtectFails) return std::nullopt;
        return "sealed:" + std::string(Plain.rbegin(), Plain.rend());
    }
    std::optional<std::string> Unprotect(const std::string& Kept) const override {
        if (!Kept.starts_with("sealed:")) return std::nullopt;
        return std::string(Kept.rbegin(), Kept.rend() - 7);
    }

private:
    bool ProtectFails;
};

std::unique_ptr<IPasswordProtection> Fake(bool Fails = false) {
    return std::make_unique<TFakeProtection>(Fails);
}

// What the reader of nuvaro.conf could hand over: Windows-1251 letters, '%', '=', ';' and '#'
// where a settings line would take them otherwise, a blank and a tab inside.
const TSatAccount kOdd{true, "RI904", ";\xC8\xE2\xE0\xED %41", "#p=w\td%", true};

TEST(SatAccountSettingsTest, TheAccountIsReadByTheNextRunAndThePasswordKeptProtected) {
    TTempDir Dir;
    const std::string Path = Dir.File("config/nuvaro/nuvaro-shell.conf");
    {
        TProgramSettings Settings(Q(Path), Fake());
        EXPECT_EQ(Settings.SatAccount(), TSatAccount{});
        Settings.SetSatAccount(kOdd);
    }
    EXPECT_EQ(ModeOf(Path), 0600u);
    const std::string Text = TTempDir::Read(Path);
    EXPECT_NE(Text.find("[balance]\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("satpass=sealed:%25d%09w=p#\n"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("p=w"), std::string::npos) << Text;
    EXPECT_EQ(TProgramSettings(Q(Path), Fake()).SatAccount(), kOdd);
}

// Where the system offers no protection of its own, the password stands in the file that only
// the user may read, as the service's stands in nuvaro.conf.
TEST(SatAccountSettingsTest, TheSystemsOwnKeepingReadsBack) {
    TTempDir Dir;
    const std::string Path = Dir.Write("nuvaro-shell.conf", "[program]\nlanguage=ru\n");
    chmod(Path.c_str(), 0644);
    TProgramSettings(Q(Path)).SetSatAccount(kOdd);
    EXPECT_EQ(ModeOf(Path), 0600u);
    const TProgramSettings Next(Q(Path));
    EXPECT_EQ(Next.SatAccount(), kOdd);
    EXPECT_EQ(Next.LanguageChoice(), ELanguageChoice::Russian);
}

// The account's keys are its own: the others of [balance] stay, and no account leaves none.
TEST(SatAccountSettingsTest, NoAccountRemovesItsKeysAndOnlyThem) {
    TTempDir Dir;
    const std::string Path =
        Dir.Write("nuvaro-shell.conf",
                  "[balance]\nwarnBelow=1.5\nsat=PS\nsatlogin=bob\nsatpass=sealed:wp\n"
                  "satsetspeed=1\nwarnTold=1\n");
    TProgramSettings Settings(Q(Path), Fake());
    EXPECT_EQ(Settings.SatAccount(), (TSatAccount{true, "PS", "bob", "pw", true}));
    Settings.SetSatAccount({});
    EXPECT_EQ(TTempDir::Read(Path), "[balance]\nwarnBelow=1.5\nwarnTold=1\n");
    EXPECT_EQ(TProgramSettings(Q(Path), Fake()).SatAccount(), TSatAccount{});
}

// A kept password that does not unprotect is no password: the rest of the account holds, the
// file is not written over, and a password typed again is kept.
TEST(SatAccountSettingsTest, APasswordThatDoesNotUnprotectIsNone) {
    TTempDir Dir;
    const std::string Before = "[balance]\nsat=PS\nsatlogin=bob\nsatpass=AQAAAtheirs\n";
    const std::string Path = Dir.Write("nuvaro-shell.conf", Before);
    TProgramSettings Settings(Q(Path), Fake());
    EXPECT_EQ(Settings.SatAccount(), (TSatAccount{true, "PS", "bob", "", false}));
    TConfig Config;
    UseKeptSatAccount(Config, Settings);
    EXPECT_TRUE(Config.SatEnabled);
    EXPECT_EQ(Config.SatPass, "");
    EXPECT_EQ(TTempDir::Read(Path), Before);

    Settings.SetSatAccount({true, "PS", "bob", "again", false});
    EXPECT_EQ(TProgramSettings(Q(Path), Fake()).SatAccount().Pass, "again");
}

// A password that the system does not protect is never kept in the clear instead: it holds for
// the run, and the user is told.
TEST(SatAccountSettingsTest, APasswordThatCannotBeProtectedIsToldAndNotWritten) {
    TTempDir Dir;
    const std::string Path = Dir.File("nuvaro-shell.conf");
    TProgramSettings Settings(Q(Path), Fake(/*Fails=*/true));
    std::vector<QString> Told;
    QObject::connect(&Settings, &TProgramSettings::WriteFailed,
                     [&Told](const QString& File, const QString& Reason) {
                         Told.push_back(File + " " + Reason);
                     });
    Settings.SetSatAccount({true, "PS", "bob", "pw", false});
    EXPECT_EQ(Settings.SatAccount().Pass, "pw");
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_NE(Told.front().indexOf("protect"), -1) << Told.front().toStdString();
    const std::string Text = TTempDir::Read(Path);
    EXPECT_NE(Text.find("satlogin=bob"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("satpass"), std::string::npos) << Text;
}

// At start-up the configuration's [balance] is kept, and a configuration without one gets the
// kept account; the file is written only when the kept account changes.
TEST(SatAccountSettingsTest, AStartKeepsTheFilesAccountOrTakesTheKeptOne) {
    TTempDir Dir;
    const std::string Path = Dir.File("nuvaro-shell.conf");
    {
        TProgramSettings Settings(Q(Path), Fake());
        TConfig Read;
        Read.LoadFromText("[balance]\nsat = SPS\nsatlogin = ann\nsatpass = pw\n");
        UseKeptSatAccount(Read, Settings);
        EXPECT_EQ(SatAccountOf(Read), (TSatAccount{true, "SPS", "ann", "pw", false}));
    }
    const std::string Kept = TTempDir::Read(Path);
    TProgramSettings Settings(Q(Path), Fake());
    TConfig Without;
    Without.LoadFromText("[server]\nport = 2002\n");
    UseKeptSatAccount(Without, Settings);
    EXPECT_EQ(SatAccountOf(Without), (TSatAccount{true, "SPS", "ann", "pw", false}));
    EXPECT_EQ(TTempDir::Read(Path), Kept);
}

}  // namespace
}  // namespace nuvaro::test
