// How the actor row records read a configuration row: required columns are noted when missing
// (the record then stays invalid and the table goes on loading), optional ones are read only
// when present, and numbers that do not parse read as 0.
#pragma once

#include "foundation/ConfigTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg::internal {

// A skill-list cell split at ";"; none for an empty cell.
using SkillTexts = std::optional<std::vector<std::string>>;

// The row of an id, or nothing; nothing also while no configuration manager exists.
[[nodiscard]] std::optional<ConfigRow> ActorConfigLine(std::int32_t id, std::string_view table);

// The ten second attributes of ids 7 to 16, read from the columns "Hp" to "Ten" by the hero's
// level rows and the fellow rows.
inline constexpr std::size_t kSecondAttrCount = 10;
inline constexpr std::int32_t kFirstSecondAttrId = 7;
// Each column present and a number is stored; the others keep their value.
void ReadSecondAttrs(const ConfigRow& row, std::vector<std::int32_t>& attrs);
// The value of an id; 0 for ids outside the table (6 and below, above 16, or a dropped table).
[[nodiscard]] std::int32_t SecondAttrOf(const std::vector<std::int32_t>& attrs, std::int32_t attrId) noexcept;

// A rate column: 0 without the row or the column, else its integer ÷ 10000.
[[nodiscard]] float AttrRate(const ConfigRow* row, std::string_view column);

// The ten growth rates of the NPC and pet rows, "HpRate" to "TenRate", into the record's fields
// of those names.
template <class Record> void ReadAttrRates(const ConfigRow& row, Record& record) {
    record.hpRate = AttrRate(&row, "HpRate");
    record.spRate = AttrRate(&row, "SpRate");
    record.atkRate = AttrRate(&row, "AtkRate");
    record.matkRate = AttrRate(&row, "MatkRate");
    record.defRate = AttrRate(&row, "DefRate");
    record.mdefRate = AttrRate(&row, "MdefRate");
    record.hitRate = AttrRate(&row, "HitRate");
    record.dodgeRate = AttrRate(&row, "DodgeRate");
    record.critRate = AttrRate(&row, "CritRate");
    record.tenRate = AttrRate(&row, "TenRate");
}

class RowReader {
public:
    explicit RowReader(const ConfigRow& row) noexcept : m_row(row) {}

    // Required columns: a missing one is noted (the first is kept) and reads as empty or 0.
    [[nodiscard]] std::string Text(std::string_view key);
    [[nodiscard]] std::int32_t Int(std::string_view key);
    [[nodiscard]] float Float(std::string_view key);

    // Optional columns: false, with `out` untouched, when the row lacks the column.
    bool TryText(std::string_view key, std::string& out) const;
    bool TryInt(std::string_view key, std::int32_t& out) const;
    bool TryFloat(std::string_view key, float& out) const;
    bool TrySkillList(std::string_view key, SkillTexts& out) const;
    [[nodiscard]] bool Has(std::string_view key) const noexcept { return m_row.ContainsKey(key); }

    // A required column was missing.
    [[nodiscard]] bool Failed() const noexcept { return m_error.Failed(); }
    // Logs which table, row and column stopped the record.
    void LogFailure() const;

    [[nodiscard]] static std::int32_t ToInt(std::string_view cell) noexcept;
    [[nodiscard]] static float ToFloat(std::string_view cell) noexcept;
    [[nodiscard]] static SkillTexts ToSkillList(std::string_view cell);

private:
    [[nodiscard]] std::optional<std::string_view> Required(std::string_view key);

    const ConfigRow& m_row;
    ConfigReadError m_error;
};

} // namespace rpg::internal
