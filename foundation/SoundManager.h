// A sound manager with nothing to do: every hook of the manager interface is empty.
#pragma once

#include "foundation/IManager.h"

namespace rpg {

class SoundManager : public IManager {
public:
    void addEventListener() override {}
    void removeEventListener() override {}
    void Update() override {}
    void FixedUpdate() override {}
    void Dispose() override { removeEventListener(); }
};

} // namespace rpg
