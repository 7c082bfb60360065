#include "sysproxy/KdeProxy.h"

#include <QDBusMessage>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "config/AtomicFile.h"
#include "config/WholeFile.h"
#include "sysproxy/KioSlaveRc.h"

namespace nuvaro {

namespace {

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

class TKdeProxy final : public IProxyBackend {
public:
    TKdeProxy(std::string RcPath, QDBusConnection DBus)
        : Path(std::move(RcPath)), Bus(std::move(DBus)) {}

    std::string Desktop() const override { return "kde"; }

    TProxyKeys Read() override { return ReadKioProxyKeys(Text(), kKeys); }

    void Write(const TProxyKeys& Keys) override {
        std::error_code Ignored;
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Ignored);
        ReplaceFileAtomically(Path, WriteKioProxyKeys(Text(), Keys));
        // KIO's programs read their proxy again on this signal; its argument names the protocol
        // to reread, empty for all.
        QDBusMessage Signal = QDBusMessage::createSignal(
            QStringLiteral("/KIO/Scheduler"), QStringLiteral("org.kde.KIO.Scheduler"),
            QStringLiteral("reparseSlaveConfiguration"));
        Signal << QString();
        Bus.send(Signal);
    }

    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        std::vector<std::string> Users;
        const auto Type = Previous.find("ProxyType");
        const auto Bypass = Previous.find("NoProxyFor");
        const bool HostList = Type == Previous.end() || Type->second != kFromEnvironment;
        if (HostList && Bypass != Previous.end() && Bypass->second) Users = Split(*Bypass->second);
        std::string List;
        for (const std::string& Entry : MergeBypass(Users))
            List += (List.empty() ? "" : ",") + Entry;
        // KDE writes a manual proxy as its URL, a space, and its port.
        const std::string Address = "http://" + Host + ' ' + std::to_string(Port);
        return {{"ProxyType", kManual},
                {"httpProxy", Address},
                {"httpsProxy", Address},
                {"NoProxyFor", List},
                {"ReversedException", "false"}};
    }

private:
    std::string Text() const {
        std::error_code Error;
        if (!std::filesystem::exists(Path, Error)) return {};
        return ReadWholeFile(Path);
    }

    std::string Path;
    QDBusConnection Bus;
};

}  // namespace

std::unique_ptr<IProxyBackend> MakeKdeProxy(std::string KioSlaveRcPath, QDBusConnection Bus) {
    return std::make_unique<TKdeProxy>(std::move(KioSlaveRcPath), std::move(Bus));
}

}  // namespace nuvaro
