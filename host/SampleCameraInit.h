// The sample scene's stand-in for the launch step that initialises the camera manager: it
// starts the manager and logs event 17 when it arrives.
#pragma once

#include "platform/engine/Component.h"

namespace host {

class SampleCameraInit : public engine::Component {
public:
    static void Register();

    void Start() override;
    void OnDestroy() override;

private:
    bool m_listening = false;
};

} // namespace host
