// One parsed configuration table: rows by id, cells by column key, all cells kept as text.
//
// A table owns a copy of its source text; keys, ids and cells are spans into it, so parsing
// allocates per table, not per cell. A built table is immutable and may be read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rpg {

namespace internal {
// Lets maps keyed by std::string be searched with a std::string_view.
struct TextHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};
} // namespace internal

// Conversions of cell and attribute texts: blanks around the number and a leading sign are
// allowed; anything else, or a value out of range, is no number.
[[nodiscard]] std::optional<std::int32_t> ParseConfigInt(std::string_view text) noexcept;
[[nodiscard]] std::optional<float> ParseConfigFloat(std::string_view text) noexcept;

class ConfigTable;

// Why a reader could not read a row: the table and column it needed ("SkillCfg.Name") and what
// was wrong there. Empty while reading goes well.
struct ConfigReadError {
    std::string where;
    std::string message;

    [[nodiscard]] bool Failed() const noexcept { return !where.empty(); }
};

// One row of a table. It keeps its table alive, so the views it hands out stay valid while it lives.
class ConfigRow {
public:
    ConfigRow(std::shared_ptr<const ConfigTable> table, std::uint32_t index) noexcept
        : m_table(std::move(table)), m_index(index) {}

    // The row id: the text of the first column.
    [[nodiscard]] std::string_view Id() const noexcept;
    // The cell stored under the key, or nothing when the row has no such column.
    [[nodiscard]] std::optional<std::string_view> TryGetValue(std::string_view key) const noexcept;
    [[nodiscard]] bool ContainsKey(std::string_view key) const noexcept { return TryGetValue(key).has_value(); }
    // The cell of a column the reader cannot do without. A row that lacks it gives nothing and
    // fills the error with the table and the column, as a row's indexer reports a missing key.
    [[nodiscard]] std::optional<std::string_view> GetRequired(std::string_view key, ConfigReadError& error) const;
    // Name of the row's table.
    [[nodiscard]] const std::string& TableName() const noexcept;
    // Number of (key, cell) pairs stored in the row.
    [[nodiscard]] std::size_t Count() const noexcept;
    // The stored (key, cell) pairs, in column order.
    [[nodiscard]] std::vector<std::pair<std::string_view, std::string_view>> Entries() const;

private:
    std::shared_ptr<const ConfigTable> m_table;
    std::uint32_t m_index;
};

class ConfigTable : public std::enable_shared_from_this<ConfigTable> {
public:
    struct Options {
        int linestart = 1;    // index of the key line, the first line read as a row
        int rowstart = 1;     // first column stored in a row; column 0 is the row id
        char separator = ','; // splits the cells
    };

    // A parse problem worth a warning: the key of the first stored column is empty in that row.
    using EmptyKeyWarning = std::function<void(std::string_view tableName, int column)>;

    // Parses the text. Lines end at "\n", "\r" or "\r\n"; the first empty line ends the table.
    // Line `linestart` holds the column keys and is itself the first row; the first row of an
    // id wins; a line with an empty id is skipped; cells past the key line are ignored; within
    // a row the first column of a key wins. A text of fewer than linestart + 1 lines gives an
    // empty table. Throws std::invalid_argument for a line-break separator and std::length_error
    // for a text of 4 GiB or more.
    [[nodiscard]] static std::shared_ptr<const ConfigTable>
    Parse(std::string_view tableName, std::string text, const Options& options, const EmptyKeyWarning& onEmptyKey = {});

    [[nodiscard]] const std::string& Name() const noexcept { return m_name; }
    // Lines read (up to the first empty line) minus linestart, never below 0.
    [[nodiscard]] int LineCount() const noexcept { return m_lineCount; }
    [[nodiscard]] std::size_t RowCount() const noexcept { return m_rows.size(); }
    [[nodiscard]] bool Empty() const noexcept { return m_rows.empty(); }
    [[nodiscard]] bool ContainsKey(std::string_view id) const noexcept { return FindRow(id) >= 0; }
    // The column keys of the key line, column 0 included.
    [[nodiscard]] std::vector<std::string_view> Keys() const;

    [[nodiscard]] std::optional<ConfigRow> TryGetRow(std::string_view id) const;
    // The row at a position in file order (0 is the key line's row).
    [[nodiscard]] ConfigRow RowAt(std::size_t position) const;
    // The cell of a row and key, or nothing.
    [[nodiscard]] std::optional<std::string_view> TryGetValue(std::string_view id, std::string_view key) const noexcept;

private:
    friend class ConfigRow;

    // A span of m_text.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Row {
        std::uint32_t firstCell = 0; // index into m_cells of cell 0
        std::uint32_t cellCount = 0; // cells kept, at most the key count
    };

    // A slot of the open-addressing row index: the id's hash and the row number + 1 (0: free).
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t rowPlusOne = 0;
    };

    [[nodiscard]] std::string_view Text(Span span) const noexcept { return {m_text.data() + span.offset, span.length}; }
    [[nodiscard]] std::optional<std::string_view> CellOf(const Row& row, std::string_view key) const noexcept;
    [[nodiscard]] std::string_view RowId(std::uint32_t row) const noexcept {
        return Text(m_cells[m_rows[row].firstCell]);
    }
    // The row of an id, or -1.
    [[nodiscard]] std::int64_t FindRow(std::string_view id) const noexcept;
    // Adds the last row to the index unless its id is there already; false then.
    bool IndexLastRow(std::string_view id, std::uint32_t hash);
    void ResizeIndex(std::size_t rows);

    std::string m_name;
    std::string m_text;
    std::vector<Span> m_keys;
    // key -> the first stored column that carries it
    std::unordered_map<std::string_view, std::uint32_t> m_keyColumn;
    // stored columns in column order
    std::vector<std::uint32_t> m_storedColumns;
    std::vector<Span> m_cells;
    std::vector<Row> m_rows;
    std::vector<Slot> m_slots; // a power of two in size, at most two thirds full
    int m_lineCount = 0;
};

} // namespace rpg
