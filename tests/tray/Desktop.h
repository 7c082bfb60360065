#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tray/Process.h"

namespace nuvaro {

// A window's place on the screen and its class.
struct TWindowInfo {
    unsigned long Id = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::string TopClass;  // WM_CLASS class of the window's top-level ancestor
};

class TXConnection;

// A private X server (Xvfb) on a free display with a tray host (trayer) in it, stopped by process
// id when the object goes away.
class TDesktop {
public:
    // Starts Xvfb, then (WithTray) trayer, and waits until the tray selection is owned.
    explicit TDesktop(const std::string& LogDir, bool WithTray = true);
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;
    ~TDesktop();

    // Starts trayer and waits until it owns the tray selection.
    void StartTray();
    // Ends trayer by its process id and waits until the tray selection has no owner.
    void StopTray();
    bool TrayOwned() const;

    // Visible windows whose class (or instance) name is ClassName, as xdotool finds them.
    std::vector<TWindowInfo> VisibleWindows(const std::string& ClassName) const;
    // The visible windows of ClassName that sit inside the tray host's window.
    std::vector<TWindowInfo> EmbeddedIcons(const std::string& ClassName) const;
    // Visible windows whose title is Title.
    std::vector<TWindowInfo> WindowsNamed(const std::string& Title) const;

    // Runs xdotool with Args on this display; true when it exits 0.
    bool Xdotool(const std::vector<std::string>& Args) const;
    // Writes a picture of the whole screen to Path (ImageMagick import).
    bool Screenshot(const std::string& Path) const;
    // DISPLAY for programs that run on this desktop.
    TEnv Env() const { return {{"DISPLAY", Display_}}; }

private:
    std::vector<TWindowInfo> Search(const std::vector<std::string>& Args) const;
    TWindowInfo Describe(unsigned long Id) const;

    std::string LogDir_;
    std::string Display_;
    TProcess Xvfb_;
    TProcess Tray_;
    std::unique_ptr<TXConnection> X_;
};

}  // namespace nuvaro
