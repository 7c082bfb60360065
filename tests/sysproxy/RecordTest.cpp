#include <gtest/gtest.h>

#include <string>

#include "sysproxy/KioSlaveRc.h"
#include "sysproxy/ProxyRecord.h"

namespace nuvaro {
namespace {

TEST(ProxyRecordTest, AnyTextComesBackByteForByte) {
    const TProxyRecord Record{"gnome",
                              {{"mode", "'auto'"},
                               {"tricky", "a\\nb\tc\r\nd\\"},
                               {"never set", std::nullopt},
                               {"tab\tin key", "v"}},
                              {{"mode", "'manual'"}, {"empty", ""}}};
    const std::optional<TProxyRecord> Back = ParseProxyRecord(FormatProxyRecord(Record));
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Desktop, Record.Desktop);
    EXPECT_EQ(Back->Previous, Record.Previous);
    EXPECT_EQ(Back->Ours, Record.Ours);
}

TEST(ProxyRecordTest, TextThatIsNoRecordIsRefused) {
    for (const char* Text :
         {"", "nuvaro-proxy-restore 2\ndesktop\tkde\nours\tk\tv\n",
          "nuvaro-proxy-restore 1\nours\tk\tv\n", "nuvaro-proxy-restore 1\ndesktop\tkde\n",
          "nuvaro-proxy-restore 1\ndesktop\tkde\nours\tk\tbad\\q\n",
          "nuvaro-proxy-restore 1\ndesktop\tkde\nother\tk\tv\n"})
        EXPECT_FALSE(ParseProxyRecord(Text)) << Text;
}

TEST(ProxyRecordTest, TheBypassListHasTheLocalAddressesFirstThenTheUsersOnce) {
    EXPECT_EQ(MergeBypass({}), kLocalBypass);
    EXPECT_EQ(MergeBypass({"::1", "intranet.example", "", "localhost", "intranet.example"}),
              (std::vector<std::string>{"localhost", "127.0.0.0/8", "::1", "intranet.example"}));
}

TEST(KioSlaveRcTest, KeysAreReadAndWrittenInTheirGroupOnly) {
    const std::string Text = "[Other]\nProxyType=9\n[Proxy Settings]\nProxyType = 4\n";
    EXPECT_EQ(ReadKioProxyKeys(Text, {{"ProxyType", {}}, {"httpProxy", {}}}),
              (TProxyKeys{{"ProxyType", "4"}, {"httpProxy", std::nullopt}}));
    EXPECT_EQ(WriteKioProxyKeys(Text, {{"ProxyType", "1"}, {"httpProxy", "http://h 1"}}),
              "[Other]\nProxyType=9\n[Proxy Settings]\nProxyType=1\nhttpProxy=http://h 1\n");
    EXPECT_EQ(WriteKioProxyKeys(Text, {{"ProxyType", std::nullopt}}),
              "[Other]\nProxyType=9\n[Proxy Settings]\n");
    EXPECT_EQ(WriteKioProxyKeys("[Other]\nA=b\n", {{"ProxyType", "1"}}),
              "[Other]\nA=b\n\n[Proxy Settings]\nProxyType=1\n");
    EXPECT_EQ(WriteKioProxyKeys("", {{"ProxyType", std::nullopt}}), "");
}

}  // namespace
}  // namespace nuvaro
