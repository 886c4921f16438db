/*
 * Loads one avatar configuration row into a record and later releases part of it. The constructor
 * finds the row and lets ReadRow fill a separate object, which replaces the new record only on
 * success. Callers therefore check valid, which is set as the last step of a complete read.
 */
#include "actors/AvatarData.h"

#include "actors/ConfigRowReader.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"

#include <optional>
#include <string_view>
#include <utility>

namespace rpg {

AvatarData::AvatarData(std::int32_t id_) {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(id_, Config::AvatarCfgName);
    if (!row) {
        DebugHelper::LogError("没有找到相应的avatar配置: {0}", id_);
        return;
    }
    // Read aside, so that a row without a required column leaves every field at zero.
    AvatarData read;
    // Set before the read because ReadRow names the id in its message about an empty prefab.
    read.id = id_;
    if (read.ReadRow(*row)) {
        *this = std::move(read);
    }
}

bool AvatarData::ReadRow(const ConfigRow& row) {
    internal::RowReader cells(row);
    // One pair of coordinates serves every anchor in turn, so a missing optional column keeps
    // the coordinate of the anchor before.
    float x = 0.0f;
    float y = 0.0f;
    const auto anchor = [&](std::string_view xKey, std::string_view yKey, bool required) {
        // The order of the calls below matters, because x and y carry over. With CrazyPos (3, 40)
        // and no BuffIcon columns, buffIconPos is (3, 40, 0); a row with only BuffTextPosY = 55
        // then gives buffTextPos (3, 55, 0).
        if (required) {
            x = cells.Float(xKey);
            y = cells.Float(yKey);
        } else {
            cells.TryFloat(xKey, x);
            cells.TryFloat(yKey, y);
        }
        return engine::Vector3(x, y, 0.0f);
    };
    bloodBarPos = anchor("BloodBarX", "BloodBarY", true);
    skillNamePos = anchor("SkillnamePosX", "SkillnamePosY", true);
    hurtPos = anchor("DamagePosX", "DamagePosY", true);
    crazyPos = anchor("CrazyPosX", "CrazyPosY", true);
    buffIconPos = anchor("BuffIconPosX", "BuffIconPosY", false);
    buffTextPos = anchor("BuffTextPosX", "BuffTextPosY", false);
    templateName = cells.Text("AvatarPrefab");
    scale = cells.Float("AvatarScale");
    // One check covers all the required columns read above; the optional ones below cannot make
    // the row fail.
    if (cells.Failed()) {
        cells.LogFailure();
        return false;
    }
    // An empty prefab name is only logged, and the record still becomes valid.
    if (templateName.empty()) {
        DebugHelper::LogError("没有找到相应的AvatarPrefab配置: {0}", id);
    }
    if (scale == 0.0f) {
        scale = 1.0f;
    }
    // The default goes in first, so a missing column leaves it standing.
    modelSize = 0.5f;
    cells.TryFloat("AvatarSize", modelSize);
    shadowScale = 1.0f;
    cells.TryFloat("ShadowScale", shadowScale);
    std::string vector;
    if (cells.TryText("Rot", vector)) {
        rot = StringUtil::convertVector3(vector);
    }
    if (cells.TryText("Offset", vector)) {
        offset = StringUtil::convertVector3(vector);
    }
    std::string sound;
    if (cells.TryText("IdleSound", sound)) {
        mIdleSound = StringUtil::Trim(sound);
    }
    if (cells.TryText("RunSound", sound)) {
        mRunSound = StringUtil::Trim(sound);
    }
    if (cells.TryText("DieSound", sound)) {
        mDieSound = StringUtil::Trim(sound);
    }
    if (cells.TryText("HitSound", sound)) {
        mHitSound = StringUtil::Trim(sound);
    }
    valid = true;
    return true;
}

// The anchors, scale, template name and sounds stay readable afterwards, and valid keeps its
// value.
void AvatarData::Dispose() {
    if (mbDisposed) {
        return;
    }
    initEffects.reset();
    bodyTexture.clear();
    headTexture.clear();
    leftWeapon.clear();
    rightWeapon.clear();
    mbDisposed = true;
}

} // namespace rpg
