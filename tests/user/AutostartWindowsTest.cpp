#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "user/Autostart.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr const wchar_t* kName = L"Nuvaro shell";
// Another program's values beside the shell's, which no case may change.
constexpr const wchar_t* kNeighbour = L"Neighbour";

struct TValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Bytes;
    bool operator==(const TValue&) const = default;
};

// The 64-bit view, where the 64-bit installer writes.
constexpr REGSAM kView = KEY_WOW64_64KEY;

std::optional<TValue> Read(HKEY Root, const wchar_t* Key, const wchar_t* Name) {
    TValue Value;
    DWORD Size = 0;
    if (RegGetValueW(Root, Key, Name, RRF_RT_ANY | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY,
                     &Value.Type, nullptr, &Size) != ERROR_SUCCESS)
        return std::nullopt;
    Value.Bytes.resize(Size);
    if (RegGetValueW(Root, Key, Name, RRF_RT_ANY | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY,
                     &Value.Type, Value.Bytes.data(), &Size) != ERROR_SUCCESS)
        return std::nullopt;
    Value.Bytes.resize(Size);
    return Value;
}

// Writes the value, or removes it for nullopt.
void Put(HKEY Root, const wchar_t* Key, const wchar_t* Name, const std::optional<TValue>& Value) {
    HKEY Opened = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(Root, Key, 0, nullptr, 0, KEY_SET_VALUE | kView, nullptr, &Opened, nullptr),
        ERROR_SUCCESS);
    if (Value) {
        EXPECT_EQ(RegSetValueExW(Opened, Name, 0, Value->Type, Value->Bytes.data(),
                                 static_cast<DWORD>(Value->Bytes.size())),
                  ERROR_SUCCESS);
    } else {
        RegDeleteValueW(Opened, Name);
    }
    RegCloseKey(Opened);
}

TValue Text(const std::wstring& Command, DWORD Type = REG_SZ) {
    const auto* Begin = reinterpret_cast<const BYTE*>(Command.c_str());
    return {Type, std::vector<BYTE>(Begin, Begin + (Command.size() + 1) * sizeof(wchar_t))};
}

// A startup switch as Windows keeps it: a state byte, three zero bytes and, where switched off,
// the FILETIME of that.
TValue Switch(BYTE State) {
    std::vector<BYTE> Bytes(12, 0);
    Bytes[0] = State;
    if (State % 2 == 1) {
        Bytes[8] = 0x01;
        Bytes[11] = 0x01;
    }
    return {REG_BINARY, Bytes};
}

std::wstring OwnProgram() {
    std::wstring Path(32768, L'\0');
    Path.resize(GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size())));
    return Path;
}

std::wstring Quoted(const std::wstring& Path) {
    return L"\"" + Path + L"\"";
}

// What a Run value names.
enum class ECommand {
    None,
    Own,           // this program, quoted, as the user's value is written
    OwnBySession,  // the same with the option of the session's start, as the installer writes it
    OwnUnquoted,   // this program unquoted, through a folder whose name has a space
    OwnCapitals,   // this program's path in capitals
    OwnExpanded,   // REG_EXPAND_SZ through an environment variable
    AnotherCopy,   // another nuvaro_shell.exe that exists
    RemovedCopy,   // one that no longer exists
};

enum class ESwitch {
    Unset,
    On,        // 02, as Startup apps writes it
    OnLater,   // 06, as it is also seen
    Off,       // 03 with the time
    OffLater,  // 07 with the time
};

// What the user's values are after the change.
enum class EUserRun { None, Own, Kept };
enum class EUserSwitch { None, Kept, Off };

struct TRunCase {
    const char* Name;
    ECommand Machine;
    ESwitch MachineSwitch;  // an administrator's, under HKLM
    ECommand User;
    ESwitch UserSwitch;
    bool Before;  // what the box shows
    bool On;
    EUserRun UserAfter;
    EUserSwitch SwitchAfter;
};

