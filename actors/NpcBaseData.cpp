/*
 * Loads an NPC's configuration row into plain fields while the object is being constructed.
 * ReadFromConfig finds the row by npcId and ReadRow copies its cells. If the row is missing or its
 * name cannot be read, the remaining fields keep their defaults and valid stays false, which is
 * how holders tell an unusable row from one full of zeros.
 */
#include "actors/NpcBaseData.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"

#include <optional>
#include <string>

namespace rpg {

NpcBaseData::NpcBaseData(std::int32_t id) : npcId(id) {
    ReadFromConfig();
}

// A cell of 500 gives a rate of 0.05.
float NpcBaseData::ReadAttrRate(const ConfigRow* row, std::string_view column) {
    return internal::AttrRate(row, column);
}

void NpcBaseData::ReadFromConfig() {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(npcId, Config::NpcCfgName);
    if (!row) {
        DebugHelper::Log("NPC配置不存在！ID: " + std::to_string(npcId));
        return;
    }
    ReadRow(*row);
}

void NpcBaseData::ReadRow(const ConfigRow& row) {
    internal::RowReader cells(row);
    npcName = cells.Text("Name");
    // The name is the one required cell: its failure is logged and ends the read. The Try reads
    // below let the rest go on.
    if (cells.Failed()) {
        cells.LogFailure();
        return;
    }
    cells.TryInt("MonsterId", monsterId);
    cells.TryInt("BaseLv", level);
    cells.TryInt("AvatarId", avatarId);
    cells.TryInt("HeadId", headId);
    cells.TryInt("JobType", professionType);
    cells.TryInt("Position", position);
    cells.TryFloat("Hp", life);
    cells.TryFloat("Sp", sp);
    cells.TryFloat("Atk", attack);
    cells.TryFloat("MinAtk", minAttack);
    cells.TryFloat("Matk", magicAttack);
    cells.TryFloat("MinMatk", minMagicAttack);
    cells.TryFloat("Def", defense);
    cells.TryFloat("Mdef", magicDefense);
    cells.TryFloat("Hit", hit);
    cells.TryFloat("Dodge", dodge);
    cells.TryFloat("Crit", crit);
    cells.TryFloat("Ten", ten);
    cells.TryFloat("AttackSpeed", attackSpeed);
    cells.TryInt("NatureId", natureId);
    cells.TryInt("RaceId", raceId);
    cells.TrySkillList("NormalSkillIds", normalSkillIds);
    cells.TrySkillList("SkillIds", skillIds);
    cells.TrySkillList("AlternativeSkills", alternativeSkills);
    cells.TrySkillList("PassiveSkills", PassiveSkills);
    cells.TryText("BattleCartoonImg", battleBigIcon);
    cells.TryText("Head", headIcon);
    std::int32_t hpBar = 0;
    // A missing, zero or negative cell hides the bar; 1 shows it.
    showHpBar = cells.TryInt("HPBar", hpBar) && hpBar > 0;
    cells.TryInt("BornEffect", bornEffectId);
    cells.TryFloat("ArtifactValue", GodPower);
    cells.TryFloat("ArtifactValueRate", GodPowerRate);
    internal::ReadAttrRates(row, *this);
    // Set last, so the early returns above never mark the row usable.
    valid = true;
}

void NpcBaseData::Dispose() {
    skillIds.reset();
    normalSkillIds.reset();
    PassiveSkills.reset();
}

} // namespace rpg
