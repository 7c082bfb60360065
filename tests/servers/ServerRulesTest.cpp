#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/ServerRules.h"

namespace nuvaro {
namespace {

TSettings Known() {
    return LoadSettings([](const char*) -> const char* { return nullptr; });
}

// Remotes named r0, r1, ... on these hosts; each local is "remote index:port:service line".
TConfig Config(const std::vector<std::string>& Hosts, const std::vector<std::string>& Locals) {
    std::string Text = "[server]\nport = 2002\n";
    for (size_t I = 0; I < Hosts.size(); ++I)
        Text += "[remote]\nname = r" + std::to_string(I) + "\nserver = " + Hosts[I] + ":2002\n";
    for (const std::string& Local : Locals) {
        const size_t Colon = Local.find(':');
        const size_t Second = Local.find(':', Colon + 1);
        Text += "[local]\nremote = r" + Local.substr(0, Colon) +
                "\nport = 127.0.0.1:" + Local.substr(Colon + 1, Second - Colon - 1) + "\n" +
                Local.substr(Second + 1) + "\n";
    }
    TConfig Result;
    Result.LoadFromText(Text);
    return Result;
}

TEST(ChooseProxyTest, TheLastInternalZeroLocalOfTheLastRemoteOnAKnownServer) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Hosts;
        std::vector<std::string> Locals;
        int Port;  // 0: none chosen
    };
    const TCase Cases[] = {
        {"one", {"192.0.2.1"}, {"0:3128:service_int = 0"}, 3128},
        {"no early stop",
         {"192.0.2.1"},
         {"0:3128:service_int = 0", "0:3129:service_int = 0"},
         3129},
        {"last remote wins",
         {"192.0.2.1", "192.0.2.5"},
         {"0:3128:service_int = 0", "1:3130:service_int = 0"},
         3130},
        {"other services and external locals do not count",
         {"192.0.2.1"},
         {"0:3128:service_int = 0", "0:3131:service_int = 1", "0:3132:service_ext = 10.0.0.9:25"},
         3128},
        {"a remote on another host does not count",
         {"192.0.2.1", "10.0.0.1"},
         {"0:3128:service_int = 0", "1:3133:service_int = 0"},
         3128},
        {"none", {"10.0.0.1"}, {"0:3133:service_int = 0"}, 0},
    };
    for (const TCase& Case : Cases) {
        const auto Proxy = ChooseProxy(Config(Case.Hosts, Case.Locals), Known());
        EXPECT_EQ(Proxy ? Proxy->Port : 0, Case.Port) << Case.Name;
        EXPECT_EQ(Proxy ? Proxy->Host : "127.0.0.1", "127.0.0.1") << Case.Name;
    }
}

TEST(ServerRulesTest, SwitchMovesOnlyRemotesOnKnownServersAndMarksWhatIsInUse) {
    const TSettings Settings = Known();
    TConfig Subject = Config({"192.0.2.1", "10.0.0.1", "192.0.2.4"}, {});
    std::vector<std::string> InUse;
    for (const TKnownServer* Server : ServersInUse(Subject, Settings))
        InUse.push_back(Server->MenuItem);
    EXPECT_EQ(InUse, (std::vector<std::string>{"EuropeServer1", "Ukraineserver1"}));

    SwitchServer(Subject, Settings, Settings.KnownServers[4]);
    EXPECT_EQ(Subject.GetRemote(0).ServerHost, "192.0.2.5");
    EXPECT_EQ(Subject.GetRemote(1).ServerHost, "10.0.0.1");
    EXPECT_EQ(Subject.GetRemote(2).ServerHost, "192.0.2.5");
    ASSERT_EQ(ServersInUse(Subject, Settings).size(), 1u);
    EXPECT_EQ(ServersInUse(Subject, Settings).front()->MenuItem, "USAserver1");
}

}  // namespace
}  // namespace nuvaro