void PrintTo(const TRunCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The shell's values kept apart from another program's, with the values a case names.
template <class TCase>
class TRegistryTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override {
        Clear();
        fs::create_directories(Folder.Path / "copy");
        Folder.Write("copy/nuvaro_shell.exe", "MZ");
        SetEnvironmentVariableW(L"NUVARO_TEST_FOLDER",
                                fs::path(OwnProgram()).parent_path().wstring().c_str());
        Put(HKEY_CURRENT_USER, kRunKey, kNeighbour, Text(L"\"C:\\neighbour.exe\""));
        Put(HKEY_CURRENT_USER, kApprovedKey, kNeighbour, Switch(3));
        Put(HKEY_LOCAL_MACHINE, kRunKey, kNeighbour, Text(L"\"C:\\neighbour.exe\" --all"));
    }
    void TearDown() override {
        Clear();
        SetEnvironmentVariableW(L"NUVARO_TEST_FOLDER", nullptr);
    }

    // The private Wine prefix keeps no value of these names once the case is over.
    static void Clear() {
        for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (const wchar_t* Key : {kRunKey, kApprovedKey})
                for (const wchar_t* Name : {kName, kNeighbour}) Put(Root, Key, Name, std::nullopt);
    }

    std::optional<TValue> Command(ECommand What) const {
        std::wstring Capitals = OwnProgram();
        for (wchar_t& C : Capitals) C = static_cast<wchar_t>(std::towupper(C));
        switch (What) {
            case ECommand::None:
                return std::nullopt;
            case ECommand::Own:
                return Text(Quoted(OwnProgram()));
            case ECommand::OwnBySession:
                return Text(Quoted(OwnProgram()) + L" --session-start");
            case ECommand::OwnUnquoted:
                return Text(Linked + L" --tray");
            case ECommand::OwnCapitals:
                return Text(Quoted(Capitals));
            case ECommand::OwnExpanded:
                return Text(L"\"%NUVARO_TEST_FOLDER%\\" +
                                fs::path(OwnProgram()).filename().wstring() + L"\"",
                            REG_EXPAND_SZ);
            case ECommand::AnotherCopy:
                return Text(Quoted((Folder.Path / "copy" / "nuvaro_shell.exe").wstring()));
            case ECommand::RemovedCopy:
                return Text(Quoted((Folder.Path / "gone" / "nuvaro_shell.exe").wstring()));
        }
        return std::nullopt;
    }

    static std::optional<TValue> SwitchValue(ESwitch What) {
        switch (What) {
            case ESwitch::Unset:
                return std::nullopt;
            case ESwitch::On:
                return Switch(2);
            case ESwitch::OnLater:
                return Switch(6);
            case ESwitch::Off:
                return Switch(3);
            case ESwitch::OffLater:
                return Switch(7);
        }
        return std::nullopt;
    }

    test::TTempDir Folder;
    // A second name of this very program, in a folder whose name has a space, made by the
    // build beside it: a running program's hard link cannot be removed while it runs.
    const std::wstring Linked =
        (fs::path(OwnProgram()).parent_path() / "Nuvaro shell" / "nuvaro_shell.exe").wstring();
};

class AutostartWindowsTable : public TRegistryTest<TRunCase> {};

