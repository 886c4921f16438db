// The component that runs the cooperative task scheduler once per rendered frame.
#pragma once

#include "foundation/SingletonComponent.h"

#include <memory>

namespace rpg {

class CCoroutineManager;

class CCoroutineManagerDriver : public SingletonComponent<CCoroutineManagerDriver> {
public:
    void Update() override;

    // Held weakly: the scheduler can be destroyed while the driver lives on.
    std::weak_ptr<CCoroutineManager> s_smartCoroutine;
};

} // namespace rpg
