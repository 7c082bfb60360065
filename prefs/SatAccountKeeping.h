#pragma once

#include "config/Config.h"
#include "prefs/ProgramSettings.h"

namespace nuvaro {

// At start-up, once the configuration is loaded: the satellite account it names is kept in the
// program's settings, or, where it names none, the kept account is put into it (AccountForStart).
void UseKeptSatAccount(TConfig& Config, TProgramSettings& Settings);

}  // namespace nuvaro