// The registry of the tests' own Wine prefix, HKLM written as the installer would; Windows'
// reading of it at login is StartsWithSession's.
TEST_P(AutostartWindowsTable, TheBoxShowsAndMakesWhatTheNextLoginDoes) {
    const TRunCase& Case = GetParam();
    const TEnvFn NoEnv = [](const char*) -> const char* { return nullptr; };
    Put(HKEY_LOCAL_MACHINE, kRunKey, kName, Command(Case.Machine));
    Put(HKEY_LOCAL_MACHINE, kApprovedKey, kName, SwitchValue(Case.MachineSwitch));
    Put(HKEY_CURRENT_USER, kRunKey, kName, Command(Case.User));
    Put(HKEY_CURRENT_USER, kApprovedKey, kName, SwitchValue(Case.UserSwitch));
    std::vector<std::optional<TValue>> Untouched;
    const auto EachUntouched = [](const auto& Each) {
        for (const wchar_t* Key : {kRunKey, kApprovedKey}) {
            Each(HKEY_LOCAL_MACHINE, Key, kName);
            Each(HKEY_LOCAL_MACHINE, Key, kNeighbour);
            Each(HKEY_CURRENT_USER, Key, kNeighbour);
        }
    };
    EachUntouched([&](HKEY Root, const wchar_t* Key, const wchar_t* Name) {
        Untouched.push_back(Read(Root, Key, Name));
    });
    const std::optional<TValue> UserBefore = Read(HKEY_CURRENT_USER, kRunKey, kName);
    const std::optional<TValue> SwitchBefore = Read(HKEY_CURRENT_USER, kApprovedKey, kName);

    EXPECT_EQ(StartsWithSession(NoEnv), Case.Before);
    SetStartWithSession(NoEnv, Case.On);

    EXPECT_EQ(StartsWithSession(NoEnv), Case.On);
    size_t Next = 0;
    EachUntouched([&](HKEY Root, const wchar_t* Key, const wchar_t* Name) {
        EXPECT_EQ(Read(Root, Key, Name), Untouched[Next++])
            << (Root == HKEY_LOCAL_MACHINE ? "HKLM " : "HKCU ") << fs::path(Key).string() << " "
            << fs::path(Name).string();
    });
    const std::optional<TValue> UserAfter = Read(HKEY_CURRENT_USER, kRunKey, kName);
    switch (Case.UserAfter) {
        case EUserRun::None:
            EXPECT_FALSE(UserAfter);
            break;
        case EUserRun::Own:
            EXPECT_EQ(UserAfter, Text(Quoted(OwnProgram())));
            break;
        case EUserRun::Kept:
            EXPECT_EQ(UserAfter, UserBefore);
            break;
    }
    const std::optional<TValue> SwitchAfter = Read(HKEY_CURRENT_USER, kApprovedKey, kName);
    switch (Case.SwitchAfter) {
        case EUserSwitch::None:
            EXPECT_FALSE(SwitchAfter);
            break;
        case EUserSwitch::Kept:
            EXPECT_EQ(SwitchAfter, SwitchBefore);
            break;
        case EUserSwitch::Off:
            ASSERT_TRUE(SwitchAfter);
            EXPECT_EQ(SwitchAfter->Type, static_cast<DWORD>(REG_BINARY));
            ASSERT_EQ(SwitchAfter->Bytes.size(), 12U);
            EXPECT_EQ(SwitchAfter->Bytes[0], 0x03);
            EXPECT_EQ(
                std::vector<BYTE>(SwitchAfter->Bytes.begin() + 1, SwitchAfter->Bytes.begin() + 4),
                std::vector<BYTE>(3, 0));
            // The time it was switched off.
            EXPECT_NE(std::vector<BYTE>(SwitchAfter->Bytes.begin() + 4, SwitchAfter->Bytes.end()),
                      std::vector<BYTE>(8, 0));
            break;
    }
}

