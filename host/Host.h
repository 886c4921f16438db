// Runs the application headless from a host configuration.
#pragma once

#include "host/HostConfig.h"

namespace host {

// Sets the engine up from the configuration, loads the first scene and runs frames until the
// application quits or a limit is reached; then prints one summary line. Returns the exit code.
int Run(const HostConfig& config);

} // namespace host
