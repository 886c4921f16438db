// Common base of the system's own engine components.
#pragma once

#include "platform/engine/Component.h"

namespace rpg {

// No state of its own. Scripts compare these by identity, and a destroyed one equals nil.
class ComponentBase : public engine::Component {};

} // namespace rpg
