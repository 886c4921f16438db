/*
 * Turns the text cells of configuration rows into typed values for the actor records. Required
 * reads pass through Required, which keeps the first missing column in m_error for Failed and
 * LogFailure; optional reads go straight to the row and report by their return value. Both kinds
 * share the static converters, so a cell means the same number whichever way it is read.
 */
#include "actors/ConfigRowReader.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"

namespace rpg::internal {

std::optional<ConfigRow> ActorConfigLine(std::int32_t id, std::string_view table) {
    // Callers see a missing manager and an unknown id as the same empty result, so they need only
    // one check.
    if (!ConfigMgr::HasInstance()) {
        return std::nullopt;
    }
    return ConfigMgr::Instance().getLine(id, table);
}

void ReadSecondAttrs(const ConfigRow& row, std::vector<std::int32_t>& attrs) {
    // The order is the id order: slot i holds attribute i + 7, so "Hp" is 7, "Atk" is 9 and "Ten"
    // is 16. SecondAttrOf relies on it.
    static constexpr std::string_view kColumns[kSecondAttrCount] = {"Hp",   "Sp",  "Atk",   "Matk", "Def",
                                                                    "Mdef", "Hit", "Dodge", "Crit", "Ten"};
    // The vector is never grown here, so the caller must size it first; a shorter one is filled
    // only as far as it reaches.
    for (std::size_t i = 0; i < kSecondAttrCount && i < attrs.size(); ++i) {
        const std::optional<std::string_view> cell = row.TryGetValue(kColumns[i]);
        if (!cell) {
            continue;
        }
        // Parsed directly and not through ToInt, which would overwrite the slot with 0 when the
        // text is no number.
        if (const std::optional<std::int32_t> value = ParseConfigInt(*cell)) {
            attrs[i] = *value;
        }
    }
}

float AttrRate(const ConfigRow* row, std::string_view column) {
    if (row == nullptr) {
        return 0.0f;
    }
    const std::optional<std::string_view> cell = row->TryGetValue(column);
    // A cell of "2500" gives 0.25.
    return cell ? static_cast<float>(RowReader::ToInt(*cell)) / 10000.0f : 0.0f;
}

std::int32_t SecondAttrOf(const std::vector<std::int32_t>& attrs, std::int32_t attrId) noexcept {
    // Widened to 64 bits before subtracting, since an id near the 32-bit minimum would overflow.
    // Id 16 gives slot 9, and id 6 gives -1, which the range check turns into 0.
    const std::int64_t slot = static_cast<std::int64_t>(attrId) - kFirstSecondAttrId;
    if (slot < 0 || slot >= static_cast<std::int64_t>(attrs.size())) {
        return 0;
    }
    return attrs[static_cast<std::size_t>(slot)];
}

std::optional<std::string_view> RowReader::Required(std::string_view key) {
    // Later columns are still read after a failure, but without passing m_error on, so the first
    // message survives.
    if (m_error.Failed()) {
        // Only the first missing column is reported.
        return m_row.TryGetValue(key);
    }
    return m_row.GetRequired(key, m_error);
}

std::string RowReader::Text(std::string_view key) {
    const std::optional<std::string_view> cell = Required(key);
    return cell ? std::string(*cell) : std::string();
}

std::int32_t RowReader::Int(std::string_view key) {
    const std::optional<std::string_view> cell = Required(key);
    return cell ? ToInt(*cell) : 0;
}

float RowReader::Float(std::string_view key) {
    const std::optional<std::string_view> cell = Required(key);
    return cell ? ToFloat(*cell) : 0.0f;
}

bool RowReader::TryText(std::string_view key, std::string& out) const {
    const std::optional<std::string_view> cell = m_row.TryGetValue(key);
    if (!cell) {
        return false;
    }
    out = std::string(*cell);
    return true;
}

bool RowReader::TryInt(std::string_view key, std::int32_t& out) const {
    const std::optional<std::string_view> cell = m_row.TryGetValue(key);
    if (!cell) {
        return false;
    }
    // A column that is present but holds no number still counts as read: `out` becomes 0 and the
    // result is true.
    out = ToInt(*cell);
    return true;
}

bool RowReader::TryFloat(std::string_view key, float& out) const {
    const std::optional<std::string_view> cell = m_row.TryGetValue(key);
    if (!cell) {
        return false;
    }
    out = ToFloat(*cell);
    return true;
}

bool RowReader::TrySkillList(std::string_view key, SkillTexts& out) const {
    const std::optional<std::string_view> cell = m_row.TryGetValue(key);
    if (!cell) {
        return false;
    }
    // An empty cell replaces an earlier list with none and still returns true; only a missing
    // column keeps the old list.
    out = ToSkillList(*cell);
    return true;
}

void RowReader::LogFailure() const {
    DebugHelper::LogError("{0}: row {1} cannot be read: {2}; the row is left invalid", m_row.TableName(),
                          std::string(m_row.Id()), m_error.message);
}

std::int32_t RowReader::ToInt(std::string_view cell) noexcept {
    return ParseConfigInt(cell).value_or(0);
}

float RowReader::ToFloat(std::string_view cell) noexcept {
    return ParseConfigFloat(cell).value_or(0.0f);
}

SkillTexts RowReader::ToSkillList(std::string_view cell) {
    if (cell.empty()) {
        return std::nullopt;
    }
    return StringUtil::split(cell, ';');
}

} // namespace rpg::internal
