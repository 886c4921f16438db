// One "BulletCfg" row: the bullet's effect object, its flight (start and target points, speed,
// acceleration, duration) and the logic frames before its hit by caster-to-target distance.
#pragma once

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

// The effect's attachment kinds, defined with the effect rows; a bullet row names them only.
enum class EffectFollowType : int;
enum class EffectTargetType : int;

enum class BulletHitDestroyType : int {
    Bullet_HitDestroy_Fighter = 0,
    Bullet_HitDestroy_Penetrate = 1,
    Bullet_HitDestroy_Floor = 2,
    Bullet_HitDestroy_None = 3,
    Bullet_HitDestroy_Target = 4,
    Bullet_HitDestory_Fighter_Floor = 5,
};

enum class BulletMoveType : int {
    Bullet_Move_Target_Toward = 0,
    Bullet_Move_Trace_Target_Toward = 1,
    Bullet_Move_Throw_Toward = 2,
    Bullet_Move_Target = 3,
    Bullet_Move_Forward = 4,
    Bullet_Move_Trace_Target = 5,
    Bullet_Move_Throw = 6,
    Bullet_Move_Forward_Toward = 7,
    Bullet_Move_None = 8,
};

// Shared per bullet id through the preparation cache.
class BulletData {
public:
    // Without a row: logged, every value zero (no effect, life 0, no thresholds, actor type 0).
    explicit BulletData(std::int32_t id);

    // "distance:frames" pieces separated by ";", one slot per piece, empty pieces included; a
    // piece that does not split into exactly two parts gives distance 0 and 0 frames.
    static void ParseHurtFrames(std::string_view text, std::vector<float>& hurtDist,
                                std::vector<std::int32_t>& hurtFrames);

    std::int32_t id = 0;
    EffectFollowType followType{}; // Effect_Follow_None
    EffectTargetType targetType{}; // Effect_Target_None
    engine::Vector3 offset = engine::Vector3::zero();
    std::string effect; // under "Assets/Content/Prefabs/Effects"
    // 1 enables the view's arrival test.
    std::int32_t actorType = 0;
    float lifeTime = 0.0f; // seconds
    std::string sound;     // not read
    engine::Vector3 targetOffset = engine::Vector3::zero();
    BulletHitDestroyType hitDestroyType = BulletHitDestroyType::Bullet_HitDestroy_Fighter;
    engine::Vector3 initSpeedVec = engine::Vector3::zero();       // units per second
    engine::Vector3 accelationSpeedVec = engine::Vector3::zero(); // added per rendered frame after / 30
    float accelationDuration = 0.0f;                              // seconds
    std::string targetLink;
    std::string startLink;
    BulletMoveType moveType = BulletMoveType::Bullet_Move_Target_Toward;
    // Distance thresholds, meant to rise, and the logic frames before the hit for each.
    std::vector<float> mHurtDist;
    std::vector<std::int32_t> mHurtFrames;
};

} // namespace rpg
