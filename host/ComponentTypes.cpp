#include "host/ComponentTypes.h"

#include "host/SampleStartup.h"
#include "host/SampleTicker.h"

#include "platform/engine/ComponentRegistry.h"

namespace host {

void RegisterHostComponentTypes() {
    using engine::ComponentRegistry;

    ComponentRegistry::Register<SampleTicker>("SampleTicker")
        .Field("interval", &SampleTicker::interval)
        .Field("message", &SampleTicker::message)
        .Field("quitAfterSeconds", &SampleTicker::quitAfterSeconds);
    ComponentRegistry::Register<SampleStartup>("SampleStartup")
        .Field("sceneName", &SampleStartup::sceneName)
        .Field("tilePath", &SampleStartup::tilePath)
        .Field("tileName", &SampleStartup::tileName)
        .Field("music", &SampleStartup::music)
        .Field("nextMusic", &SampleStartup::nextMusic)
        .Field("switchAfter", &SampleStartup::switchAfter)
        .Field("fightSounds", &SampleStartup::fightSounds)
        .Field("burst", &SampleStartup::burst)
        .Field("musicVolume", &SampleStartup::musicVolume);
}

} // namespace host
