// The root object of the main scene: every component manager hangs on its engine object.
#pragma once

#include "foundation/SingletonComponent.h"

namespace rpg {

// Wakes first in the main scene, becomes the process-wide root object and survives
// every later scene load.
class GameMgr : public SingletonComponent<GameMgr> {
public:
    void Awake() override;
};

} // namespace rpg
