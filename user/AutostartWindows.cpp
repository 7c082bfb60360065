#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "user/Autostart.h"

namespace nuvaro {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Windows' own switch of each Run value of that name, the one "Startup apps" and Task Manager
// turn: a REG_BINARY whose first byte is odd where it is off (03, then the FILETIME of that),
// even where on (02, 06).
constexpr const wchar_t* kSwitchKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr const wchar_t* kValueName = L"Nuvaro shell";
// The 64-bit view, where the 64-bit installer writes.
constexpr DWORD kView = RRF_SUBKEY_WOW6464KEY;

std::wstring OwnProgram() {
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length =
            GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length == 0) throw std::runtime_error("cannot find the program's own path");
        if (Length < Path.size()) {
            Path.resize(Length);
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
}

// A value's bytes; nullopt where there is none of that type. RRF_RT_REG_SZ takes REG_EXPAND_SZ
// too and expands it, as Windows does before it runs the command.
std::optional<std::vector<BYTE>> ReadValue(HKEY Root, const wchar_t* Key, DWORD Type) {
    std::vector<BYTE> Bytes(512);
    for (;;) {
        DWORD Size = static_cast<DWORD>(Bytes.size());
        const LSTATUS Status =
            RegGetValueW(Root, Key, kValueName, Type | kView, nullptr, Bytes.data(), &Size);
        if (Status == ERROR_MORE_DATA) {
            Bytes.resize(std::max<size_t>(Size, Bytes.size() * 2));
            continue;
        }
        if (Status != ERROR_SUCCESS) return std::nullopt;
        Bytes.resize(Size);
        return Bytes;
    }
}

std::optional<std::wstring> ReadCommand(HKEY Root) {
    const std::optional<std::vector<BYTE>> Bytes = ReadValue(Root, kRunKey, RRF_RT_REG_SZ);
    if (!Bytes) return std::nullopt;
    std::wstring Command(Bytes->size() / sizeof(wchar_t), L'\0');
    std::memcpy(Command.data(), Bytes->data(), Command.size() * sizeof(wchar_t));
    Command.resize(std::min(Command.find(L'\0'), Command.size()));
    return Command;
}

bool SwitchedOff(HKEY Root) {
    const std::optional<std::vector<BYTE>> Bytes = ReadValue(Root, kSwitchKey, RRF_RT_REG_BINARY);
    return Bytes && !Bytes->empty() && (*Bytes)[0] % 2 == 1;
}

// A file by what it is, not how a path spells it: capitals, short names and hard links name
// the same file.
struct TFileId {
    DWORD Volume = 0;
    DWORD IndexHigh = 0;
    DWORD IndexLow = 0;
    bool operator==(const TFileId&) const = default;
};

std::optional<TFileId> FileAt(std::wstring Path) {
    const std::filesystem::path Name(Path);
    if (!Name.is_absolute()) return std::nullopt;
    if (!Name.has_extension()) Path += L".exe";
    const HANDLE File =
        CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (File == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Read = GetFileInformationByHandle(File, &Info);
    CloseHandle(File);
    if (!Read) return std::nullopt;
    return TFileId{Info.dwVolumeSerialNumber, Info.nFileIndexHigh, Info.nFileIndexLow};
}

// The program a command starts, as CreateProcess finds it: the quoted path, else the first run
// of its words that names a file ("C:\Program Files\x.exe -a" starts C:\Program.exe if there is
// one).
std::optional<TFileId> ProgramOf(const std::wstring& Command) {
    if (Command.starts_with(L'"')) {
        const size_t Close = Command.find(L'"', 1);
        return FileAt(Command.substr(1, Close == std::wstring::npos ? Close : Close - 1));
    }
    for (size_t End = Command.find(L' ');; End = Command.find(L' ', End + 1)) {
        if (std::optional<TFileId> Found = FileAt(Command.substr(0, End))) return Found;
        if (End == std::wstring::npos) return std::nullopt;
    }
}

// What starts the program at the next login. Windows runs the installer's value (HKLM) and the
// user's own (HKCU), each unless switched off; the user's switch of the name turns off both for
// this user, an administrator's under HKLM the installer's for every user.
struct TStarts {
    bool UserNamesIt = false;
    bool MachineNamesIt = false;
    bool UserSwitchedOff = false;
    bool MachineSwitchedOff = false;

    // The installer's value, unless an administrator switched it off for every user.
    bool MachineStarts() const { return MachineNamesIt && !MachineSwitchedOff; }
    bool Starts() const { return (UserNamesIt || MachineStarts()) && !UserSwitchedOff; }
};

TStarts ReadStarts() {
    const std::optional<TFileId> Own = FileAt(OwnProgram());
    const auto NamesIt = [&Own](const std::optional<std::wstring>& Command) {
        return Own && Command && ProgramOf(*Command) == Own;
    };
    TStarts Starts;
    Starts.UserNamesIt = NamesIt(ReadCommand(HKEY_CURRENT_USER));
    Starts.MachineNamesIt = NamesIt(ReadCommand(HKEY_LOCAL_MACHINE));
    Starts.UserSwitchedOff = SwitchedOff(HKEY_CURRENT_USER);
    Starts.MachineSwitchedOff = SwitchedOff(HKEY_LOCAL_MACHINE);
    return Starts;
}

// Only the user's own keys are written: HKLM needs an administrator.
void WriteUserValue(const wchar_t* Key, DWORD Type, const void* Data, size_t Size,
                    const char* Failure) {
    HKEY Opened = nullptr;
    LSTATUS Status = RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     &Opened, nullptr);
    if (Status == ERROR_SUCCESS) {
        Status = RegSetValueExW(Opened, kValueName, 0, Type, static_cast<const BYTE*>(Data),
                                static_cast<DWORD>(Size));
        RegCloseKey(Opened);
    }
    if (Status != ERROR_SUCCESS) throw std::runtime_error(Failure);
}

void RemoveUserValue(const wchar_t* Key, const char* Failure) {
    const LSTATUS Status = RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, kValueName);
    if (Status != ERROR_SUCCESS && Status != ERROR_FILE_NOT_FOUND)
        throw std::runtime_error(Failure);
}

