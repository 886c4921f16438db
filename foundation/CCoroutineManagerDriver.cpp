/*
 * Passes the frame update on to the bound scheduler and keeps it alive meanwhile.
 */
#include "foundation/CCoroutineManagerDriver.h"

#include "foundation/CCoroutineManager.h"

namespace rpg {

void CCoroutineManagerDriver::Update() {
    if (const std::shared_ptr<CCoroutineManager> scheduler = s_smartCoroutine.lock()) {
        scheduler->Update();
    }
}

} // namespace rpg
