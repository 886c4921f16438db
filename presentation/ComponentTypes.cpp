#include "presentation/ComponentTypes.h"

#include "presentation/CameraImageMirror.h"
#include "presentation/UnscaleTimePartical.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterPresentationComponentTypes() {
    using engine::ComponentRegistry;

    ComponentRegistry::Register<UnscaleTimePartical>("UnscaleTimePartical");
    ComponentRegistry::Register<CameraImageMirror>("CameraImageMirror");
}

} // namespace rpg
