/*
 * Gathers the component registrations of the application and its subsystems behind one call, which
 * goes through them one after another.
 */
#include "app/ComponentTypes.h"

#include "app/GameMgr.h"
#include "battle/ComponentTypes.h"
#include "fighter/ComponentTypes.h"
#include "foundation/ComponentTypes.h"
#include "presentation/ComponentTypes.h"
#include "resources/ComponentTypes.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterAppComponentTypes() {
    // The string is the name that scene and prefab files use, so changing it breaks files that
    // name it.
    engine::ComponentRegistry::Register<GameMgr>("GameMgr");
}

void RegisterComponentTypes() {
    RegisterAppComponentTypes();
    RegisterFoundationComponentTypes();
    RegisterResourcesComponentTypes();
    RegisterFighterComponentTypes();
    RegisterPresentationComponentTypes();
    RegisterBattleComponentTypes();
}

} // namespace rpg
