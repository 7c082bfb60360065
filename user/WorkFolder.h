#pragma once

#include <string>
#include <vector>

#include "builtin/Settings.h"

namespace nuvaro {

// The folder the shell keeps its files in (configuration, the daemon's log) and runs the daemon
// in: the folder it was started in when that holds nuvaro.conf or nuvaro.conf.orig (portable use),
// else the per-user folder.
std::string ChooseWorkFolder(const std::string& StartFolder, const TEnvFn& GetEnv);

// $XDG_DATA_HOME/nuvaro, or ~/.local/share/nuvaro when XDG_DATA_HOME is unset or not absolute.
std::string PerUserFolder(const TEnvFn& GetEnv);

// Linux: $XDG_STATE_HOME, or ~/.local/state when it is unset or not absolute. Throws
// std::runtime_error when there is no home folder.
std::string StateHome(const TEnvFn& GetEnv);

// Linux: the absolute folders of $XDG_CONFIG_DIRS, in its order (colon-separated; a relative one
// is ignored, as the base directory rules say), /etc/xdg when it is unset or empty.
std::vector<std::string> ConfigDirs(const TEnvFn& GetEnv);

// The program's own settings file, never the daemon's nuvaro.conf. Linux:
// $XDG_CONFIG_HOME/nuvaro/nuvaro-shell.conf (~/.config when unset or not absolute); Windows:
// %APPDATA%\Nuvaro\nuvaro-shell.ini. Throws std::runtime_error when there is no such folder.
std::string ProgramSettingsFile(const TEnvFn& GetEnv);

// Path made absolute against the folder the program runs in now, for a thread that reads or saves
// by it while that folder may change; Path itself when it cannot be.
std::string AbsolutePath(const std::string& Path);

// Creates Path and every missing folder above it with mode 0700 (the data folders of the XDG
// base directory rules); an existing folder is left as it is. Throws std::runtime_error.
void MakePrivateFolder(const std::string& Path);

// Makes Path fit to hold the configuration and its passwords, before anything is written there:
// creates it as MakePrivateFolder does when it is missing; refuses a folder that belongs to
// another user, who could put anything in it (std::runtime_error saying so, nothing changed); and
// takes the write permission of group and others away from a folder of the user's own.
void PrepareWorkFolder(const std::string& Path);

}  // namespace nuvaro
