// The satellite provider's account kept in the program's settings: taken at start-up, edited on
// the settings window's account page and applied at once.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "settingswindow/SatAccountFields.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

const std::string kConfig =
    std::string(kServer) + Remote("main", kEu) + Local("main", "127.0.0.1:3128", "service_int = 0");
const TSatAccount kKept{true, "RAM1", "sl", "sp", false};
constexpr const char* kKeptRequest =
    "request 127.0.0.1:3128 http://am1.raduga.example/rus/?mode=info sl:sp ";

// The session's autostart folders are the test's own, which the window reads.
class SatAccountTest : public FormTest {
protected:
    SatAccountTest() {
        for (const auto& [Name, Folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CONFIG_DIRS", "xdg"}}) {
            if (const char* Old = std::getenv(Name)) OldFolders.emplace_back(Name, Old);
            setenv(Name, Dir.File(Folder).c_str(), 1);
        }
    }
    ~SatAccountTest() override {
        for (const char* Name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) unsetenv(Name);
        for (const auto& [Name, Old] : OldFolders) setenv(Name.c_str(), Old.c_str(), 1);
    }

    TSatAccountFields& Open() {
        EXPECT_TRUE(Form().Click("Settings1").isEmpty());
        TSettingsWindow* Window = Form().SettingsWindow1();
        if (Window == nullptr) throw std::runtime_error("the settings window did not open");
        return *Window->SatFields;
    }

    // OK, and every command it asks for run to its end.
    void Ok() {
        Form().SettingsWindow1()->Buttons->button(QDialogButtonBox::Ok)->click();
        bool Ended = false;
        ASSERT_TRUE(Form().Click("N4", [&Ended] { Ended = true; }).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&Ended] { return Ended; }, 10000));
    }

    bool SatShown() { return Form().Item("SatBalance0001")->isVisible(); }

    std::vector<std::pair<std::string, std::string>> OldFolders;
};

TEST_F(SatAccountTest, TheConfigurationsSectionIsKept) {
    StartWith(kConfig + "[balance]\nsat = SPS\nsatlogin = ann\nsatpass = pw\nsatsetspeed = 1\n");
    EXPECT_EQ(ProgramSettings.SatAccount(), (TSatAccount{true, "SPS", "ann", "pw", true}));
    // The daemon's file stays as the writer makes it.
    EXPECT_EQ(Read("nuvaro.conf").find("balance"), std::string::npos);
}

TEST_F(SatAccountTest, AStartWithoutASectionShowsAndAsksTheKeptAccount) {
    ProgramSettings.SetSatAccount(kKept);
    StartWith(kConfig);
    EXPECT_TRUE(SatShown());
    EXPECT_EQ(StartupEvents.back(), kKeptRequest);
    EXPECT_TRUE(Form().Config.SatEnabled);
}

TEST_F(SatAccountTest, ThePageShowsTheAccountInUseWithThePasswordMasked) {
    ProgramSettings.SetSatAccount(kKept);
    StartWith(kConfig);
    const TSatAccountFields& Fields = Open();
    EXPECT_EQ(Fields.Provider->currentText(), "Raduga AM1 (RAM1)");
    EXPECT_EQ(Fields.Login->text(), "sl");
    EXPECT_EQ(Fields.Pass->text(), "sp");
    EXPECT_EQ(Fields.Pass->echoMode(), QLineEdit::Password);
    // Scripts that read the status never see it.
    EXPECT_EQ(Form().StatusLines().indexOf("sp\n"), -1);
}

// OK applies a changed account at once: kept, the item shown and its balance asked through the
// daemon that runs, which is not restarted for it.
TEST_F(SatAccountTest, AnAccountEditedOnThePageIsAppliedAtOnce) {
    StartWith(kConfig);
    EXPECT_FALSE(SatShown());
    TSatAccountFields& Fields = Open();
    Fields.Provider->setCurrentIndex(Fields.Provider->findText("PlanetSky (PS)"));
    Fields.Login->setText("neo");
    Fields.Pass->setText("n3w");
    Ok();
    EXPECT_TRUE(SatShown());
    EXPECT_EQ(ProgramSettings.SatAccount(), (TSatAccount{true, "PS", "neo", "n3w", false}));
    EXPECT_TRUE(Saw("request 127.0.0.1:3128 http://www.planetsky.example/ neo:n3w "));
    EXPECT_FALSE(Saw("stop"));
    EXPECT_EQ(Form().Config.SatProvider, "PS");
}

TEST_F(SatAccountTest, NoneHidesTheItemAndKeepsNoAccount) {
    ProgramSettings.SetSatAccount(kKept);
    StartWith(kConfig);
    TSatAccountFields& Fields = Open();
    Fields.Provider->setCurrentIndex(0);
    EXPECT_FALSE(Fields.Pass->isEnabled());
    Ok();
    EXPECT_FALSE(SatShown());
    EXPECT_EQ(ProgramSettings.SatAccount(), TSatAccount{});
    EXPECT_FALSE(Form().Config.SatEnabled);
    EXPECT_FALSE(Saw(kKeptRequest));
}

// An OK that leaves the account as it was asks the provider nothing: each request may cost.
TEST_F(SatAccountTest, AnUnchangedAccountAsksNothing) {
    ProgramSettings.SetSatAccount(kKept);
    StartWith(kConfig);
    Open();
    Ok();
    EXPECT_TRUE(SatShown());
    EXPECT_FALSE(Saw(kKeptRequest));
}

}  // namespace
}  // namespace nuvaro::test
