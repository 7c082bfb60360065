/*
 * Scripts the answers of the server probe, makes the server check fall due by hand, and reads the
 * recorded events, menu marks and saved configuration to see when a silent server is replaced.
 * With the choice on, a second failed check leads to one measurement of all five servers, then to
 * a switch or to a notice that none answers. Start empties Events last, so counts cover only what
 * a test does afterwards.
 */
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <string>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

// Count compares whole strings, so this must match the recorded event exactly, including the order
// of the addresses.
constexpr const char* kAllFive =
    "measure 192.0.2.1 192.0.2.2 192.0.2.3 192.0.2.4 192.0.2.5 port 2002";

class AutoServerTest : public FormTest {
protected:
    void SetUp() override {
        // EU, the current server, has stopped answering; UA is the fastest of the others.
        ServerProbe.Answers[kEu] = {EServerAnswer::NoAnswer, 0};
        // A silent server carries the time 0, lower than UA's 40, so the fastest has to be picked
        // among those that answered, not by time alone.
        ServerProbe.Answers[kRuM10] = {EServerAnswer::Answered, 80};
        ServerProbe.Answers["192.0.2.3"] = {EServerAnswer::NoAnswer, 0};
        ServerProbe.Answers[kUa] = {EServerAnswer::Answered, 40};
        ServerProbe.Answers[kUsa] = {EServerAnswer::Answered, 120};
    }
    // The choice is off by default, so On clicks it once. Clearing comes last to drop the events
    // of loading and of that click.
    void Start(bool On) {
        StartWith(std::string(kServer) + Remote("a", kEu) +
                  Local("a", "127.0.0.1:3128", "service_int = 0"));
        if (On) ClickAndWait("AutoServer1");
        Events.clear();
    }
    void ClickAndWait(const char* Name) {
        // The callback holds a reference to this local, so the loop keeps the function from
        // returning before the callback has run.
        bool Done = false;
        ASSERT_TRUE(Form().Click(Name, [&Done] { Done = true; }).isEmpty());
        while (!Done) QCoreApplication::processEvents();
    }
    // The check timer falls due once; the check runs to its end.
    void OneCheck() {
        // Firing the signal by name avoids waiting for the interval; the rounds of the event loop
        // then let queued work finish.
        QMetaObject::invokeMethod(&Form().ServerCheckTimer(), "timeout");
        for (int I = 0; I < 10; ++I) QCoreApplication::processEvents();
    }
    long Count(const std::string& Event) const {
        return std::count(Events.begin(), Events.end(), Event);
    }
    // Matches by prefix, so a notice with an unexpected text is counted too.
    long Notices() const {
        return std::count_if(Events.begin(), Events.end(),
                             [](const std::string& E) { return E.starts_with("notify "); });
    }
};

TEST_F(AutoServerTest, TheChoiceIsOffByDefaultAndAClickTurnsAndKeepsIt) {
    Start(false);
    EXPECT_FALSE(Checked("AutoServer1"));
    for (const bool On : {true, false}) {
        ClickAndWait("AutoServer1");
        EXPECT_EQ(Checked("AutoServer1"), On);
        EXPECT_EQ(ProgramSettings.SwitchWhenServerFails(), On);
    }
}

TEST_F(AutoServerTest, OffTheFailingServerStays) {
    Start(false);
    // One check more than it takes to switch when the choice is on.
    for (int I = 0; I < 3; ++I) OneCheck();
    // The current server is still checked while the choice is off; only the reaction is missing.
    EXPECT_EQ(Count("check 192.0.2.1 port 2002"), 3);
    EXPECT_EQ(Count(kAllFive), 0);
    EXPECT_EQ(CheckedOf({"EuropeServer1", "Ukraineserver1"}),
              std::vector<std::string>{"EuropeServer1"});
    EXPECT_EQ(Notices(), 0);
}

TEST_F(AutoServerTest, TwoFailedChecksSwitchToTheFastestOtherAndTellItOnce) {
    Start(true);
    OneCheck();
    // A single failure must not start a measurement yet.
    EXPECT_EQ(Count(kAllFive), 0);
    OneCheck();
    EXPECT_EQ(Count(kAllFive), 1);
    EXPECT_EQ(CheckedOf({"EuropeServer1", "Moscowserver1", "Ukraineserver1", "USAserver1"}),
              std::vector<std::string>{"Ukraineserver1"});
    // The new server must also be saved, not just marked in the menu.
    EXPECT_NE(Read("nuvaro.conf").find("server = 192.0.2.4:2002"), std::string::npos);
    EXPECT_TRUE(Saw("start"));
    EXPECT_EQ(Caption("UkraineLatency1").toStdString(), "UA server: 40 ms");
    EXPECT_EQ(Count("notify Nuvaro switched to another server|EU server stopped answering; UA "
                    "server took its place.|"),
              1);
    // The new server answers: nothing more is measured or told.
    OneCheck();
    OneCheck();
    // Both later checks go to the new server, so the switch also moved the target of the check.
    EXPECT_EQ(Count("check 192.0.2.4 port 2002"), 2);
    EXPECT_EQ(Count(kAllFive), 1);
    EXPECT_EQ(Notices(), 1);
}

TEST_F(AutoServerTest, WhenNoneAnswersNothingIsSwitchedAndThatIsToldOnce) {
    // Overwrites the answers given in SetUp through references into the map.
    for (auto& [Address, Result] : ServerProbe.Answers) Result = {EServerAnswer::NoAnswer, 0};
    Start(true);
    // Two rounds of two failures: all servers are measured after the second and the fourth check,
    // but only the first round may tell it.
    for (int I = 0; I < 4; ++I) OneCheck();
    EXPECT_EQ(Count(kAllFive), 2);
    EXPECT_FALSE(Saw("start"));
    EXPECT_EQ(CheckedOf({"EuropeServer1", "Ukraineserver1"}),
              std::vector<std::string>{"EuropeServer1"});
    EXPECT_EQ(Count("notify No Nuvaro server answers|EU server stopped answering and no other "
                    "server answers; the link itself may be down.|"),
              1);
    EXPECT_EQ(Notices(), 1);
}

}  // namespace
}  // namespace nuvaro::test
