#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/SystemErrorWindows.h"
#include "sysproxy/WinInetProxy.h"

namespace nuvaro {

namespace {

constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr const char* kEnable = "ProxyEnable";
constexpr const char* kServer = "ProxyServer";
constexpr const char* kOverride = "ProxyOverride";
constexpr const char* kAutoConfig = "AutoConfigURL";

// WinINet's own spelling of the local addresses: wildcards, and IPv6 in brackets.
const std::vector<std::string> kWinInetLocal = {"localhost", "127.*", "[::1]"};

[[noreturn]] void Fail(const std::string& What, LONG Code) {
    throw std::runtime_error("the user's proxy setting (" + What + ") cannot be changed: " +
                             SystemErrorText(static_cast<unsigned long>(Code)));
}

class TKey {
public:
    TKey() {
        const LONG Code =
            RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &Handle, nullptr);
        if (Code != ERROR_SUCCESS) Fail(kKey, Code);
    }
    ~TKey() { RegCloseKey(Handle); }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;

    // The value as text (a DWORD in decimal), or none when it is not there.
    std::optional<std::string> Get(const char* Name) const {
        DWORD Type = 0;
        DWORD Size = 0;
        LONG Code = RegQueryValueExA(Handle, Name, nullptr, &Type, nullptr, &Size);
        if (Code == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (Code != ERROR_SUCCESS) Fail(Name, Code);
        std::vector<BYTE> Bytes(Size + 1, 0);
        Code = RegQueryValueExA(Handle, Name, nullptr, &Type, Bytes.data(), &Size);
        if (Code != ERROR_SUCCESS) Fail(Name, Code);
        if (Type == REG_DWORD && Size == sizeof(DWORD)) {
            DWORD Number = 0;
            std::copy(Bytes.begin(), Bytes.begin() + sizeof Number,
                      reinterpret_cast<BYTE*>(&Number));
            return std::to_string(Number);
        }
        std::string Text(reinterpret_cast<const char*>(Bytes.data()), Size);
        while (!Text.empty() && Text.back() == '\0') Text.pop_back();
        return Text;
    }

    void Put(const char* Name, const std::optional<std::string>& Value) const {
        LONG Code = ERROR_SUCCESS;
        if (!Value) {
            Code = RegDeleteValueA(Handle, Name);
            if (Code == ERROR_FILE_NOT_FOUND) Code = ERROR_SUCCESS;
        } else if (std::string(Name) == kEnable) {
            const DWORD Number = static_cast<DWORD>(std::stoul(*Value));
            Code = RegSetValueExA(Handle, Name, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&Number), sizeof Number);
        } else {
            Code = RegSetValueExA(Handle, Name, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(Value->c_str()),
                                  static_cast<DWORD>(Value->size() + 1));
        }
        if (Code != ERROR_SUCCESS) Fail(Name, Code);
    }

private:
    HKEY Handle = nullptr;
};

std::vector<std::string> Split(const std::string& List) {
    std::vector<std::string> Entries;
    std::istringstream In(List);
    for (std::string Entry; std::getline(In, Entry, ';');)
        if (!Entry.empty()) Entries.push_back(Entry);
    return Entries;
}

class TWinInetProxy final : public IProxyBackend {
public:
    std::string Desktop() const override { return "wininet"; }

    TProxyKeys Read() override {
        const TKey Key;
        TProxyKeys Keys;
        for (const char* Name : {kEnable, kServer, kOverride, kAutoConfig})
            Keys[Name] = Key.Get(Name);
        return Keys;
    }

    void Write(const TProxyKeys& Keys) override {
        {
            const TKey Key;
            for (const auto& [Name, Value] : Keys) Key.Put(Name.c_str(), Value);
        }
        // Running programs and the system read the setting again.
        InternetSetOptionA(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
        InternetSetOptionA(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    }

    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        std::vector<std::string> Users;
        const auto Override = Previous.find(kOverride);
        if (Override != Previous.end() && Override->second) Users = Split(*Override->second);
        std::string List;
        for (const std::string& Entry : MergeBypass(Users, kWinInetLocal))
            List += (List.empty() ? "" : ";") + Entry;
        const std::string Address = Host + ':' + std::to_string(Port);
        // A setup script would come before the manual proxy: it is put aside while ours is set.
        return {{kEnable, "1"},
                {kServer, "http=" + Address + ";https=" + Address},
                {kOverride, List},
                {kAutoConfig, std::nullopt}};
    }

    // ProxyEnable is a DWORD in decimal, the others strings without a NUL.
    bool Accepts(const std::string& Key, const std::optional<std::string>& Value) const override {
        if (Key == kEnable)
            return !Value || (!Value->empty() && Value->size() <= 10 &&
                              std::all_of(Value->begin(), Value->end(),
                                          [](char C) { return C >= '0' && C <= '9'; }) &&
                              std::stoull(*Value) <= 0xFFFFFFFFull);
        const bool Text = Key == kServer || Key == kOverride || Key == kAutoConfig;
        return Text && (!Value || Value->find('\0') == std::string::npos);
    }
};

}  // namespace

std::unique_ptr<IProxyBackend> MakeWinInetProxy() {
    return std::make_unique<TWinInetProxy>();
}

}  // namespace nuvaro
