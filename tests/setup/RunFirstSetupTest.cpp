#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/Errors.h"
#include "setup/RunFirstSetup.h"
#include "tests/setup/DialogDriver.h"

namespace nuvaro {
namespace {

using test::Box;
using test::Edit;
using test::Select;
using test::Type;
using test::TypeOver;

const std::string EuAddress = "192.0.2.10";

// The two listeners every first run writes: the HTTP proxy and service 2.
const std::string kLocals =
    "[local]\r\n"
    "  remote = nuvarohub\r\n"
    "  port = 127.0.0.1:3128\r\n"
    "  service_int = 0\r\n"
    "\r\n"
    "[local]\r\n"
    "  remote = nuvarohub\r\n"
    "  port = 127.0.0.1:1080\r\n"
    "  service_int = 2\r\n"
    "\r\n";
using TActions = std::function<void(TOKRightDlg&)>;

// Has the signature of TActions, so it serves both as the last step of a longer action and as a
// complete action in Run(PressOK).
void PressOK(TOKRightDlg& Dialog) {
    QTest::mouseClick(test::Control<QPushButton>(Dialog, "OKBtn"), Qt::LeftButton);
}

// Each test runs in a fresh working directory, where the setup writes ./nuvaro.conf.
class RunFirstSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and
        // Pattern holds the real name only after the call.
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "nuvaro-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
        WorkDir = Pattern;
        // Must be saved before the switch below, because TearDown has no other way back.
        OldDir = std::filesystem::current_path();
        std::filesystem::current_path(WorkDir);
    }
    void TearDown() override {
        // Leaves the directory before deleting it, so the process never keeps a removed working
        // directory. The error_code overload stops a failed cleanup from throwing out of TearDown.
        std::filesystem::current_path(OldDir);
        std::error_code Ignored;
        std::filesystem::remove_all(WorkDir, Ignored);
    }

    // Runs the setup while Actions drive the open dialog; Actions end by closing it.
    bool Run(const TActions& Actions) {
        // A zero timeout fires only once an event loop runs, which here is the one inside
        // RunFirstSetup. Calling Actions directly would press buttons on a dialog that is not open
        // yet. The lambda holds its own copy of Actions.
        QTimer::singleShot(0, &Dialog, [this, Actions] {
            Actions(Dialog);
            // Without this fallback, actions that forget to close the dialog would leave
            // RunFirstSetup waiting and hang the whole test program. The failure is recorded
            // first, then the dialog is rejected so that the call returns.
            if (Dialog.isVisible()) {
                ADD_FAILURE() << "the actions left the dialog open";
                Dialog.done(QDialog::Rejected);
            }
        });
        // Messages are appended in the order they are reported and are not cleared here, so a test
        // that calls Run repeatedly sees the sum of all its runs.
        return RunFirstSetup(Dialog, Config, EuAddress,
                             [this](const std::string& Message) { Messages.push_back(Message); });
    }

