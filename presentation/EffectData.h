// One "EffectCfg" row: the effect's asset, where it attaches and how long it lives.
#pragma once

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <string>

namespace rpg {

enum class EffectFollowType : int {
    Effect_Follow_None = 0,
    Effect_Follow_Self = 1,
    Effect_Follow_Target = 2,
    Effect_Follow_Camera_Back = 3,
    Effect_Follow_Bullet = 4,
    Effect_Follow_Camera_Normal = 5,
    Effect_Follow_Self_Bloodbar = 6,
    Effect_Follow_Target_Bloodbar = 7,
    Effect_Follow_Self_Floor = 8,
    Effect_Follow_Target_Floor = 9,
};

enum class EffectTargetType : int {
    Effect_Target_None = 0,
    Effect_Target_Self = 1,
    Effect_Target_Target = 2,
    Effect_Target_Bullet = 3,
    Effect_Target_Self_Floor = 4,
    Effect_Target_Target_Floor = 5,
    Effect_Target_To_Self = 6,
    Effect_Self_To_Target = 7,
};

// Shared per effect id.
class EffectData {
public:
    // Id 0 gives invalid data; a missing row is a warning ("特效ID {0} 不存在") and invalid data.
    explicit EffectData(std::int32_t effectId);

    [[nodiscard]] bool Valid() const noexcept { return valid; }

    std::int32_t id = 0;
    std::string effect;        // asset name under "Assets/Content/Prefabs/Effects"
    std::string targetObjName; // the link object inside the owner, target or bullet
    float lifeTime = 0.0f;     // 0 or less: until removed
    EffectFollowType followTargetType = EffectFollowType::Effect_Follow_Self;
    EffectTargetType targetType = EffectTargetType::Effect_Target_Self;
    engine::Vector3 rot; // local Euler angles, degrees
    bool valid = false;
};

} // namespace rpg
