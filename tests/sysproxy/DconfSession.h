#pragma once

#include <memory>
#include <string>

#include "tray/Process.h"

typedef struct _GSettings GSettings;

namespace nuvaro {

// GNOME's proxy settings, or the child schema Child ("http", "https") of them; the caller unrefs.
GSettings* OpenGnomeProxy(const std::string& Child);
// A key's value as GSettings prints it ("'manual'", "3128"), its default when unset.
std::string GnomeProxyValue(const std::string& Child, const char* Key);

// A private D-Bus session bus whose activated services (dconf-service among them) keep their
// files in a temporary folder: GSettings through dconf writes there, never to the user's own
// settings. Env() is what a process needs to use it.
class TDconfSession {
public:
    explicit TDconfSession(const std::string& LogDir);
    TDconfSession(const TDconfSession&) = delete;
    TDconfSession& operator=(const TDconfSession&) = delete;
    ~TDconfSession();

    const TEnv& Env() const { return Env_; }
    const std::string& BusAddress() const { return Env_.at("DBUS_SESSION_BUS_ADDRESS"); }
    // Sets Env() in this process; before GIO or QtDBus first look at it.
    void Apply() const;

private:
    std::unique_ptr<TTempDir> Dir_;
    TEnv Env_;
    TProcess Daemon_;
};

}  // namespace nuvaro
