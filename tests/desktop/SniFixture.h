#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/Session.h"
#include "desktop/TrayProbe.h"
#include "tray/TrayFixture.h"

namespace nuvaro {

// The menu as --status prints it: caption and flags of every item, in order.
inline std::vector<std::string> StatusMenu(const TStatus& Status) {
    std::vector<std::string> Lines;
    for (const TStatusItem& Item : Status.Items) {
        std::string Flags;
        for (const char* Flag : {"checked", "hidden", "disabled"})
            if (Item.Flags.count(Flag) > 0) Flags += std::string(Flags.empty() ? "" : ",") + Flag;
        Lines.push_back(Item.Caption + "\t" + (Flags.empty() ? "-" : Flags));
    }
    return Lines;
}

// The same lines from the menu a tray reads.
inline std::vector<std::string> TrayMenu(const std::vector<TMenuNode>& Menu) {
    std::vector<std::string> Lines;
    for (const TMenuNode* Node : Flatten(Menu)) {
        std::string Flags;
        if (Node->ToggleState == 1) Flags = "checked";
        if (!Node->Visible) Flags += std::string(Flags.empty() ? "" : ",") + "hidden";
        if (!Node->Enabled) Flags += std::string(Flags.empty() ? "" : ",") + "disabled";
        Lines.push_back((Node->Separator ? std::string("-") : Node->Label) + "\t" +
                        (Flags.empty() ? "-" : Flags));
    }
    return Lines;
}

// The shell on a StatusNotifier tray: a private session bus with the test's watcher and host, on
// Xvfb (without an XEmbed tray) or on a headless Wayland compositor.
class TStatusNotifierTest : public TTrayTest, public ::testing::WithParamInterface<const char*> {
protected:
    // How long a registration may take after the watcher appears: a safety net, not a measure.
    static constexpr std::chrono::seconds kRegisterLimit{20};

    void SetUp() override {
        for (const auto& [Name, Path] : {std::pair{"nuvaro_shell", TBuild::Shell()},
                                         std::pair{"nuvaro_daemon", TBuild::Daemon()},
                                         std::pair{"nuvaro_sites", TBuild::Sites()}})
            if (Path.empty()) GTEST_SKIP() << Name << " is not part of this build";
        std::filesystem::remove_all(RunDir());
        std::filesystem::create_directories(RunDir());
        Bus = std::make_unique<TSessionBus>(RunDir());
        Extra["DBUS_SESSION_BUS_ADDRESS"] = Bus->Address();
        if (std::string(GetParam()) == "sway") {
            if (!TSway::Available()) GTEST_SKIP() << "sway is not installed";
            Sway = std::make_unique<TSway>(RunDir());
            Extra["QT_QPA_PLATFORM"] = "wayland";
            Extra["WAYLAND_DISPLAY"] = Sway->Socket();
            Extra["DISPLAY"] = "";
        } else if (std::string(GetParam()) == "wayland") {
            Weston = std::make_unique<TWeston>(RunDir());
            Extra["QT_QPA_PLATFORM"] = "wayland";
            Extra["WAYLAND_DISPLAY"] = Weston->Socket();
            Extra["DISPLAY"] = "";
        } else {
            Desktop = std::make_unique<TDesktop>(RunDir(), false);
            Extra["DISPLAY"] = Desktop->Env().at("DISPLAY");
        }
        Sites = std::make_unique<TSites>(RunDir(), kLogin, kPasswd, kBalance);
        ProxyPort = FreePort();
        Host = std::make_unique<TTrayHost>(Bus->Address(), RunDir());
        Probe = std::make_unique<TTrayProbe>(Bus->Address());
    }

    void TearDown() override {
        TTrayTest::TearDown();
        Probe.reset();
        Host.reset();
        Weston.reset();
        Sway.reset();
        Bus.reset();
    }

    void StartHost() {
        Host->Start();
        ASSERT_TRUE(WaitUntil([&] { return Probe->HostRegistered(); }, std::chrono::seconds(30)))
            << "the watcher and host did not come up";
    }

    void StartShellHere() {
        TConfigOptions Options;
        Options.Log = "daemon.log";  // the statistics stay off
        StartShell(ConfigText(Options, ProxyPort), false, Extra);
        ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    }

    // The shell's item as the watcher lists it (the bus is the test's: no one else registers);
    // empty until it has registered.
    std::string ShellItem() const {
        const std::vector<std::string> Items = Probe->Items();
        return Items.size() == 1 ? Items.front() : std::string();
    }

    std::string WaitShellItem() const {
        std::string Item;
        WaitUntil([&] { return !(Item = ShellItem()).empty(); }, kRegisterLimit);
        return Item;
    }

    // The dbusmenu id of the status item Name: the same place in the same order.
    int MenuId(const std::string& Item, const std::string& Name) const {
        const TStatus Status = Shell->Status();
        const std::vector<TMenuNode> Menu = Probe->Menu(Item);
        const auto Nodes = Flatten(Menu);
        for (size_t I = 0; I < Status.Items.size() && I < Nodes.size(); ++I)
            if (Status.Items[I].Name == Name) return Nodes[I]->Id;
        return -1;
    }

    TEnv Extra;
    std::unique_ptr<TSessionBus> Bus;
    std::unique_ptr<TWeston> Weston;
    std::unique_ptr<TSway> Sway;
    std::unique_ptr<TTrayHost> Host;
    std::unique_ptr<TTrayProbe> Probe;
};

}  // namespace nuvaro
