/*
 * Turns one bullet row into flight data and sets a few kinds to fixed values. The constructor
 * stops at a missing row; otherwise it copies the cells and lets ParseHurtFrames split the
 * distance table into two parallel lists, which a bullet searches once when it is fired.
 */
#include "skills/BulletData.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"
#include "presentation/EffectData.h"
#include "skills/ConfigCells.h"

#include <optional>

namespace rpg {

BulletData::BulletData(std::int32_t bulletId) {
    using internal::FloatCell;
    using internal::TextCell;

    const std::optional<ConfigRow> row = internal::ConfigLine(bulletId, Config::BulletCfgName);
    if (!row) {
        DebugHelper::LogError("读取子弹特效数据 {0} 出错", bulletId);
        return;
    }
    id = bulletId;
    effect = TextCell(*row, "Prefab");
    startLink = TextCell(*row, "Link");
    targetLink = TextCell(*row, "TargetLink");
    lifeTime = FloatCell(*row, "FlyDuration");
    accelationDuration = FloatCell(*row, "VariableTime");
    initSpeedVec = StringUtil::convertVector3(TextCell(*row, "VelocityVector"));
    accelationSpeedVec = StringUtil::convertVector3(TextCell(*row, "VariableSpeed"));
    ParseHurtFrames(TextCell(*row, "HurtFrames"), mHurtDist, mHurtFrames);
    // These four do not come from the row, so each bullet that has a row gets the same kinds.
    actorType = 1;
    hitDestroyType = BulletHitDestroyType::Bullet_HitDestroy_Target;
    moveType = BulletMoveType::Bullet_Move_Forward_Toward;
    targetType = EffectTargetType::Effect_Target_Self;
}

void BulletData::ParseHurtFrames(std::string_view text, std::vector<float>& hurtDist,
                                 std::vector<std::int32_t>& hurtFrames) {
    const std::vector<std::string> pieces = StringUtil::split(text, ';');
    hurtDist.assign(pieces.size(), 0.0f);
    hurtFrames.assign(pieces.size(), 0);
    // Both lists keep one slot per piece so that their indexes match: "5:10;x;12:20" gives
    // distances 5, 0, 12 and frames 10, 0, 20.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<std::string> parts = StringUtil::split(pieces[i], ':');
        if (parts.size() != 2) {
            continue;
        }
        hurtDist[i] = ParseConfigFloat(parts[0]).value_or(0.0f);
        hurtFrames[i] = ParseConfigInt(parts[1]).value_or(0);
    }
}

} // namespace rpg
