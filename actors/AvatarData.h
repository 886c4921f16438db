// One row of "AvatarCfg": the model template, its scale and size, the shadow scale, the model's
// rotation and offset, the anchors of the head-up display pieces and the sound names.
#pragma once

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class ConfigRow;

// Shared by reference (std::shared_ptr); the actor records keep one each.
class AvatarData {
public:
    // Reads the row. Without one, or with a required column missing, the record stays invalid
    // with its fields at zero (the reasons are logged).
    explicit AvatarData(std::int32_t id);

    [[nodiscard]] const std::string& IdleSound() const noexcept { return mIdleSound; }
    [[nodiscard]] const std::string& RunSound() const noexcept { return mRunSound; }
    [[nodiscard]] const std::string& DieSound() const noexcept { return mDieSound; }
    [[nodiscard]] const std::string& HitSound() const noexcept { return mHitSound; }

    // Once: drops the effect list and the texture and weapon names.
    void Dispose();

    std::int32_t id = 0;
    engine::Vector3 bloodBarPos;
    engine::Vector3 skillNamePos;
    engine::Vector3 hurtPos;
    engine::Vector3 crazyPos; // the rage effect's anchor
    engine::Vector3 buffIconPos;
    engine::Vector3 buffTextPos;
    engine::Vector3 rot;
    engine::Vector3 offset;
    std::string templateName; // name of the model template object
    float scale = 0.0f;
    std::string bodyTexture;
    std::string headTexture;
    std::string leftWeapon;
    std::string rightWeapon;
    std::optional<std::vector<std::int32_t>> initEffects;
    std::string leftWeaponNode;
    std::string rightWeaponNode;
    std::string weaponTexture;
    float modelSize = 0.0f;
    float shadowScale = 0.0f;
    bool valid = false;
    bool mbDisposed = false;
    std::string mIdleSound;
    std::string mRunSound;
    std::string mDieSound;
    std::string mHitSound;

private:
    AvatarData() = default;
    bool ReadRow(const ConfigRow& row);
};

} // namespace rpg
