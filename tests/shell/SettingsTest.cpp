/*
 * Opens the settings window of a form running in the test's own process, edits it, leaves it by
 * OK, Enter, Cancel or Esc, and checks nuvaro.conf, the recorded events and the session's
 * autostart entry. A test calls StartWith, then Open, and after its edits LetCommandsRun before it
 * looks at files or events, because what OK asks for runs later, as commands. SettingsTable takes
 * one such path through several kinds of change.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "account/SpeedTable.h"
#include "settingswindow/SettingsWindow.h"
#include "setup/AccountFields.h"
#include "tests/shell/FormFixture.h"
#include "views/HistoryWindow.h"

namespace nuvaro::test {
namespace {

// The mru of 500 is there to be watched: a change of speeds must keep it, a change of provider
// must replace it.
const std::string kConfig = std::string(kServer) + Remote("main", kEu, "mru = 500\n") +
                            Local("main", "127.0.0.1:3128", "service_int = 0");

// The user's config home and the system's config folders are the test's own, so that the
// session's start is never the real one's.
class SettingsTest : public FormTest {
protected:
    // Runs before any StartWith, so the form never sees the real folders. The old value is copied
    // before setenv, which may invalidate the pointer getenv returned.
    SettingsTest() {
        for (const auto& [Name, Folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CONFIG_DIRS", "xdg"}}) {
            if (const char* Old = std::getenv(Name)) OldFolders.emplace_back(Name, Old);
            setenv(Name, Dir.File(Folder).c_str(), 1);
        }
    }
    // Both variables are removed first and then the remembered ones set again, so one that was not
    // set before the test is not left behind empty.
    ~SettingsTest() override {
        for (const char* Name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) unsetenv(Name);
        for (const auto& [Name, Old] : OldFolders) setenv(Name.c_str(), Old.c_str(), 1);
    }

    // The window must be there as soon as Click returns, without a turn of the event loop. A
    // missing window throws, since there would be nothing to return a reference to.
    TSettingsWindow& Open() {
        bool Ended = false;
        EXPECT_TRUE(Form().Click("Settings1", [&Ended] { Ended = true; }).isEmpty());
        EXPECT_TRUE(Ended);
        TSettingsWindow* Window = Form().SettingsWindow1();
        if (Window == nullptr) throw std::runtime_error("the settings window did not open");
        return *Window;
    }

    // Lets every command asked for so far run to its end.
    void LetCommandsRun() {
        // Commands run in the order they were asked for, so once N4's handler has ended, those
        // asked for before it have ended too. The wait gives up after 10 seconds.
        bool Ended = false;
        ASSERT_TRUE(Form().Click("N4", [&Ended] { Ended = true; }).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&Ended] { return Ended; }, 10000));
    }

    // Returns without waiting for the save: follow it with LetCommandsRun before reading files or
    // events.
    static void Ok(TSettingsWindow& Window) {
        Window.Buttons->button(QDialogButtonBox::Ok)->click();
    }

    // Holds just the variables that had a value before the test.
    std::vector<std::pair<std::string, std::string>> OldFolders;
};

// One edit and its expected outcome. InFile also decides whether a restart is expected: an empty
// list means the same file and no stop or start.
struct TSettingsCase {
    const char* Name;
    std::function<void(TAccountFields&)> Change;
    std::vector<std::string> InFile;  // lines the saved file has; none: the file is not saved
    const char* SpeedMark;            // the speed_in item marked after, if any
};

class SettingsTable : public SettingsTest, public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(SettingsTable, OkSavesTheChangeAndRestartsTheDaemonForIt) {
    const TSettingsCase& Case = GetParam();
    StartWith(kConfig);
    // Read after the start, so that anything the start itself writes is not taken for the effect
    // of the edit.
    const std::string Before = Read("nuvaro.conf");
    TSettingsWindow& Window = Open();
    EXPECT_EQ(Window.Fields->Edit1->text(), "user");
    EXPECT_EQ(Window.Fields->Edit5->text(), "2002");
    Case.Change(*Window.Fields);
    // Taken while the window is open and still holds the password, old or newly typed, which is
    // when a leak into the status would show.
    const QString Status = Form().StatusLines();
    EXPECT_NE(Status.indexOf("\ndialog\tSettings\n"), -1) << Status.toStdString();
    for (const char* Password : {"secret", "n3wpass"})
        EXPECT_EQ(Status.indexOf(Password), -1) << Status.toStdString();

    // Enter is OK.
    QTest::keyClick(Window.Fields->Edit1, Qt::Key_Return);
    EXPECT_EQ(Form().SettingsWindow1(), nullptr);
    LetCommandsRun();

    const std::string After = Read("nuvaro.conf");
    // The indent and the line end are part of the match, so "port = 2100" is not satisfied by
    // "port = 21000".
    for (const std::string& Line : Case.InFile)
        EXPECT_NE(After.find("  " + Line + "\r\n"), std::string::npos) << Line << "\n" << After;
    // An OK without a change must leave the file identical byte for byte and the daemon running.
    EXPECT_EQ(After == Before, Case.InFile.empty()) << After;
    EXPECT_EQ(Saw("stop"), !Case.InFile.empty());
    EXPECT_EQ(Saw("start"), !Case.InFile.empty());
    if (Case.SpeedMark) {
        EXPECT_TRUE(Checked(Case.SpeedMark));
    }
    for (const std::string& Event : Events)
        EXPECT_EQ(Event.find("n3wpass"), std::string::npos) << Event;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettingsTable,
    ::testing::Values(
        TSettingsCase{"Nothing", [](TAccountFields&) {}, {}, nullptr},
        TSettingsCase{"Login",
                      [](TAccountFields& Fields) { Fields.Edit1->setText("newuser"); },
                      {"login = newuser", "passwd = secret", "speed_in = 16000:25000"},
                      nullptr},
        TSettingsCase{"Password",
                      [](TAccountFields& Fields) { Fields.Edit2->setText("n3wpass"); },
                      {"login = user", "passwd = n3wpass"},
                      nullptr},
        TSettingsCase{"Port",
                      [](TAccountFields& Fields) { Fields.Edit5->setText("2100"); },
                      {"port = 2100", "login = user", "port = 127.0.0.1:3128"},
                      nullptr},
        TSettingsCase{"Speeds",
                      [](TAccountFields& Fields) { Fields.ComboBox3->setCurrentIndex(3); },
                      {"mru = 500", "speed_in = 26000", "speed_out = 13000", "port = 2002"},
                      "N256K1"},
        TSettingsCase{"Provider",
                      [](TAccountFields& Fields) {
                          // Neither the port nor the mru is typed in: both follow from the two
                          // choices, the port going from 2002 to 2040 and the mru from 500 to
                          // 1400.
                          Fields.ComboBox1->setCurrentIndex(2);
                          Fields.ComboBox2->setCurrentIndex(3);
                      },
                      {"port = 2040", "mru = 1400"},
                      nullptr}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The port 70000 lies above 65535, the highest TCP port. The login edited beside it is valid, yet
// it must not be saved either: an OK takes the whole page or nothing.
TEST_F(SettingsTest, APortThatCannotBeUsedIsNamedAndNothingIsSaved) {
    StartWith(kConfig);
    const std::string Before = Read("nuvaro.conf");
    TSettingsWindow& Window = Open();
    Window.Fields->Edit1->setText("newuser");
    Window.Fields->Edit5->setText("70000");
    Ok(Window);
    // A refused OK keeps the window open, so that the user can correct the entry.
    EXPECT_EQ(Form().SettingsWindow1(), &Window);
    EXPECT_TRUE(Window.Problem->isVisibleTo(&Window));
    EXPECT_NE(Window.Problem->text().indexOf("70000"), -1) << Window.Problem->text().toStdString();

    // Cancel, and Esc likewise, change nothing; the next opening shows the configuration again.
    Window.Buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(Form().SettingsWindow1(), nullptr);
    // The window object outlives its closing and is shown again, so Window still refers to it,
    // while SettingsWindow1 gives null in between. Opening must therefore refill the fields and
    // hide the old problem.
    Open();
    EXPECT_EQ(Window.Fields->Edit1->text(), "user");
    EXPECT_FALSE(Window.Problem->isVisibleTo(&Window));
    Window.Fields->Edit1->setText("other");
    QTest::keyClick(&Window, Qt::Key_Escape);
    EXPECT_EQ(Form().SettingsWindow1(), nullptr);
    // Gives a save asked for by mistake the time to reach the file before the comparison.
    LetCommandsRun();
    EXPECT_EQ(Read("nuvaro.conf"), Before);
    EXPECT_FALSE(Saw("stop"));
}

// In Russian the windows are titled in Russian, and --status names them as in every language.
TEST_F(SettingsTest, TheStatusNamesOpenWindowsAsInEveryLanguage) {
    StartWith(kConfig);
    Translations.Apply(ELanguage::Russian);
    const struct {
        const char* Item;
        const char* Name;
        const char* Title;
        // A function, because the window is looked up after the click that opens it.
        std::function<const QWidget*()> Window;
    } Cases[] = {
        {"Settings1", "Settings", "Настройки", [this] { return Form().SettingsWindow1(); }},
        {"TrafficHistory1", "Traffic history", "История трафика",
         [this] { return Form().HistoryWindow1(); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Item);
        ASSERT_TRUE(Form().Click(Case.Item).isEmpty());
        LetCommandsRun();
        const QWidget* Window = Case.Window();
        ASSERT_NE(Window, nullptr);
        EXPECT_EQ(Window->windowTitle(), QString::fromUtf8(Case.Title));
        const QString Status = Form().StatusLines();
        // The status is read by scripts, so its dialog line carries the English name even while
        // the title is Russian.
        EXPECT_NE(Status.indexOf(QStringLiteral("\ndialog\t") + Case.Name + '\n'), -1)
            << Status.toStdString();
    }
}

// A change to what was read from nuvaro.conf.orig lasts this run only: the window says so.
TEST_F(SettingsTest, TheWindowSaysWhenTheConfigurationCameFromTheOriginal) {
    for (const char* File : {"nuvaro.conf", "nuvaro.conf.orig"}) {
        Shell.reset();
        // The first pass leaves a nuvaro.conf behind; with it gone, the second pass has only
        // nuvaro.conf.orig to read.
        std::filesystem::remove(Dir.File("nuvaro.conf"));
        StartWith(kConfig, File);
        TSettingsWindow& Window = Open();
        // isVisibleTo asks about the note relative to its window, whether or not the window itself
        // is on the screen.
        EXPECT_EQ(Window.OriginalNote->isVisibleTo(&Window), std::string(File) != "nuvaro.conf")
            << File;
        EXPECT_NE(Window.OriginalNote->text().indexOf("next start"), -1);
    }
}

// Installed, the package's entry starts the shell; the user's own switches it off and on.
TEST_F(SettingsTest, StartWithTheSessionIsTheUsersAutostartEntry) {
    // This folder stands for the system's, where the package's entry would be. The box is ticked
    // because of it, although the user has no entry yet.
    std::filesystem::create_directories(Dir.File("xdg/autostart"));
    Dir.Write("xdg/autostart/nuvaro-shell.desktop",
              "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=nuvaro_shell\n");
    StartWith(kConfig);
    const std::string Entry = Dir.File("config/autostart/nuvaro-shell.desktop");
    TSettingsWindow& Window = Open();
    EXPECT_TRUE(Window.StartWithSession->isChecked());
    Window.StartWithSession->setChecked(false);
    Ok(Window);
    LetCommandsRun();
    // An entry of the same name in the user's folder takes precedence over the system's, and
    // Hidden=true makes the session ignore it.
    EXPECT_NE(TTempDir::Read(Entry).find("Hidden=true"), std::string::npos);
    EXPECT_FALSE(Saw("stop"));

    EXPECT_FALSE(Open().StartWithSession->isChecked());
    Window.StartWithSession->setChecked(true);
    Ok(Window);
    LetCommandsRun();
    // Ticking the box again removes the user's entry instead of rewriting it, so the package's own
    // counts once more.
    EXPECT_FALSE(std::filesystem::exists(Entry));
}

// Run from a build tree, nothing starts the shell at login until the box is ticked; then the
// user's own entry starts this program in its working folder.
TEST_F(SettingsTest, StartWithTheSessionFromABuildTreeWritesTheUsersOwnEntry) {
    StartWith(kConfig);
    const std::string Entry = Dir.File("config/autostart/nuvaro-shell.desktop");
    TSettingsWindow& Window = Open();
    EXPECT_FALSE(Window.StartWithSession->isChecked());
    Window.StartWithSession->setChecked(true);
    Ok(Window);
    LetCommandsRun();
    const std::string Written = TTempDir::Read(Entry);
    // The form runs inside the test program, so the program the entry must start is the test's own
    // executable.
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(Written.find("\nExec=\"" + Self + "\"\n"), std::string::npos) << Written;
    EXPECT_NE(Written.find("\nPath=" + std::filesystem::current_path().string() + "\n"),
              std::string::npos)
        << Written;
    // A fresh opening reads the state back from the entry just written.
    EXPECT_TRUE(Open().StartWithSession->isChecked());
}

}  // namespace
}  // namespace nuvaro::test
