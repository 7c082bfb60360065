/*
 * Asks an X display about selections, window positions and properties for the tray tests. The
 * constructor installs an error handler that ignores errors before it opens the display, so a
 * query about a vanished window comes back as a failed call. Each method turns that failure into a
 * plain answer, such as zero items or Exists false.
 */
#include "tray/XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace nuvaro {

namespace {

// Windows come and go while the tests look at them; a vanished window is an answer, not a fault
// (Xlib's default handler would end the process).
int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}

::Display* Dpy(void* P) {
    return static_cast<::Display*>(P);
}

std::string ClassOf(::Display* D, Window W) {
    XClassHint Hint{};
    if (XGetClassHint(D, W, &Hint) == 0) return {};
    // Xlib allocates both strings, so the class is copied before they are freed.
    std::string Result = Hint.res_class != nullptr ? Hint.res_class : "";
    if (Hint.res_name != nullptr) XFree(Hint.res_name);
    if (Hint.res_class != nullptr) XFree(Hint.res_class);
    return Result;
}

}  // namespace

TXConnection::TXConnection(const std::string& Name) {
    // The handler belongs to the whole process, not to this connection, and stays in place after
    // the object is gone.
    XSetErrorHandler(IgnoreXError);
    Display_ = XOpenDisplay(Name.c_str());
    if (Display_ == nullptr) throw std::runtime_error("cannot open X display " + Name);
}

TXConnection::~TXConnection() {
    XCloseDisplay(Dpy(Display_));
}

bool TXConnection::SelectionOwned(const std::string& Selection) const {
    ::Display* D = Dpy(Display_);
    // False makes the server create an unknown atom, so a selection nobody has used yet simply has
    // no owner.
    Atom A = XInternAtom(D, Selection.c_str(), False);
    return XGetSelectionOwner(D, A) != 0;
}

TXWindow TXConnection::Describe(unsigned long Id) const {
    ::Display* D = Dpy(Display_);
    TXWindow Result;
    XWindowAttributes Attr{};
    if (XGetWindowAttributes(D, Id, &Attr) == 0) return Result;
    Window Root = XDefaultRootWindow(D);
    Window Child = 0;
    // The position in Attr is relative to the parent, so the window's origin is translated to the
    // root instead.
    if (XTranslateCoordinates(D, Id, Root, 0, 0, &Result.X, &Result.Y, &Child) == 0) return Result;
    Result.Width = Attr.width;
    Result.Height = Attr.height;

    // Walk up to the child of the root: the top-level window this one sits in.
    Window Current = Id;
    while (true) {
        Window R = 0;
        Window Parent = 0;
        Window* Children = nullptr;
        unsigned int Count = 0;
        // X and Y are already filled in by now, so callers must look at Exists before using them.
        if (XQueryTree(D, Current, &R, &Parent, &Children, &Count) == 0) return Result;
        if (Children != nullptr) XFree(Children);
        // Parent is 0 when Id is the root itself, which would otherwise send the walk on to window
        // 0.
        if (Parent == R || Parent == 0) break;
        Current = Parent;
    }
    Result.TopClass = ClassOf(D, Current);
    Result.Exists = true;
    return Result;
}

unsigned long TXConnection::PropertyItems(unsigned long Window, const std::string& Name) const {
    ::Display* D = Dpy(Display_);
    Atom Type = 0;
    int Format = 0;
    unsigned long Items = 0;
    unsigned long After = 0;
    unsigned char* Data = nullptr;
    // The length counts 32-bit units and is large enough for the whole property. Items counts in
    // the property's own format, so text of 8-bit units gives its number of bytes; an absent
    // property succeeds with 0.
    if (XGetWindowProperty(D, Window, XInternAtom(D, Name.c_str(), False), 0, 0x7fffffff, False,
                           AnyPropertyType, &Type, &Format, &Items, &After, &Data) != Success)
        return 0;
    if (Data != nullptr) XFree(Data);
    return Items;
}

}  // namespace nuvaro
