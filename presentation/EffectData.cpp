/*
 * Turns one configuration row into typed fields. The valid flag is set last, so id 0 or a missing
 * row leaves the defaults and Valid() stays false.
 */
#include "presentation/EffectData.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"
#include "skills/ConfigCells.h"

#include <optional>

namespace rpg {

EffectData::EffectData(std::int32_t effectId) : id(effectId) {
    if (effectId == 0) {
        return;
    }
    const std::optional<ConfigRow> row = internal::ConfigLine(effectId, Config::EffectCfgName);
    if (!row) {
        DebugHelper::LogWarning("特效ID {0} 不存在", effectId);
        return;
    }
    effect = internal::TextCell(*row, "Effect");
    targetObjName = internal::TextCell(*row, "Link");
    lifeTime = internal::FloatCell(*row, "LifeTime");
    // The 1 equals Effect_Follow_Self, the member's own default; on the next line it equals
    // Effect_Target_Self.
    followTargetType = static_cast<EffectFollowType>(internal::IntCell(*row, "FollowType", 1));
    targetType = static_cast<EffectTargetType>(internal::IntCell(*row, "TargetType", 1));
    if (const std::optional<std::string_view> cell = row->TryGetValue("Rot")) {
        rot = StringUtil::convertVector3(*cell);
    }
    valid = true;
}

} // namespace rpg
