/*
 * Fills the two hero records from their configuration rows. Each constructor stores the requested
 * number, looks up the row and copies the named columns into the fields, setting valid last. A
 * missing row is logged and leaves the defaults in place, so the stored id proves nothing and
 * callers must check valid.
 */
#include "actors/RoleData.h"

#include "actors/ConfigRowReader.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"

#include <optional>

namespace rpg {

// The table gets its full length of zeros before the lookup, so GetAttr has slots to read even
// when the row is missing.
RoleAttributeData::RoleAttributeData(std::int32_t level) : attrs(internal::kSecondAttrCount, 0) {
    id = level;
    const std::optional<ConfigRow> row = internal::ActorConfigLine(level, Config::RoleAttrCfgName);
    if (!row) {
        DebugHelper::LogError("加载角色属性数据失败 id = {0}", level);
        return;
    }
    const internal::RowReader cells(*row);
    cells.TryInt("Exp", exp);
    cells.TryInt("GetPoint", gainPoint);
    internal::ReadSecondAttrs(*row, attrs);
    valid = true;
}

std::int32_t RoleAttributeData::GetAttr(std::int32_t attrId) const noexcept {
    return internal::SecondAttrOf(attrs, attrId);
}

RoleBaseData::RoleBaseData(std::int32_t id) {
    Id = id;
    const std::optional<ConfigRow> row = internal::ActorConfigLine(id, Config::RoleCfgName);
    if (!row) {
        DebugHelper::LogError("角色{0}不存在", id);
        return;
    }
    const internal::RowReader cells(*row);
    cells.TryText("Name", Name);
    cells.TryText("Desc", Desc);
    // Column and field names differ here: JobId fills professionId, the key of the hero's job.
    cells.TryInt("JobId", professionId);
    cells.TryInt("Sex", sex);
    cells.TryInt("AvatarId", avatarId);
    cells.TryText("HeadId", headId);
    cells.TryText("BattleCartoonImg", battleBigIcon);
    cells.TryText("WeaponId", WeaponPath);
    cells.TryText("ClothId", ClothPath);
    cells.TryText("BattleCtrl", BattleCtrlPath);
    cells.TryText("RoleShowCtrl", ShowCtrlPath);
    valid = true;
}

} // namespace rpg
