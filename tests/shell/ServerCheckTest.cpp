/*
 * Drives the menu's server checks against a probe whose answers the tests choose. A test starts
 * the form on the EU server, sets each address's answer with Answer, clicks an item through
 * ClickAndWait, then reads captions, check marks, the saved nuvaro.conf and the recorded Events.
 * ServerProbe.Now is a clock moved by hand, so the age of a result is exact to the millisecond.
 */
#include <QCoreApplication>
#include <array>
#include <string>
#include <vector>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

constexpr const char* kRuM9 = "192.0.2.3";
constexpr const char* kAllFive =
    "measure 192.0.2.1 192.0.2.2 192.0.2.3 192.0.2.4 192.0.2.5 port 2002";
// Negative, so that neither marker can be taken for a measured time.
constexpr int No = -1;
constexpr int Untested = -2;

class ServerCheckTest : public FormTest {
protected:
    // The five servers' answers in the settings' order (EU, RU-M10, RU-M9, UA, USA).
    void Answer(const std::array<int, 5>& Ms) {
        // Paired with Ms by index: in {48, No, ...} the 48 goes to kEu and the No to kRuM10.
        const char* Addresses[] = {kEu, kRuM10, kRuM9, kUa, kUsa};
        for (size_t I = 0; I < 5; ++I)
            ServerProbe.Answers[Addresses[I]] =
                Ms[I] == No         ? TServerResult{EServerAnswer::NoAnswer, 0}
                : Ms[I] == Untested ? TServerResult{EServerAnswer::NotTested, 0}
                                    : TServerResult{EServerAnswer::Answered, Ms[I]};
    }
    // Asks for a click and lets the event loop run until its handler has ended.
    void ClickAndWait(const char* Name) {
        // The callback writes to this local, so the function must not return before the handler
        // has ended.
        bool Ended = false;
        ASSERT_TRUE(Form().Click(Name, [&Ended] { Ended = true; }).isEmpty());
        while (!Ended) QCoreApplication::processEvents();
    }
    std::vector<std::string> ServerMarks() {
        return CheckedOf(
            {"EuropeServer1", "Moscowserver1", "RUM9server1", "Ukraineserver1", "USAserver1"});
    }
    // Names kEu and not kRuM10, so finding kRuM10 in the file later proves that a switch was
    // saved.
    std::string OnEu() {
        return std::string(kServer) + Remote("a", kEu) +
               Local("a", "127.0.0.1:3128", "service_int = 0");
    }
};

TEST_F(ServerCheckTest, TestServersShowsEachServersLastMeasure) {
    StartWith(OnEu());
    Answer({48, No, Untested, 120, No});
    ClickAndWait("TestServers1");
    // The whole list is compared: one measurement covers the five addresses, and no stop of the
    // daemon is recorded beside it.
    EXPECT_EQ(Events, std::vector<std::string>{kAllFive});
    const std::pair<const char*, const char*> Lines[] = {
        {"EuropeLatency1", "EU server: 48 ms"},
        {"MoscowLatency1", "RU-M10 server: no answer"},
        {"RUM9Latency1", "RU-M9 server: not tested"},
        {"UkraineLatency1", "UA server: 120 ms"},
        {"USALatency1", "USA server: no answer"},
    };
    for (const auto& [Name, Line] : Lines) EXPECT_EQ(Caption(Name).toStdString(), Line);
    EXPECT_TRUE(Form().TrayIcon().toolTip().endsWith("\nServer: EU server, 48 ms"))
        << Form().TrayIcon().toolTip().toStdString();
}

TEST_F(ServerCheckTest, TheFastestIsSwitchedToAsAClickOnItsItem) {
    struct TCase {
        const char* Name;
        std::array<int, 5> Ms;
        std::vector<std::string> Marks;
    };
    // The current server stays unless another beats it by more than 50 ms: 200 against 40 gains
    // 160 and switches, 90 against 40 gains exactly 50 and stays.
    const TCase Cases[] = {
        {"a faster one", {200, 40, No, No, 90}, {"Moscowserver1"}},
        {"the current within 50 ms", {90, 40, No, No, No}, {"EuropeServer1"}},
        {"the current is the fastest", {30, 40, No, No, No}, {"EuropeServer1"}},
        {"nothing answers", {No, No, No, No, Untested}, {"EuropeServer1"}},
    };
    for (const TCase& Case : Cases) {
        // The probe's clock stands still between cases, so results still held would count as
        // fresh, and an earlier case's stop would satisfy Saw.
        Shell.reset();
        Events.clear();
        StartWith(OnEu());
        Answer(Case.Ms);
        ClickAndWait("FastestServer1");
        EXPECT_EQ(ServerMarks(), Case.Marks) << Case.Name;
        const bool Switched = Case.Marks.front() != "EuropeServer1";
        EXPECT_EQ(Saw("stop"), Switched) << Case.Name;
        EXPECT_EQ(Read("nuvaro.conf").find(kRuM10) != std::string::npos, Switched) << Case.Name;
    }
}

TEST_F(ServerCheckTest, ResultsYoungerThanAMinuteAreNotMeasuredAgain) {
    StartWith(OnEu());
    Answer({30, 40, No, No, No});
    ClickAndWait("TestServers1");
    // At 59999 ms the results are reused; 2 ms later, at 60001, they are measured again.
    ServerProbe.Now += 60000 - 1;
    ClickAndWait("FastestServer1");
    EXPECT_EQ(std::count(Events.begin(), Events.end(), kAllFive), 1);
    ServerProbe.Now += 2;
    ClickAndWait("FastestServer1");
    EXPECT_EQ(std::count(Events.begin(), Events.end(), kAllFive), 2);
}

TEST_F(ServerCheckTest, TheReportListsTheServersInMenuOrderThenTheCurrentOne) {
    StartWith(OnEu());
    Answer({48, No, Untested, 7, No});
    QString Report;
    ASSERT_TRUE(Form().ReportServers([&Report](QString Text) { Report = Text; }).isEmpty());
    while (Report.isEmpty()) QCoreApplication::processEvents();
    // RU-M10 gave no answer and RU-M9 was not tested, yet both read "-" here, unlike in the menu
    // captions.
    EXPECT_EQ(Report.toStdString(),
              "EuropeServer1\t192.0.2.1\t48\n"
              "Moscowserver1\t192.0.2.2\t-\n"
              "RUM9server1\t192.0.2.3\t-\n"
              "Ukraineserver1\t192.0.2.4\t7\n"
              "USAserver1\t192.0.2.5\t-\n"
              "current\tEuropeServer1\n");
}

TEST_F(ServerCheckTest, AMeasureUnderWayKeepsTheStatusAnsweringAndShutDownEndsIt) {
    StartWith(OnEu());
    ServerProbe.Hold = true;
    // ClickAndWait would not return here, because the held probe keeps the handler from ending.
    Form().Click("TestServers1");
    QCoreApplication::processEvents();
    ASSERT_EQ(ServerProbe.HeldCount(), 1u);
    EXPECT_TRUE(Form().StatusLines().contains("EuropeLatency1\tEU server: not tested\t-\n"));
    Form().ShutDown1Click();
    EXPECT_EQ(ServerProbe.HeldCount(), 0u);
    EXPECT_EQ(Caption("EuropeLatency1").toStdString(), "EU server: not tested");
}

}  // namespace
}  // namespace nuvaro::test
