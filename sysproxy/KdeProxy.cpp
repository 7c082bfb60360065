#include "sysproxy/KdeProxy.h"

#include <QDBusMessage>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "config/AtomicFile.h"
#include "config/Errors.h"
#include "config/WholeFile.h"
#include "sysproxy/KioSlaveRc.h"

namespace nuvaro {

const char* const kKdeProxyLockedReason =
    NUVARO_TEXT("Messages",
                "An administrator has locked KDE's proxy settings; programs that read http_proxy "
                "and https_proxy can be pointed at the proxy by hand.");

namespace {

constexpr const char* kLockedWrite =
    NUVARO_TEXT("Errors",
                "An administrator has locked KDE's proxy settings: the shell writes nothing in "
                "them.");

// KDE's ProxyType: 1 is the manual setting, 4 takes the addresses from the environment (its
// NoProxyFor then names a variable, not hosts).
constexpr const char* kManual = "1";
constexpr const char* kFromEnvironment = "4";

const TProxyKeys kKeys = {{"ProxyType", std::nullopt},
                          {"httpProxy", std::nullopt},
                          {"httpsProxy", std::nullopt},
                          {"NoProxyFor", std::nullopt},
                          {"ReversedException", std::nullopt}};

std::vector<std::string> Split(const std::string& List) {
    std::vector<std::string> Entries;
    std::istringstream In(List);
    for (std::string Entry; std::getline(In, Entry, ',');) {
        const size_t First = Entry.find_first_not_of(' ');
        if (First != std::string::npos) Entries.push_back(Entry.substr(First));
    }
    return Entries;
}

// A boolean as KDE reads it: true, on or yes in any case, or a number other than 0.
bool KdeTrue(std::string Value) {
    std::transform(Value.begin(), Value.end(), Value.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    if (Value == "true" || Value == "on" || Value == "yes") return true;
    return !Value.empty() && Value.size() < 10 &&
           std::all_of(Value.begin(), Value.end(),
                       [](unsigned char C) { return std::isdigit(C); }) &&
           std::stoi(Value) != 0;
}

// The file's text; empty when it is not there.
std::string TextOf(const std::string& Path) {
    std::error_code Error;
    if (!std::filesystem::exists(Path, Error)) return {};
    return ReadWholeFile(Path);
}

class TKdeProxy final : public IProxyBackend {
public:
    TKdeProxy(std::string RcPath, QDBusConnection DBus, std::vector<std::string> SystemRcPaths)
        : Path(std::move(RcPath)), Bus(std::move(DBus)), SystemPaths(std::move(SystemRcPaths)) {}

    std::string Desktop() const override { return "kde"; }

    TProxyKeys Read() override { return ReadKioProxyKeys(TextOf(Path), kKeys); }

    void Write(const TProxyKeys& Keys) override {
        if (KdeProxyLocked(Path, SystemPaths)) throw ETextError(kLockedWrite, {});
        std::error_code Ignored;
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Ignored);
        ReplaceFileAtomically(Path, WriteKioProxyKeys(TextOf(Path), Keys));
        // KIO's programs read their proxy again on this signal; its argument names the protocol
        // to reread, empty for all.
        QDBusMessage Signal = QDBusMessage::createSignal(
            QStringLiteral("/KIO/Scheduler"), QStringLiteral("org.kde.KIO.Scheduler"),
            QStringLiteral("reparseSlaveConfiguration"));
        Signal << QString();
        Bus.send(Signal);
    }

    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        const auto Value = [&Previous](const char* Key) {
            const auto Found = Previous.find(Key);
            return Found != Previous.end() ? Found->second : std::nullopt;
        };
        // KDE writes a manual proxy as its URL, a space, and its port.
        const std::string Address = "http://" + Host + ' ' + std::to_string(Port);
        TProxyKeys Keys = {{"ProxyType", kManual},
                           {"httpProxy", Address},
                           {"httpsProxy", Address},
                           {"NoProxyFor", std::nullopt},
                           {"ReversedException", "false"}};
        const bool HostList = Value("ProxyType") != kFromEnvironment;
        // Reversed, the list names the only hosts that go through a proxy: they keep that
        // meaning and go through the daemon; no bypass entry fits such a list.
        if (HostList && KdeTrue(Value("ReversedException").value_or(""))) {
            Keys["NoProxyFor"] = Value("NoProxyFor");
            Keys["ReversedException"] = Value("ReversedException");
            return Keys;
        }
        std::vector<std::string> Users;
        if (HostList && Value("NoProxyFor")) Users = Split(*Value("NoProxyFor"));
        std::string List;
        for (const std::string& Entry : MergeBypass(Users))
            List += (List.empty() ? "" : ",") + Entry;
        Keys["NoProxyFor"] = List;
        return Keys;
    }

    bool Accepts(const std::string& Key, const std::optional<std::string>& Value) const override {
        return kKeys.contains(Key) &&
               (!Value || Value->find_first_of(std::string("\n\r\0", 3)) == std::string::npos);
    }

private:
    std::string Path;
    QDBusConnection Bus;
    std::vector<std::string> SystemPaths;
};

}  // namespace

bool KdeProxyLocked(const std::string& KioSlaveRcPath,
                    const std::vector<std::string>& SystemRcPaths) {
    std::vector<std::string> Paths = SystemRcPaths;
    Paths.push_back(KioSlaveRcPath);
    return std::any_of(Paths.begin(), Paths.end(), [](const std::string& Path) {
        try {
            return KioProxyLocked(TextOf(Path));
        } catch (const EFOpenError&) {
            return false;
        }
    });
}

std::unique_ptr<IProxyBackend> MakeKdeProxy(std::string KioSlaveRcPath, QDBusConnection Bus,
                                            std::vector<std::string> SystemRcPaths) {
    return std::make_unique<TKdeProxy>(std::move(KioSlaveRcPath), std::move(Bus),
                                       std::move(SystemRcPaths));
}

}  // namespace nuvaro
