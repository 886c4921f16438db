// Runs the application headless from a host configuration.
#pragma once

#include "host/HostConfig.h"

namespace host {

// Exit codes besides 0 (success), 1 (bad configuration, first scene not loaded) and 2 (wrong
// command line); a stop by SIGTERM or SIGINT gives 128 + the signal's number (143, 130).
inline constexpr int kExitStartupFailed = 3; // a launch step failed
inline constexpr int kExitNotSaved = 4;      // the run went well but the preferences were not saved

// Sets the engine up from the configuration, loads the first scene and runs frames until the
// application quits, a limit is reached, the start-up fails or SIGTERM or SIGINT arrives; then
// ends the application (quit handlers, preferences saved) and prints one summary line. Returns
// the exit code.
int Run(const HostConfig& config);

} // namespace host
