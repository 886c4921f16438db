// The process-wide state the system keeps, put back as a fresh process has it.
#pragma once

namespace rpg {

// Destroys every singleton, forgets every component singleton and resets every static of the
// system, so that tests start each case alike. The engine's own state is engine::Engine::Reset's.
void ResetAllStatics();

} // namespace rpg
