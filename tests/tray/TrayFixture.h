#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tray/Desktop.h"
#include "tray/ShellRun.h"
#include "tray/Sites.h"

namespace nuvaro {

// The account that the sites hold for the service balance, and its caption in the menu.
inline constexpr const char* kLogin = "alice";
inline constexpr const char* kPasswd = "s3cret";
inline constexpr long long kBalance = 1234567890;
inline constexpr const char* kBalanceCaption = "Balance: 2.4691";  // 1234567890 × 2 / 10^9

// The shell's configuration file, as the tests vary it.
struct TConfigOptions {
    std::string Server = kServerAddresses[0];
    // The port of the remote's server, which the server check connects to.
    int ServerPort = 1025;
    std::string Login = kLogin;
    std::string Passwd = kPasswd;
    std::string SpeedIn = "26000";
    std::string SpeedOut = "13000";
    // The daemon's log; the shell always follows ./client.log.
    std::string Log = "client.log";
    // Lines of a [balance] section, none when empty.
    std::string Balance;
};

// The file text for Options, with the daemon's HTTP proxy on 127.0.0.1:ProxyPort.
std::string ConfigText(const TConfigOptions& Options, int ProxyPort);

// Today's local date as the daemon writes it in its log: dd/mm/yy.
std::string LogDate(int DaysFromToday = 0);

// A test desktop with a tray, the stand-in sites, and a shell started by the test.
class TTrayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where this test keeps its run: the shell's working directory and the programs' logs.
    std::string RunDir() const;
    // The settings that point the shell at the sites and the daemon, and the desktop's DISPLAY.
    TEnv ShellEnv() const;
    // Lays out the working directory (the daemon under its default name, the CA bundle, the
    // configuration when Config is not empty, an empty ./client.log when asked) and starts the
    // shell there.
    void StartShell(const std::string& Config, bool CreateClientLog = false,
                    const TEnv& Extra = {});
    // The right-click on the tray icon; returns the popup menu's window, or Id 0.
    TWindowInfo OpenMenu();

    std::unique_ptr<TDesktop> Desktop;
    std::unique_ptr<TSites> Sites;
    std::unique_ptr<TShellRun> Shell;
    int ProxyPort = 0;
};

}  // namespace nuvaro
