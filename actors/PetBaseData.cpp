/*
 * Turns config rows into the values a pet works with: constructing an object looks up the row by
 * pet id and copies its cells into public fields. The normal and the boss row share one reading
 * path that differs in the table and the head icon column, and `valid` is set at its end, once the
 * row and its name have been read. The advance steps are read separately into two maps keyed by
 * step. A missing row is logged and leaves the defaults.
 */
#include "actors/PetBaseData.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"

#include <string>

namespace rpg {

PetBaseData::PetBaseData(std::int32_t id) : petId(id) {
    // A virtual call in a constructor does not reach a derived override, so a boss built through
    // here would load the normal table first; the DeferRead constructor avoids that.
    PetBaseData::ReadFromConfig();
}

void PetBaseData::ReadFromConfig() {
    ReadFrom(Config::PetCfgName, "Icon");
}

float PetBaseData::ReadAttrRate(const ConfigRow* row, std::string_view column) {
    return internal::AttrRate(row, column);
}

void PetBaseData::ReadFrom(std::string_view table, std::string_view headIconColumn) {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(petId, table);
    if (!row) {
        DebugHelper::LogError("宠物配置不存在！ID: " + std::to_string(petId));
        return;
    }
    ReadRow(*row, headIconColumn);
}

void PetBaseData::ReadRow(const ConfigRow& row, std::string_view headIconColumn) {
    internal::RowReader cells(row);
    petName = cells.Text("Name");
    // A failed name ends the read here with `valid` still false. The Try reads below are not
    // checked, so they cannot stop the row from becoming valid.
    if (cells.Failed()) {
        cells.LogFailure();
        return;
    }
    cells.TryInt("AvatarId", avatarId);
    cells.TryInt("JobType", profession);
    cells.TryText(headIconColumn, headIcon);
    cells.TryInt("Quality", quality);
    cells.TryInt("NatureType", natureId);
    cells.TryInt("Pos", position);
    cells.TryFloat("Hp", life);
    cells.TryFloat("Sp", sp);
    cells.TryFloat("Atk", attack);
    cells.TryFloat("Matk", magicAttack);
    cells.TryFloat("Def", defense);
    cells.TryFloat("Mdef", magicDefense);
    cells.TryFloat("Hit", hit);
    cells.TryFloat("Dodge", dodge);
    cells.TryFloat("Crit", crit);
    cells.TryFloat("Ten", ten);
    cells.TryFloat("AttackSpeed", attackSpeed);
    cells.TrySkillList("NormalSkillIds", normalSkillIds);
    ReadSkills(cells);
    cells.TryInt("EmptySkill", emptySkillId);
    cells.TryText("BattleCtrl", battleCtrl);
    cells.TryText("ShowCtrl", showCtrl);
    internal::ReadAttrRates(row, *this);
    valid = true;
}

void PetBaseData::ReadSkills(const internal::RowReader& cells) {
    skills.emplace();
    for (int n = 1; n <= kSkillCount; ++n) {
        const std::string column = "Skill" + std::to_string(n);
        std::int32_t skillId = 0;
        if (!cells.TryInt(column, skillId) || skillId <= 0) {
            continue;
        }
        // The slot follows the column number, while testSkills is packed: with Skill1 = 101,
        // Skill2 = 0 and Skill3 = 103, skills[2] holds 103 but testSkills has two entries.
        stPetSkillData& entry = (*skills)[static_cast<std::size_t>(n - 1)];
        entry.mSkillId = skillId;
        std::string rates;
        if (cells.TryText(column + "Rate", rates)) {
            entry.mTriggerRate = StringUtil::convert2IntList(rates, ';');
        }
        // A later skill without a rate takes the default rate rather than a rate it lacks.
        if (n == 1 || !entry.mTriggerRate || entry.mTriggerRate->empty()) {
            testSkills.emplace_back(skillId, 1);
        } else {
            // With the rates "60;80" the list is 60, 80 and the skill is added with 60.
            testSkills.emplace_back(skillId, 1, entry.mTriggerRate->front());
        }
    }
}

void PetBaseData::Dispose() {
    normalSkillIds.reset();
    skills.reset();
}

PetBossBaseData::PetBossBaseData(std::int32_t id) : PetBaseData(id, DeferRead{}) {
    PetBossBaseData::ReadFromConfig();
}

void PetBossBaseData::ReadFromConfig() {
    ReadFrom(Config::PetBossCfgName, "Head");
}

PetAdvanceData::PetAdvanceData(std::int32_t petId_) : petId(petId_) {
    ReadFromConfig();
}

void PetAdvanceData::ReadFromConfig() {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(petId, Config::PetProgressCfgName);
    if (!row) {
        DebugHelper::LogError("宠物进阶表中没有宠物配置！ID: " + std::to_string(petId));
        return;
    }
    for (std::int32_t step = 1; step <= kStepCount; ++step) {
        const std::string number = std::to_string(step);
        // A step without the column or with an empty cell gets no key, so a lookup by step must
        // expect a miss.
        if (const std::optional<std::string_view> cell = row->TryGetValue("Attribute" + number);
            cell && !cell->empty()) {
            advanceData[step] = ParsePairs(*cell);
        }
        if (const std::optional<std::string_view> cell = row->TryGetValue("AttributeRateAdd" + number);
            cell && !cell->empty()) {
            advanceRateData[step] = ParsePairs(*cell);
        }
    }
}

std::vector<ValType> PetAdvanceData::ParsePairs(std::string_view cell) {
    std::vector<ValType> pairs;
    for (const std::string& pair : StringUtil::split(cell, ';')) {
        const std::vector<std::string> parts = StringUtil::split(pair, ':');
        if (parts.size() != 2) {
            continue;
        }
        // "11:500;12:300" gives (11, 500) and (12, 300), while "11:500:2" has three parts and adds
        // nothing.
        pairs.emplace_back(internal::RowReader::ToInt(parts[0]), internal::RowReader::ToInt(parts[1]));
    }
    return pairs;
}

} // namespace rpg
