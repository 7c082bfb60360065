#include <windows.h>

#include <stdexcept>
#include <string>

#include "info/Autostart.h"

namespace nuvaro {

namespace {

// Beside the installer's value of the same name under HKLM, which the user cannot change.
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Nuvaro shell";

std::wstring QuotedProgramPath() {
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length =
            GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length == 0) throw std::runtime_error("cannot find the program's own path");
        if (Length < Path.size()) {
            Path.resize(Length);
            return L"\"" + Path + L"\"";
        }
        Path.resize(Path.size() * 2);
    }
}

}  // namespace

bool StartsWithSession(const TEnvFn&) {
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

void SetStartWithSession(const TEnvFn&, bool On) {
    HKEY Key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the user's Run key");
    LSTATUS Status = ERROR_SUCCESS;
    if (On) {
        const std::wstring Value = QuotedProgramPath();
        Status =
            RegSetValueExW(Key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                           static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
    } else {
        Status = RegDeleteValueW(Key, kValueName);
        if (Status == ERROR_FILE_NOT_FOUND) Status = ERROR_SUCCESS;
    }
    RegCloseKey(Key);
    if (Status != ERROR_SUCCESS)
        throw std::runtime_error(On ? "cannot write the user's Run value"
                                    : "cannot remove the user's Run value");
}

}  // namespace nuvaro
