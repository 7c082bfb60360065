#pragma once

#include <string>

namespace nuvaro {

// A window's position on the screen, its size, and the WM_CLASS class of its top-level ancestor.
struct TXWindow {
    bool Exists = false;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::string TopClass;
};

// A connection to an X display for the few questions xdotool cannot answer. Xlib stays inside the
// implementation: its macros (Status, None, Bool) would clash with ordinary code.
class TXConnection {
public:
    // Throws when the display cannot be opened.
    explicit TXConnection(const std::string& Name);
    TXConnection(const TXConnection&) = delete;
    TXConnection& operator=(const TXConnection&) = delete;
    ~TXConnection();

    // True when some client owns the selection (for the tray: "_NET_SYSTEM_TRAY_S0").
    bool SelectionOwned(const std::string& Selection) const;
    // Where the window is and in which top-level window it sits; Exists false when it is gone.
    TXWindow Describe(unsigned long Window) const;
    // How many items the window's property Name holds; 0 when it has none.
    unsigned long PropertyItems(unsigned long Window, const std::string& Name) const;

private:
    void* Display_;
};

}  // namespace nuvaro