void SwitchOffForTheUser() {
    FILETIME Now{};
    GetSystemTimeAsFileTime(&Now);
    BYTE Switch[12] = {0x03};
    std::memcpy(Switch + 4, &Now, sizeof Now);
    WriteUserValue(kSwitchKey, REG_BINARY, Switch, sizeof Switch,
                   "cannot switch off the user's start of the program");
}

constexpr const char* kCannotRemoveRun = "cannot remove the user's Run value";
constexpr const char* kCannotRemoveSwitch = "cannot switch on the user's start of the program";

}  // namespace

bool StartsWithSession(const TEnvFn&) {
    return ReadStarts().Starts();
}

void SetStartWithSession(const TEnvFn&, bool On) {
    const TStarts Starts = ReadStarts();
    if (Starts.Starts() == On) return;
    if (!On) {
        // The switch first: it already keeps the user's value of its name from starting too.
        if (Starts.MachineStarts()) SwitchOffForTheUser();
        if (Starts.UserNamesIt) RemoveUserValue(kRunKey, kCannotRemoveRun);
        return;
    }
    if (Starts.MachineStarts()) {
        // The installer's value starts it once the switch is on; the user's own would start it
        // a second time.
        if (Starts.UserNamesIt) RemoveUserValue(kRunKey, kCannotRemoveRun);
    } else {
        const std::wstring Value = L"\"" + OwnProgram() + L"\"";
        WriteUserValue(kRunKey, REG_SZ, Value.c_str(), (Value.size() + 1) * sizeof(wchar_t),
                       "cannot write the user's Run value");
    }
    if (Starts.UserSwitchedOff) RemoveUserValue(kSwitchKey, kCannotRemoveSwitch);
}

// The installer's value starts the program with the option; the user's own value, which carries
// none, Windows itself leaves out where the user's switch is off.
bool SessionStartSwitchedOff(const TEnvFn&) {
    return SwitchedOff(HKEY_CURRENT_USER) || SwitchedOff(HKEY_LOCAL_MACHINE);
}

}  // namespace nuvaro
