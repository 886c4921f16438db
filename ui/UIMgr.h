// The page manager of the user interface: a component singleton on its own child object
// "UIMgr" of the root object. So far it finds the UI root.
#pragma once

#include "foundation/SingletonComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace rpg {

class UIMgr : public SingletonComponent<UIMgr> {
public:
    static constexpr bool kOwnChildObject = true;

    engine::Ref<engine::GameObject> mUIRoot;
    engine::Ref<engine::Transform> mUIRootTrans;

    // Init.
    void InitMgr() override;
    // Keeps this object across scene loads and finds "UIRoot", making an empty one when the
    // scene has none; the root survives scene loads too.
    void Init();
    [[nodiscard]] engine::Transform* UIRootTrans() const noexcept { return mUIRootTrans.get(); }
};

} // namespace rpg
