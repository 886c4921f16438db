/*
 * Loads a fellow's row and a fellow level's row into typed fields. FellowBaseData reads its
 * required columns first and its optional ones after, and sets valid at the very end, so users of
 * the record test that one flag.
 */
#include "actors/FellowData.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"

#include <optional>

namespace rpg {

namespace {

float Rate(std::int32_t tenThousandths) {
    // A cell of 2500 gives 0.25.
    return static_cast<float>(tenThousandths) * 0.0001f;
}

} // namespace

// Sized before ReadRow runs, since ReadSecondAttrs fills existing slots only.
FellowBaseData::FellowBaseData(std::int32_t id) : attrs(internal::kSecondAttrCount, 0) {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(id, Config::FellowCfgName);
    if (!row) {
        return;
    }
    Id = id;
    ReadRow(*row);
}

void FellowBaseData::ReadRow(const ConfigRow& row) {
    internal::RowReader cells(row);
    Name = cells.Text("Name");
    Desc = cells.Text("Desc");
    ProfessionIcon = cells.Text("JobIcon");
    HeadIcon = cells.Text("HeadId");
    AvatarId = cells.Int("AvatarId");
    Position = cells.Int("Position");
    NatureId = cells.Int("NatureId");
    RaceId = cells.Int("RaceId");
    JobType = cells.Int("JobType");
    STRRate = Rate(cells.Int("StrRate"));
    INTRate = Rate(cells.Int("IntRate"));
    AGIRate = Rate(cells.Int("AgiRate"));
    DEXRate = Rate(cells.Int("DexRate"));
    LUCKRate = Rate(cells.Int("LucRate"));
    VITRate = Rate(cells.Int("ViteRate"));
    AttackSpeed = static_cast<float>(cells.Int("Aspd"));
    // One check covers all the reads above. On failure the fields already read keep their values,
    // but the optional columns are skipped and valid stays unset.
    if (cells.Failed()) {
        cells.LogFailure();
        return;
    }
    cells.TryInt("JobStage", JobStage);
    cells.TryInt("JobBranch", JobBranch);
    cells.TrySkillList("NormalSkillIds", NormalSkillIds);
    cells.TrySkillList("SkillIds", SkillIds);
    cells.TrySkillList("AlternativeSkills", AlternativeSkills);
    cells.TryText("ShowCtrl", ShowAnimCtrl);
    cells.TryText("BattleCtrl", BattleAnimCtrl);
    cells.TryText("BattleCartoonImg", battleBigIcon);
    internal::ReadSecondAttrs(row, attrs);
    valid = true;
}

std::int32_t FellowBaseData::GetAttr(std::int32_t attrId) const noexcept {
    return internal::SecondAttrOf(attrs, attrId);
}

void FellowBaseData::Dispose() {
    valid = false;
    NormalSkillIds.reset();
    SkillIds.reset();
    // With no slots left, GetAttr answers 0 for every id.
    attrs.clear();
}

FellowAttributeData::FellowAttributeData(std::int32_t level) {
    // Stored before the lookup, so it is set even when the row is missing, unlike Id in
    // FellowBaseData.
    id = level;
    const std::optional<ConfigRow> row = internal::ActorConfigLine(level, Config::FellowAttrCfgName);
    if (!row) {
        DebugHelper::LogError("加载角色属性数据失败 id = {0}", level);
        return;
    }
    const internal::RowReader cells(*row);
    // Both columns are optional: without one its field keeps its initial value, and the record is
    // still valid.
    cells.TryInt("Exp", exp);
    cells.TryInt("Money", upgradeCost);
    valid = true;
}

} // namespace rpg
