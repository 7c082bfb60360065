/*
 * Runs a private X display with a tray in it and lets tests find windows, send input and take
 * screenshots there. The constructor learns the display number through a pipe, connects to that
 * display and only then starts the tray, because the wait for the tray asks the X connection about
 * its owner. Window searches take ids from xdotool and then look up place and class through X_.
 * The tools are given this display's DISPLAY, so they act on the private server and not on the
 * user's.
 */
#include "tray/Desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tray/XConnection.h"

namespace nuvaro {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 30s;
// The system tray convention names this selection after the screen, here screen 0; whoever owns it
// is the tray host.
const char* const kTraySelection = "_NET_SYSTEM_TRAY_S0";

// Reads the display number that Xvfb writes to the -displayfd pipe once it accepts clients.
std::string ReadDisplayNumber(int Fd) {
    std::string Text;
    auto Deadline = std::chrono::steady_clock::now() + kStartLimit;
    // The newline marks a complete number: a read that returns "9" may be only the start of
    // "99\n". End of file or the 30 s limit also ends the loop, and the check below then rejects
    // empty or non-numeric text.
    while (Text.find('\n') == std::string::npos) {
        auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0) break;
        pollfd P{Fd, POLLIN, 0};
        if (poll(&P, 1, static_cast<int>(Left.count())) <= 0) continue;
        char Buf[32];
        ssize_t N = read(Fd, Buf, sizeof Buf);
        if (N <= 0) break;
        Text.append(Buf, static_cast<size_t>(N));
    }
    while (!Text.empty() && std::isspace(static_cast<unsigned char>(Text.back()))) Text.pop_back();
    if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("Xvfb did not report its display");
    return Text;
}

// The class is compared without regard to case, so "Trayer" and "trayer" both match.
bool IsTrayHost(const std::string& Class) {
    std::string Lower = Class;
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Lower == "trayer";
}

}  // namespace

TDesktop::TDesktop(const std::string& LogDir, bool WithTray) : LogDir_(LogDir) {
    int Pipe[2];
    // Close-on-exec keeps both ends out of other children; PassFd lifts it for the write end in
    // Xvfb alone.
    if (pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(Pipe[1]),
                  "-screen",       "0",          "1024x768x24",
                  "-nolisten",     "tcp"};
    Spawn.Env = InheritedEnv({});
    Spawn.StderrPath = LogDir_ + "/xvfb.log";
    Spawn.PassFd = Pipe[1];
    Xvfb_ = TProcess(Spawn);
    // The parent has to drop its write end, or an Xvfb that dies early would give no end of file
    // and the read would last the full limit.
    close(Pipe[1]);
    try {
        Display_ = ":" + ReadDisplayNumber(Pipe[0]);
    } catch (...) {
        // A plain descriptor has no destructor, so it is closed here before the error goes on.
        // Xvfb_ is a complete member by now and stops its process itself.
        close(Pipe[0]);
        throw;
    }
    close(Pipe[0]);
    X_ = std::make_unique<TXConnection>(Display_);
    if (WithTray) StartTray();
}

TDesktop::~TDesktop() {
    // The tray and the X connection are clients of Xvfb, so both end before the server does.
    Tray_.Stop();
    X_.reset();
    Xvfb_.Stop();
}

void TDesktop::StartTray() {
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/trayer", "--edge",        "top",      "--align",  "right",
                  "--widthtype",     "request",       "--height", "24",       "--transparent",
                  "false",           "--SetDockType", "true",     "--expand", "true"};
    Spawn.Env = InheritedEnv({{"DISPLAY", Display_}, {"NO_AT_BRIDGE", "1"}});
    Spawn.StderrPath = LogDir_ + "/trayer.log";
    Tray_ = TProcess(Spawn);
    // The wait also ends when trayer exits, so a failed start is reported without using up the 30
    // s. The second TrayOwned tells success from that early exit.
    if (!WaitUntil([this] { return TrayOwned() || !Tray_.Running(); }, kStartLimit) || !TrayOwned())
        throw std::runtime_error("trayer did not take the tray on " + Display_);
}

void TDesktop::StopTray() {
    Tray_.Stop();
    if (!WaitUntil([this] { return !TrayOwned(); }, kStartLimit))
        throw std::runtime_error("the tray selection outlived trayer");
}

bool TDesktop::TrayOwned() const {
    return X_->SelectionOwned(kTraySelection);
}

bool TDesktop::Xdotool(const std::vector<std::string>& Args) const {
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/xdotool"};
    Spawn.Argv.insert(Spawn.Argv.end(), Args.begin(), Args.end());
    Spawn.Env = InheritedEnv(Env());
    return RunCommand(Spawn, 30s).ExitCode == 0;
}

bool TDesktop::Screenshot(const std::string& Path) const {
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/import", "-window", "root", Path};
    Spawn.Env = InheritedEnv(Env());
    return RunCommand(Spawn, 60s).ExitCode == 0;
}

std::vector<TWindowInfo> TDesktop::Search(const std::vector<std::string>& Args) const {
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/xdotool", "search"};
    Spawn.Argv.insert(Spawn.Argv.end(), Args.begin(), Args.end());
    Spawn.Env = InheritedEnv(Env());
    // xdotool exits 1 when nothing matches; its output is the answer either way.
    std::istringstream Out(RunCommand(Spawn, 30s).Out);
    std::vector<TWindowInfo> Found;
    unsigned long Id = 0;
    while (Out >> Id) {
        // A window can vanish between the search and this lookup. Describe then returns Id 0 and
        // the window is left out.
        TWindowInfo Info = Describe(Id);
        if (Info.Id != 0) Found.push_back(Info);
    }
    return Found;
}

TWindowInfo TDesktop::Describe(unsigned long Id) const {
    TXWindow W = X_->Describe(Id);
    if (!W.Exists) return {};
    return {Id, W.X, W.Y, W.Width, W.Height, W.TopClass};
}

std::vector<TWindowInfo> TDesktop::VisibleWindows(const std::string& ClassName) const {
    return Search({"--onlyvisible", "--class", ClassName});
}

std::vector<TWindowInfo> TDesktop::EmbeddedIcons(const std::string& ClassName) const {
    std::vector<TWindowInfo> Icons;
    // An icon docked in the tray has trayer's window as its top-level ancestor, while an ordinary
    // window of the same program has another class there and is dropped.
    for (const auto& W : VisibleWindows(ClassName))
        if (IsTrayHost(W.TopClass)) Icons.push_back(W);
    return Icons;
}

std::vector<TWindowInfo> TDesktop::WindowsNamed(const std::string& Title) const {
    std::string Pattern = "^";
    for (char C : Title) {
        // xdotool takes a regular expression, so special characters are escaped and the ends
        // anchored: "Setup (1)" becomes "^Setup \(1\)$", which does not match a longer title.
        if (std::string_view(".[]()*+?^$|\\{}").find(C) != std::string_view::npos) Pattern += '\\';
        Pattern += C;
    }
    return Search({"--onlyvisible", "--name", Pattern + "$"});
}

}  // namespace nuvaro