    static std::string ReadFile(const std::string& Name) {
        // Binary mode keeps the CR LF pairs that the expected texts spell out. A file that cannot
        // be opened reads as an empty string, so a missing file shows up as a mismatch and not as
        // an exception.
        std::ifstream In(Name, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path WorkDir;
    std::filesystem::path OldDir;
    TOKRightDlg Dialog;
    TConfig Config;
    std::vector<std::string> Messages;
};

// Ground speed row 3 gives 26000 in and 13000 out. The login is typed as Unicode and must land in
// the file as the four Windows-1251 bytes C8 E2 E0 ED, while the equals sign and the space in the
// password are written without quoting or escaping.
TEST_F(RunFirstSetupTest, TypicalChoiceWritesTheExampleFile) {
    ASSERT_TRUE(Run([](TOKRightDlg& D) {
        Select(Box(D, "ComboBox3"), 3);
        Type(Edit(D, "Edit1"), QStringLiteral("Иван"));
        Type(Edit(D, "Edit2"), QStringLiteral("p=ss w"));
        PressOK(D);
    }));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(ReadFile("nuvaro.conf"),
              "[server]\r\n"
              "  port = 2002\r\n"
              "  log = client.log\r\n"
              "  traffic = 60\r\n"
              "  datatimeout = 180\r\n"
              "\r\n"
              "[remote]\r\n"
              "  name = nuvarohub\r\n"
              "  server = 192.0.2.10:1025\r\n"
              "  login = \xC8\xE2\xE0\xED\r\n"
              "  passwd = p=ss w\r\n"
              "  mtu = 500\r\n"
              "  mru = 500\r\n"
              "  speed_in = 26000\r\n"
              "  speed_out = 13000\r\n"
              "\r\n" +
                  kLocals);
    EXPECT_EQ(Config.RemoteCount, 1);
    EXPECT_EQ(Config.Server.Traffic, 60);
}

// Missing values do not block OK: the run still returns true and writes the file. Each of the four
// gaps produces one message, and its line is left out of [remote] instead of being written empty
// or as zero.
TEST_F(RunFirstSetupTest, AllDefaultsWriteWithoutLoginPasswordAndSpeeds) {
    ASSERT_TRUE(Run(PressOK));
    const std::vector<std::string> Expected{
        "Ошибка записи конфига - не заполнен login",
        "Ошибка записи конфига - не заполнен пароль",
        "Ошибка записи конфига - не указан speed_in",
        "Ошибка записи конфига - не указан speed_out",
    };
    // Comparing whole vectors fixes the order of the messages as well as their texts.
    EXPECT_EQ(Messages, Expected);
    EXPECT_EQ(ReadFile("nuvaro.conf"),
              "[server]\r\n"
              "  port = 2002\r\n"
              "  log = client.log\r\n"
              "  traffic = 60\r\n"
              "  datatimeout = 180\r\n"
              "\r\n"
              "[remote]\r\n"
              "  name = nuvarohub\r\n"
              "  server = 192.0.2.10:1025\r\n"
              "  mtu = 500\r\n"
              "  mru = 500\r\n"
              "\r\n" +
                  kLocals);
}

struct TChoiceCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Name;
    TActions Actions;  // without the OK press
    int32_t Port;
    int32_t Mru;
    // A zero in the three speed fields is what reading the file back gives when no such speed was
    // chosen.
    int32_t InMin;
    int32_t InMax;
    int32_t OutMax;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const TChoiceCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Uses WithParamInterface because RunFirstSetupTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class ChoiceTable : public RunFirstSetupTest, public ::testing::WithParamInterface<TChoiceCase> {};

// The file written for a choice, read back: what the daemon will see.
TEST_P(ChoiceTable, WritesTheChosenValues) {
    const TChoiceCase& Case = GetParam();
    // Login and password are filled in before the case's own steps, so a case can end with the
    // change whose effect it examines, and OK follows directly after it.
    ASSERT_TRUE(Run([&Case](TOKRightDlg& D) {
        Type(Edit(D, "Edit1"), QStringLiteral("user"));
        Type(Edit(D, "Edit2"), QStringLiteral("secret"));
        Case.Actions(D);
        PressOK(D);
    }));
    // A fresh object, so the checks below depend on the text in the file and not on the model that
    // Run filled.
    TConfig Written;
    Written.LoadFromFile("nuvaro.conf");
    ASSERT_EQ(Written.RemoteCount, 1);
    ASSERT_EQ(Written.Server.PortCount, 1);
    EXPECT_EQ(Written.Server.Ports[0], Case.Port);
    const TRemoteParams& Remote = Written.GetRemote(0);
    EXPECT_EQ(Remote.Login, "user");
    EXPECT_EQ(Remote.Mru, Case.Mru);
    EXPECT_EQ(Remote.SpeedInMin, Case.InMin);
    EXPECT_EQ(Remote.SpeedInMax, Case.InMax);
    EXPECT_EQ(Remote.SpeedOutMax, Case.OutMax);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTable,
    ::testing::Values(
        TChoiceCase{"SatelliteWithoutVpnPlanetSky",
                    [](TOKRightDlg& D) {
                        // With connection type 2 the speeds come from two boxes: ground row 2
                        // supplies only the 7000 out, its 13000 in is dropped, and satellite row 5
                        // supplies the 100000 in. Row 5 of ComboBox2 leads to port 2003.
                        Select(Box(D, "ComboBox1"), 2);
                        Select(Box(D, "ComboBox2"), 5);
                        Select(Box(D, "ComboBox3"), 2);
                        Select(Box(D, "ComboBox4"), 5);
                    },
                    2003, 1400, 0, 100000, 7000},
        TChoiceCase{"PortTypedAfterTheLastBoxChange",
                    [](TOKRightDlg& D) {
                        Select(Box(D, "ComboBox1"), 2);
                        Select(Box(D, "ComboBox2"), 5);
                        // No box changes after this, so the typed 2100 survives. The last case of
                        // the table shows the opposite order.
                        TypeOver(Edit(D, "Edit5"), QStringLiteral("2100"));
                    },
                    2100, 1400, 0, 0, 0},
        TChoiceCase{"PortWithTrailingSpace",
                    [](TOKRightDlg& D) { Type(Edit(D, "Edit5"), QStringLiteral("2026 ")); }, 2002,
                    500, 0, 0, 0},
        TChoiceCase{"PortWithLeadingSpace",
                    [](TOKRightDlg& D) { Type(Edit(D, "Edit5"), QStringLiteral(" 2026")); }, 2026,
                    500, 0, 0, 0},
        TChoiceCase{"SatelliteSpeed9",
                    [](TOKRightDlg& D) {
                        // Satellite row 9 is a range, so both ends are written: 50000 to 200000
                        // in. Ground row 6 gives 52000 out, and the port stays 2002 because
                        // ComboBox2 is not touched.
                        Select(Box(D, "ComboBox1"), 1);
                        Select(Box(D, "ComboBox3"), 6);
                        Select(Box(D, "ComboBox4"), 9);
                    },
                    2002, 1400, 50000, 200000, 52000},
        TChoiceCase{"ConnectionTypeTypedOver",
                    [](TOKRightDlg& D) {
                        // Text typed into the type box, instead of a picked row, ends up as a
                        // satellite connection: mru 1400, no inbound speed because ComboBox4 is
                        // untouched, and only the 13000 out from ground row 3.
                        TypeOver(Box(D, "ComboBox1")->lineEdit(), QStringLiteral("Спутник"));
                        Select(Box(D, "ComboBox3"), 3);
                    },
                    2002, 1400, 0, 0, 13000},
        TChoiceCase{"SatelliteSpeedIgnoredWithoutSatellite",
                    [](TOKRightDlg& D) {
                        Select(Box(D, "ComboBox1"), 2);
                        Select(Box(D, "ComboBox2"), 0);
                        Select(Box(D, "ComboBox4"), 9);
                        // Going back to type 0 makes the satellite row 9 chosen just before
                        // irrelevant: mru is 500 and both speeds are the 7000 of ground row 1.
                        Select(Box(D, "ComboBox1"), 0);
                        TypeOver(Edit(D, "Edit5"), QStringLiteral("5000"));
                        // Changing a box after typing a port replaces the typed text, so the file
                        // holds 2026 and not 5000.
                        Select(Box(D, "ComboBox3"), 1);
                    },
                    2026, 500, 0, 7000, 7000}),
    [](const ::testing::TestParamInfo<TChoiceCase>& Info) { return Info.param.Name; });

TEST_F(RunFirstSetupTest, SatelliteWithoutSpeedReportsSpeedIn) {
    ASSERT_TRUE(Run([](TOKRightDlg& D) {
        Select(Box(D, "ComboBox1"), 1);
        // Ground row 0 still supplies 1000 out, so speed_out is not reported. Inbound speed would
        // have to come from the satellite box, which has no selection.
        Select(Box(D, "ComboBox3"), 0);
        Type(Edit(D, "Edit1"), QStringLiteral("user"));
        Type(Edit(D, "Edit2"), QStringLiteral("secret"));
        PressOK(D);
    }));
    EXPECT_EQ(Messages, std::vector<std::string>{"Ошибка записи конфига - не указан speed_in"});
}

TEST_F(RunFirstSetupTest, EnterConfirms) {
    ASSERT_TRUE(Run([](TOKRightDlg& D) {
        Type(Edit(D, "Edit1"), QStringLiteral("user"));
        // The key goes to the edit field and not to the button, so this covers the dialog's
        // default-button handling. The empty password does not prevent the file from being
        // written.
        QTest::keyClick(Edit(D, "Edit1"), Qt::Key_Return);
    }));
    EXPECT_TRUE(std::filesystem::exists("nuvaro.conf"));
}

// Every ending other than OK leaves the configuration and the disk alone.
TEST_F(RunFirstSetupTest, CancelEscAndCloseChangeNothing) {
    const TActions Endings[] = {
        [](TOKRightDlg& D) {
            QTest::mouseClick(test::Control<QPushButton>(D, "CancelBtn"), Qt::LeftButton);
        },
        [](TOKRightDlg& D) { QTest::keyClick(Edit(D, "Edit5"), Qt::Key_Escape); },
        [](TOKRightDlg& D) { D.close(); },
    };
    // The dialog and the model are reused for all three endings, so anything one ending leaked
    // into Config would still be there for the next check.
    for (const TActions& Ending : Endings) {
        EXPECT_FALSE(Run([&Ending](TOKRightDlg& D) {
            Select(Box(D, "ComboBox3"), 3);
            Type(Edit(D, "Edit1"), QStringLiteral("user"));
            Ending(D);
        }));
        // symlink_status examines the name itself without following it, so even a dangling link
        // called nuvaro.conf would count as something left on disk.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("nuvaro.conf")));
        EXPECT_EQ(Config.RemoteCount, 0);
        EXPECT_EQ(Config.Server.PortCount, 0);
        EXPECT_TRUE(Config.Server.Log.empty());
        EXPECT_TRUE(Messages.empty());
    }
}

struct TUnkeptCase {
    const char* Name;
    const char* Field;
    const char* Typed;
    const char* Named;  // what the dialog names
    const char* Mended;
    const char* Line;  // the line saved after the mend
};

void PrintTo(const TUnkeptCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class UnkeptTable : public RunFirstSetupTest, public ::testing::WithParamInterface<TUnkeptCase> {};

// A login or password that nuvaro.conf would not give back as typed (the reader trims both ends of
// a value) is named in the dialog, which stays open with the focus on it; nothing is saved until
// it is mended.
TEST_P(UnkeptTable, IsNamedInTheDialogAndNothingIsSaved) {
    const TUnkeptCase& Case = GetParam();
    ASSERT_TRUE(Run([&Case](TOKRightDlg& D) {
        Type(Edit(D, "Edit1"), QStringLiteral("user"));
        Type(Edit(D, "Edit2"), QStringLiteral("secret"));
        TypeOver(Edit(D, Case.Field), QString::fromUtf8(Case.Typed));
        PressOK(D);
        EXPECT_TRUE(D.isVisible());
        EXPECT_FALSE(std::filesystem::exists("nuvaro.conf"));
        const auto* Problem = D.findChild<QLabel*>(QStringLiteral("Problem"));
        ASSERT_NE(Problem, nullptr);
        EXPECT_TRUE(Problem->isVisibleTo(&D));
        EXPECT_NE(Problem->text().indexOf(QString::fromUtf8(Case.Named)), -1)
            << Problem->text().toStdString();
        EXPECT_EQ(D.focusWidget(), Edit(D, Case.Field));
        EXPECT_TRUE(D.rect().contains(Problem->geometry()));
        TypeOver(Edit(D, Case.Field), QString::fromUtf8(Case.Mended));
        PressOK(D);
    }));
    EXPECT_NE(ReadFile("nuvaro.conf").find(std::string("\r\n  ") + Case.Line + "\r\n"),
              std::string::npos)
        << ReadFile("nuvaro.conf");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnkeptTable,
    ::testing::Values(
        TUnkeptCase{"PasswordSpacesAtBothEnds", "Edit2", " p w ", "The password", "p w",
                    "passwd = p w"},
        TUnkeptCase{"PasswordSpaceFirst", "Edit2", " pw", "space", "pw", "passwd = pw"},
        TUnkeptCase{"LoginSpaceLast", "Edit1", "Иван ", "The login", "Иван",
                    "login = \xC8\xE2\xE0\xED"},
        TUnkeptCase{"PasswordOnlySpaces", "Edit2", "   ", "space", "s p", "passwd = s p"}),
    [](const ::testing::TestParamInfo<TUnkeptCase>& Info) { return Info.param.Name; });

TEST_F(RunFirstSetupTest, SaveFailureGoesToTheCaller) {
    std::filesystem::create_directory("nuvaro.conf");  // a directory cannot be replaced by a file
    // A false result already means that the user cancelled, so a failed save reaches the caller as
    // an exception instead.
    EXPECT_THROW(Run(PressOK), EFCreateError);
    EXPECT_EQ(Config.RemoteCount, 1);  // the model was built before the save failed
}

}  // namespace
}  // namespace nuvaro
