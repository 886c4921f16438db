/*
 * Loads one mark's settings from the mark configuration table. The constructor looks the row up by
 * id and copies its cells into plain fields; the two function lists go through a small text parser
 * first.
 */
#include "skills/MarkData.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"
#include "skills/ConfigCells.h"

#include <optional>
#include <string_view>

namespace rpg {

namespace {

// "type:value" pairs separated by ";"; a piece with fewer than two parts is skipped.
std::vector<FValType> FunctionValues(const ConfigRow& row, std::string_view key) {
    std::vector<FValType> values;
    for (const std::string& piece : StringUtil::split(internal::TextCell(row, key), ';')) {
        const std::vector<std::string> parts = StringUtil::split(piece, ':');
        if (parts.size() < 2) {
            continue;
        }
        // Text that doesn't parse becomes 0 and the pair is still kept; parts after the second are
        // ignored.
        values.emplace_back(ParseConfigInt(parts[0]).value_or(0), ParseConfigFloat(parts[1]).value_or(0.0f));
    }
    return values;
}

} // namespace

MarkData::MarkData(std::int32_t id) {
    using internal::FloatCell;
    using internal::IntCell;
    using internal::TextCell;

    const std::optional<ConfigRow> row = internal::ConfigLine(id, Config::MarkCfgName);
    if (!row) {
        DebugHelper::LogError("印记 {0} 没有配置", id);
        return;
    }
    markId = id;
    markIcon = TextCell(*row, "Icon");
    maxLayer = IntCell(*row, "MaxLayer");
    effectId = IntCell(*row, "EffectId");
    ShowTypes = IntCell(*row, "ShowTypes");
    duration = FloatCell(*row, "Duration");
    isOverlay = IntCell(*row, "Overlay") > 0;
    funList = FunctionValues(*row, "FunList");
    funIncList = FunctionValues(*row, "FunIncList");
    // Set last, so a missing row leaves markId 0 and the data invalid.
    bValid = true;
}

bool MarkData::IsShow(std::int32_t kind) const noexcept {
    if (ShowTypes == 3) {
        return false;
    }
    // ShowTypes 1 hides kind 1 but shows kind 2; ShowTypes 0 hides no kind.
    return !((ShowTypes == 1 || ShowTypes == 2) && ShowTypes == kind);
}

} // namespace rpg
