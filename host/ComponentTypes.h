// The host's own component types: the sample start-up and the ticker of host tests.
#pragma once

namespace host {

void RegisterHostComponentTypes();

} // namespace host
