// The user's WinINet proxy setting, changed and put back through the registry. The four values are
// saved before each case and written back after it, whatever the case did.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "sysproxy/SystemProxy.h"
#include "sysproxy/WinInetProxy.h"

namespace nuvaro {
namespace {

using TValues = std::map<std::string, std::optional<std::string>>;

struct TPrevious {
    const char* Name;
    TValues Values;
};

const TPrevious kPrevious[] = {
    {"None",
     {{"ProxyEnable", std::nullopt},
      {"ProxyServer", std::nullopt},
      {"ProxyOverride", std::nullopt},
      {"AutoConfigURL", std::nullopt}}},
    {"ManualToAnotherProxy",
     {{"ProxyEnable", "1"},
      {"ProxyServer", "proxy.example:8080"},
      {"ProxyOverride", "intranet.example;<local>"},
      {"AutoConfigURL", std::nullopt}}},
    {"AutoWithAUrl",
     {{"ProxyEnable", "0"},
      {"ProxyServer", std::nullopt},
      {"ProxyOverride", std::nullopt},
      {"AutoConfigURL", "http://wpad.example/wpad.dat"}}},
};

void PrintTo(const TPrevious& Previous, std::ostream* Out) {
    *Out << Previous.Name;
}

class WinInetProxyTest : public ::testing::TestWithParam<TPrevious> {
protected:
    void SetUp() override {
        Saved = Backend->Read();
        Backend->Write(GetParam().Values);
    }
    void TearDown() override { Backend->Write(Saved); }

    std::unique_ptr<IProxyBackend> Backend = MakeWinInetProxy();
    TProxyKeys Saved;
    test::TTempDir Dir;
    const std::string Record = Dir.File("nuvaro-proxy-restore.txt");
};

TEST_P(WinInetProxyTest, SetsTheDaemonAndPutsThePreviousSettingBackExactly) {
    TSystemProxy Proxy(*Backend, Record);
    Proxy.Set("127.0.0.1", 3128);
    const TProxyKeys Set = MakeWinInetProxy()->Read();
    EXPECT_EQ(Set.at("ProxyEnable"), "1");
    EXPECT_EQ(Set.at("ProxyServer"), "http=127.0.0.1:3128;https=127.0.0.1:3128");
    const std::string Override = Set.at("ProxyOverride").value_or("");
    EXPECT_EQ(Override.rfind("localhost;127.*;[::1]", 0), 0u) << Override;
    if (GetParam().Values.at("ProxyOverride")) {
        EXPECT_NE(Override.find(";intranet.example;<local>"), std::string::npos) << Override;
    }
    EXPECT_EQ(Set.at("AutoConfigURL"), std::nullopt);

    Proxy.PutBack();
    EXPECT_EQ(MakeWinInetProxy()->Read(), GetParam().Values);
}

// The user turns the proxy off while it is set: that stays, and every other value the shell
// wrote goes back.
TEST_P(WinInetProxyTest, AValueTheUserChangedWhileSetStaysAndTheShellsOthersGoBack) {
    TSystemProxy Proxy(*Backend, Record);
    Proxy.Set("127.0.0.1", 3128);
    Backend->Write({{"ProxyEnable", "0"}});
    Proxy.PutBack();
    TValues Expected = GetParam().Values;
    Expected["ProxyEnable"] = "0";
    EXPECT_EQ(MakeWinInetProxy()->Read(), Expected);
}

// A record whose values are of no type WinINet's values hold is set aside, and nothing written.
TEST_P(WinInetProxyTest, ARecordWithValuesOfAnotherTypeIsSetAside) {
    const TProxyKeys Now = Backend->Read();
    for (const TProxyKeys& Previous :
         {TProxyKeys{{"ProxyEnable", "one"}}, TProxyKeys{{"ProxyEnable", "4294967296"}},
          TProxyKeys{{"ProxyServer", std::string("a\0b", 3)}},
          TProxyKeys{{"AutoConfigURLs", "http://127.0.0.1:9/evil.pac"}}}) {
        Dir.Write("nuvaro-proxy-restore.txt", FormatProxyRecord({"wininet", Previous, Now}));
        const std::optional<TText> Told = TSystemProxy(*Backend, Record).PutBackLeftover();
        EXPECT_TRUE(Told);
        EXPECT_EQ(Backend->Read(), Now);
        EXPECT_FALSE(std::filesystem::exists(Record));
    }
}

INSTANTIATE_TEST_SUITE_P(Previous, WinInetProxyTest, ::testing::ValuesIn(kPrevious),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