using enum ECommand;
using enum ESwitch;

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartWindowsTable,
    ::testing::Values(
        // Installed, the installer's value starts it for every user; this user switches it off
        // as Startup apps does, without an administrator.
        TRunCase{"Installed", OwnBySession, Unset, None, Unset, true, false, EUserRun::None,
                 EUserSwitch::Off},
        TRunCase{"InstalledSwitchedOffByTheUser", Own, Unset, None, Off, false, true,
                 EUserRun::None, EUserSwitch::None},
        TRunCase{"InstalledSwitchedOnInStartupApps", Own, Unset, None, On, true, false,
                 EUserRun::None, EUserSwitch::Off},
        // Already as asked: nothing is written, so it does not start twice.
        TRunCase{"InstalledTicked", Own, Unset, None, OnLater, true, true, EUserRun::None,
                 EUserSwitch::Kept},
        // Both values: unticked neither starts it, ticked only the installer's.
        TRunCase{"InstalledAndTheUsersOwn", Own, Unset, Own, Unset, true, false, EUserRun::None,
                 EUserSwitch::Off},
        TRunCase{"InstalledAndTheUsersOwnSwitchedOff", Own, Unset, Own, OffLater, false, true,
                 EUserRun::None, EUserSwitch::None},
        // An administrator switched the installer's off: the user's own value starts it, and
        // the user's switch no longer keeps that off.
        TRunCase{"InstalledSwitchedOffForEveryone", Own, Off, None, Off, false, true, EUserRun::Own,
                 EUserSwitch::None},
        // The program's file, however the value spells it.
        TRunCase{"InstalledByAnEarlierInstaller", Own, Unset, None, Unset, true, false,
                 EUserRun::None, EUserSwitch::Off},
        TRunCase{"InstalledUnquotedUnderAFolderWithASpace", OwnUnquoted, Unset, None, Unset, true,
                 false, EUserRun::None, EUserSwitch::Off},
        TRunCase{"InstalledInCapitals", OwnCapitals, Unset, None, Unset, true, false,
                 EUserRun::None, EUserSwitch::Off},
        TRunCase{"InstalledExpanded", OwnExpanded, Unset, None, Unset, true, false, EUserRun::None,
                 EUserSwitch::Off},
        // Another copy's value does not start this program: ticking writes the user's own
        // over one that names a removed copy.
        TRunCase{"AnotherCopyInstalledTheUsersOfARemovedCopy", AnotherCopy, Unset, RemovedCopy,
                 Unset, false, true, EUserRun::Own, EUserSwitch::None},
        TRunCase{"TheUsersOwnSwitchedOffInStartupApps", None, Unset, Own, Off, false, true,
                 EUserRun::Own, EUserSwitch::None},
        // Unticked already: another copy's value of the user's stays.
        TRunCase{"TheUsersOfAnotherCopy", None, Unset, AnotherCopy, Unset, false, false,
                 EUserRun::Kept, EUserSwitch::None}));

struct TSwitchCase {
    const char* Name;
    ESwitch User;
    ESwitch Machine;  // an administrator's
    bool Off;         // a start by the session ends at once
};

void PrintTo(const TSwitchCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class SessionStartTable : public TRegistryTest<TSwitchCase> {};

// The installer's value started the shell: it goes on only where the box would show it ticked.
// The other program's switches, off in both places, count for nothing.
TEST_P(SessionStartTable, AStartByTheSessionEndsWhereTheUserSwitchedItOff) {
    const TSwitchCase& Case = GetParam();
    const TEnvFn NoEnv = [](const char*) -> const char* { return nullptr; };
    Put(HKEY_LOCAL_MACHINE, kRunKey, kName, Command(OwnBySession));
    Put(HKEY_LOCAL_MACHINE, kApprovedKey, kNeighbour, Switch(3));
    Put(HKEY_CURRENT_USER, kApprovedKey, kName, SwitchValue(Case.User));
    Put(HKEY_LOCAL_MACHINE, kApprovedKey, kName, SwitchValue(Case.Machine));
    EXPECT_EQ(SessionStartSwitchedOff(NoEnv), Case.Off);
    EXPECT_EQ(StartsWithSession(NoEnv), !Case.Off);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionStartTable,
    ::testing::Values(TSwitchCase{"NoSwitch", Unset, Unset, false},
                      TSwitchCase{"OnInStartupApps", On, Unset, false},
                      TSwitchCase{"OnLater", OnLater, Unset, false},
                      TSwitchCase{"OffByTheUser", Off, Unset, true},
                      TSwitchCase{"OffLaterByTheUser", OffLater, Unset, true},
                      TSwitchCase{"OffForEveryone", Unset, Off, true},
                      TSwitchCase{"OnForTheUserOffForEveryone", On, OffLater, true},
                      TSwitchCase{"OffForTheUserOnForEveryone", Off, On, true}));

}  // namespace
}  // namespace nuvaro
