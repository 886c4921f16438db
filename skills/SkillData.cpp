/*
 * Fills one skill record in two passes: the skill's own row first, then the row of its level. The
 * constructor drives both readers and sets the valid flag last, so a record abandoned halfway
 * keeps the fields read so far but stays invalid. Failures travel back through a shared error
 * object, which the constructor turns into a log line. List cells are split on ";" and the numbers
 * inside an entry on ":".
 */
#include "skills/SkillData.h"

#include "foundation/DebugHelper.h"
#include "foundation/I18N.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "skills/ConfigCells.h"

#include <optional>
#include <string_view>

namespace rpg {

namespace {

// Number of "PerceptionRange" columns looked up, with suffixes 0 to 5.
constexpr int kProfessions = 6;

} // namespace

SkillData::SkillData(std::int32_t id, std::int32_t level) {
    const std::optional<ConfigRow> row = internal::ConfigLine(id, Config::SkillCfgName);
    if (!row) {
        DebugHelper::LogError("加载技能{0} lv={1} 配置不存在", id, level);
        return;
    }
    // Set only once the row is found; with an unknown id both stay 0.
    skillId = id;
    skillLv = level;
    ConfigReadError error;
    if (!ReadSkillRow(*row, error)) {
        DebugHelper::LogError("加载技能{0}数据错误：{1} -- {2}", id, error.where, error.message);
        return;
    }
    // The level row's key: skill 1234 at level 5 gives 1234005. Levels must stay below 1000, or
    // keys collide: skill 1 at level 1000 and skill 2 at level 0 both give 2000.
    const std::int32_t levelRowId = WrapAdd(WrapMul(id, 1000), level);
    const std::optional<ConfigRow> levelRow = internal::ConfigLine(levelRowId, Config::SkillLvCfgName);
    if (!levelRow) {
        DebugHelper::LogError("加载技能等级配置{0} lv={1} 配置不存在", id, level);
    } else if (!ReadLevelRow(*levelRow, error)) {
        DebugHelper::LogError("加载技能{0}数据错误：{1} -- {2}", id, error.where, error.message);
        return;
    }
    valid = true;
}

bool SkillData::ReadSkillRow(const ConfigRow& row, ConfigReadError& error) {
    using internal::IntCell;
    using internal::TextCell;

    const std::optional<std::string_view> name = row.GetRequired("Name", error);
    if (!name) {
        return false;
    }
    skillName = I18N::T(*name);
    const std::optional<std::string_view> iconCell = row.GetRequired("Icon", error);
    if (!iconCell) {
        return false;
    }
    skillIcon = std::string(*iconCell);
    const std::optional<std::string_view> type = row.GetRequired("SkillType", error);
    if (!type) {
        return false;
    }
    // The column must exist, but text that is not a number is accepted and becomes 0, the None
    // trigger type.
    skillTriggerType = ParseConfigInt(*type).value_or(0);
    for (int profession = 0; profession < kProfessions; ++profession) {
        const std::optional<std::string_view> cell = row.TryGetValue("PerceptionRange" + std::to_string(profession));
        if (!cell) {
            // A missing or unparsable range leaves no map entry, so readers must tell an absent
            // profession from a distance of 0.
            continue;
        }
        if (const std::optional<float> dist = ParseConfigFloat(*cell)) {
            skillDistDic[profession] = *dist;
        }
    }
    hide = IntCell(row, "Hide") > 0;
    const std::vector<std::int32_t> point = StringUtil::split2Int(TextCell(row, "BuffPoint"), ':');
    // "501:1:3:5" gives buff 501, point type 1 and parameters 3 and 5. Exactly two numbers give an
    // empty parameter list; fewer leave all three fields at their defaults.
    if (point.size() >= 2) {
        pointBuffId = point[0];
        buffPointType = point[1];
        pointBuffParams.assign(point.begin() + 2, point.end());
    }
    extendBuffIds = StringUtil::convert2IntList(TextCell(row, "ExtendBuffs"), ';');
    return true;
}

bool SkillData::ReadLevelRow(const ConfigRow& row, ConfigReadError& error) {
    using internal::FloatCell;
    using internal::IntCell;
    using internal::TextCell;

    // These cell helpers are not handed the error object, so the only failure this reader reports
    // is an empty "TriggerBuffs" entry.
    spCost = IntCell(row, "Cost");
    fixedSingTime = FloatCell(row, "FixedSingTime");
    variableSingTime = FloatCell(row, "ChangeSingTime");
    preCastingTime = FloatCell(row, "PreCastingTime");
    castingTime = FloatCell(row, "CastingTime");
    postCastingTime = FloatCell(row, "AfterCastingTime");
    cd = FloatCell(row, "CD");
    buffIds = StringUtil::split2Int(TextCell(row, "Buffs"), ';');
    for (const std::string& entry : StringUtil::split(TextCell(row, "TriggerBuffs"), ';')) {
        // An empty entry (after a trailing ";") has no numbers at all: the row is unreadable.
        if (entry.empty()) {
            error.where = row.TableName() + ".TriggerBuffs";
            error.message = "an empty entry in the list";
            return false;
        }
        const std::vector<std::int32_t> numbers = StringUtil::split2Int(entry, ':');
        if (numbers.size() >= 3) {
            // The third number is in ten-thousandths: 5000 becomes 0.5. Entries with fewer than
            // three numbers are skipped without a log.
            triggerBuffs.emplace_back(numbers[0], numbers[1], static_cast<float>(numbers[2]) * 0.0001f);
        }
    }
    return true;
}

} // namespace rpg
