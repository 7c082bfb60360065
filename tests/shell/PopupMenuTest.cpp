/*
 * Builds a TPopupMenu for each test and checks it through its text dump, its named actions and
 * their Qt state. StatusLines() gives the whole menu as flat text, one line per item with name,
 * caption and flags split by tabs, while Item() finds an action by its object name. The flat text
 * does not show nesting, so a second test walks the submenus. The last test changes two items and
 * reads the same text again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "tray/PopupMenu.h"

namespace nuvaro::test {
namespace {

// The whole text is compared at once, so adding, renaming, recaptioning or moving an item fails
// here until the list is updated. A submenu's items follow the line of their parent: speedin1
// comes first, then gprs1 to N4MBit1. A separator has "-" as its caption, and "-" in the last
// field means no flag is set.
TEST(PopupMenuTest, HoldsEveryItemInOrderWithItsCaption) {
    const TPopupMenu Menu;
    EXPECT_EQ(Menu.StatusLines().toStdString(),
              "Balance0001\tBalance: 0.00\t-\n"
              "SatBalance0001\tSat Balance: 0.00\thidden\n"
              "N5\t-\t-\n"
              "odayStatistics1\tStatistics\t-\n"
              "CompressedOut1\tCompressed Out\t-\n"
              "CompressedIn1\tCompressed In\t-\n"
              "Uncompressed1\tUncompressed\t-\n"
              "Economy1\tEconomy\t-\n"
              "TrafficHistory1\tTraffic history…\t-\n"
              "N3\t-\t-\n"
              "Changespeed1\tChange speed\t-\n"
              "speedin1\tspeed_in\t-\n"
              "gprs1\tGPRS/DialUp\t-\n"
              "N64K1\t64Kbit\t-\n"
              "N128K1\t128Kbit\t-\n"
              "N256K1\t256Kbit\t-\n"
              "N512K1\t512Kbit\t-\n"
              "N1MBit1\t1MBit\t-\n"
              "N2Mbit1\t2Mbit\t-\n"
              "N4MBit1\t4MBit\t-\n"
              "speedout1\tspeed_out\t-\n"
              "GPRSDialUP1\tGPRS/DialUP\t-\n"
              "N64KBit1\t64Kbit\t-\n"
              "N128Kbit1\t128Kbit\t-\n"
              "N256Kbit1\t256Kbit\t-\n"
              "N512KBit1\t512Kbit\t-\n"
              "N1MBit2\t1Mbit+\t-\n"
              "N4\t-\t-\n"
              "SystemProxy1\tUse for all applications\t-\n"
              "Settings1\tSettings…\t-\n"
              "RestartNuvaro1\tRestart Nuvaro\t-\n"
              "N1\t-\t-\n"
              "EuropeServer1\tEU server\t-\n"
              "Moscowserver1\tRU-M10 server\t-\n"
              "RUM9server1\tRU-M9 server\t-\n"
              "Ukraineserver1\tUA server\t-\n"
              "USAserver1\tUSA server\t-\n"
              "ServerCheck1\tServer check\t-\n"
              "TestServers1\tTest servers\t-\n"
              "EuropeLatency1\tEU server: not tested\t-\n"
              "MoscowLatency1\tRU-M10 server: not tested\t-\n"
              "RUM9Latency1\tRU-M9 server: not tested\t-\n"
              "UkraineLatency1\tUA server: not tested\t-\n"
              "USALatency1\tUSA server: not tested\t-\n"
              "FastestServer1\tSwitch to the fastest server\t-\n"
              "AutoServer1\tSwitch when the server fails\t-\n"
              "N2\t-\t-\n"
              "ShutDown1\tShutDown\t-\n");
}

TEST(PopupMenuTest, SubmenusHoldTheirItems) {
    const TPopupMenu Menu;
    // Name must be an item that opens a submenu: QAction::menu() is null for a plain one, and the
    // loop would dereference it.
    const auto Children = [&](const char* Name) {
        QStringList Names;
        for (const QAction* Each : Menu.Item(Name)->menu()->actions()) Names << Each->objectName();
        return Names.join(' ').toStdString();
    };
    EXPECT_EQ(Children("odayStatistics1"),
              "CompressedOut1 CompressedIn1 Uncompressed1 Economy1 TrafficHistory1");
    EXPECT_EQ(Children("Changespeed1"), "speedin1 speedout1");
    EXPECT_EQ(Children("speedin1"), "gprs1 N64K1 N128K1 N256K1 N512K1 N1MBit1 N2Mbit1 N4MBit1");
    EXPECT_EQ(Children("speedout1"), "GPRSDialUP1 N64KBit1 N128Kbit1 N256Kbit1 N512KBit1 N1MBit2");
    EXPECT_EQ(Children("ServerCheck1"),
              "TestServers1 EuropeLatency1 MoscowLatency1 RUM9Latency1 UkraineLatency1 USALatency1 "
              "FastestServer1 AutoServer1");
    EXPECT_TRUE(Menu.Item("N2")->isSeparator());
    EXPECT_TRUE(Menu.Item("USAserver1")->isCheckable());
    EXPECT_FALSE(Menu.Item("Balance0001")->isCheckable());
}

TEST(PopupMenuTest, FlagsAndCaptionsAreShownAsTheyAre) {
    const TPopupMenu Menu;
    QAction* Item = Menu.Item("Balance0001");
    TPopupMenu::SetCaption(Item, "a&&b\tc\r\n\\");
    Item->setEnabled(false);
    Menu.Item("N4MBit1")->setChecked(true);

    // Caption() gives back the raw text, but the status line must escape it. A real tab would add
    // a field and a line break would split the item in two, so the tab becomes backslash and t,
    // and the single backslash is doubled.
    EXPECT_EQ(TPopupMenu::Caption(Item), "a&&b\tc\r\n\\");
    const QString Lines = Menu.StatusLines();
    EXPECT_TRUE(Lines.startsWith("Balance0001\ta&&b\\tc\\r\\n\\\\\tdisabled\n"))
        << Lines.toStdString();
    // The leading line break ties the match to the start of a line, so the name has to match in
    // full.
    EXPECT_TRUE(Lines.contains("\nN4MBit1\t4MBit\tchecked\n"));
}

}  // namespace
}  // namespace nuvaro::test
