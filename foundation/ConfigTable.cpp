/*
 * Turns one comma-separated text into a table that can be searched by row id and column key, and
 * reads its numbers. Parse makes a single pass over the text, recording cells as offset and length
 * pairs, and enters each kept row in a hash index with linear probing. Lookups then go from id to
 * row through FindRow and from key to cell through CellOf, which both ConfigRow and the table use.
 * Spans, row numbers and key views all refer to the table's own text and vectors, so none of these
 * may change once Parse has returned.
 */
#include "foundation/ConfigTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>
#include <limits>
#include <stdexcept>
#include <utility>

namespace rpg {

namespace {

// Folds the upper half into the lower so that both affect the slot. Indexing and lookup must share
// this function, because the stored hash is compared before the id text.
std::uint32_t HashOf(std::string_view text) noexcept {
    const std::size_t h = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Blanks are the space and the characters from tab to carriage return, whatever the locale. A text
// of blanks alone becomes empty.
std::string_view TrimBlanks(std::string_view text) noexcept {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The number's text without blanks and without a leading "+"; "-" stays for from_chars.
std::string_view NumberText(std::string_view text) noexcept {
    text = TrimBlanks(text);
    // from_chars accepts "-" but no "+", so the plus is removed here: " +7 " becomes "7". "+-7"
    // has to become empty, or the remaining "-7" would pass as a number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return {};
        }
    }
    return text;
}

} // namespace

std::optional<std::int32_t> ParseConfigInt(std::string_view text) noexcept {
    text = NumberText(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops at the "a" and is refused, as is 2147483648,
    // which exceeds the 32-bit range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseConfigFloat(std::string_view text) noexcept {
    text = NumberText(text);
    // Only digits make a number: no "inf" or "nan" words.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // from_chars would also take "inf" and "nan", so the first character after the sign is checked
    // beforehand. ".5" passes; a lone "-" does not.
    if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9'))) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The general format allows exponents, so "1e3" gives 1000, while "1e99" is out of range for a
    // float and gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Cell 0 exists for every stored row, because splitting a line yields at least one cell and Parse
// drops rows whose id is empty.
std::string_view ConfigRow::Id() const noexcept {
    const ConfigTable::Row& row = m_table->m_rows[m_index];
    return m_table->Text(m_table->m_cells[row.firstCell]);
}

std::optional<std::string_view> ConfigRow::TryGetValue(std::string_view key) const noexcept {
    return m_table->CellOf(m_table->m_rows[m_index], key);
}

std::optional<std::string_view> ConfigRow::GetRequired(std::string_view key, ConfigReadError& error) const {
    std::optional<std::string_view> cell = TryGetValue(key);
    // An empty cell counts as present; only a missing column is an error. The error is left
    // untouched on success, so one object can serve a series of reads and still show a failure at
    // the end.
    if (!cell) {
        error.where = TableName() + "." + std::string(key);
        error.message = "the given key '" + std::string(key) + "' was not present in the row";
    }
    return cell;
}

const std::string& ConfigRow::TableName() const noexcept {
    return m_table->Name();
}

std::size_t ConfigRow::Count() const noexcept {
    const ConfigTable::Row& row = m_table->m_rows[m_index];
    const auto& columns = m_table->m_storedColumns;
    // Stored columns ascend, so those inside the row form a prefix.
    return static_cast<std::size_t>(std::lower_bound(columns.begin(), columns.end(), row.cellCount) - columns.begin());
}

std::vector<std::pair<std::string_view, std::string_view>> ConfigRow::Entries() const {
    const ConfigTable& table = *m_table;
    const ConfigTable::Row& row = table.m_rows[m_index];
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    for (std::uint32_t column : table.m_storedColumns) {
        // Columns ascend, so the first one beyond a short row means that the rest are beyond it
        // too.
        if (column >= row.cellCount) {
            break;
        }
        entries.emplace_back(table.Text(table.m_keys[column]), table.Text(table.m_cells[row.firstCell + column]));
    }
    return entries;
}

std::shared_ptr<const ConfigTable> ConfigTable::Parse(std::string_view tableName, std::string text,
                                                      const Options& options, const EmptyKeyWarning& onEmptyKey) {
    // Spans keep offsets and lengths in 32 bits, so each position in the text must fit.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("configuration table text too large: " + std::string(tableName));
    }
    // The end of the text is read as "\n" below. With that as separator, the splitting loop would
    // never see a line end and would not stop.
    if (options.separator == '\n' || options.separator == '\r') {
        throw std::invalid_argument("a line break cannot separate the cells of " + std::string(tableName));
    }
    auto table = std::make_shared<ConfigTable>();
    table->m_name = std::string(tableName);
    // The text moves in before any span or view is taken, since key views point straight into this
    // string.
    table->m_text = std::move(text);

    const std::string& src = table->m_text;
    const char* const base = src.data();
    const std::size_t size = src.size();
    const char sep = options.separator;
    // Negative line starts count as 0. The first stored column is at least 1, because column 0 is
    // the row id.
    const int linestart = std::max(0, options.linestart);
    const std::uint32_t rowstart = static_cast<std::uint32_t>(std::max(1, options.rowstart));

    // Rows are sized from the line count; cells once the key count is known.
    std::size_t lineEstimate = 1;
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', size - (p - base)))) != nullptr;
         ++p) {
        ++lineEstimate;
    }
    table->m_rows.reserve(lineEstimate);
    // This also guarantees at least 16 slots before the first line is split, which the slot mask
    // in the loop depends on.
    table->ResizeIndex(lineEstimate);

    std::size_t keyCount = 0;
    bool warnEmptyKey = false;
    int linesRead = 0;
    std::size_t pos = 0;
    while (pos < size) {
        const char first = base[pos];
        if (first == '\n' || first == '\r') {
            break; // the first empty line ends the table
        }
        const int lineIndex = linesRead++;
        if (lineIndex < linestart) {
            // Lines before the key line are passed over unsplit, but they still count as read.
            while (pos < size && base[pos] != '\n' && base[pos] != '\r') {
                ++pos;
            }
        } else {
            // Split the line; cells past the key line are scanned over but not kept.
            const std::size_t firstCell = table->m_cells.size();
            // The key line sets the width. After "id,name,hp", the line "7,Wolf,40,x" keeps three
            // cells and "7,Wolf" keeps two.
            const std::size_t limit = lineIndex == linestart ? std::numeric_limits<std::size_t>::max() : keyCount;
            std::size_t cells = 0;
            std::uint32_t idHash = 0;
            std::size_t cellStart = pos;
            for (;;) {
                // Treating the end of the text as a line break closes the last cell of a file that
                // has no final newline.
                const char c = pos < size ? base[pos] : '\n';
                if (c == sep || c == '\n' || c == '\r') {
                    if (cells < limit) {
                        table->m_cells.push_back(
                            {static_cast<std::uint32_t>(cellStart), static_cast<std::uint32_t>(pos - cellStart)});
                        if (cells++ == 0) {
                            // Start fetching the id's index slot while the rest of the line is split.
                            idHash = HashOf({base + cellStart, pos - cellStart});
                            __builtin_prefetch(&table->m_slots[idHash & (table->m_slots.size() - 1)]);
                        }
                    }
                    if (c != sep) {
                        break;
                    }
                    cellStart = pos + 1;
                }
                ++pos;
            }

            if (lineIndex == linestart) {
                // The keys are copied because the key line is also a row, whose cells may be
                // dropped again below.
                table->m_keys.assign(table->m_cells.begin() + static_cast<std::ptrdiff_t>(firstCell),
                                     table->m_cells.end());
                keyCount = table->m_keys.size();
                // Two upper estimates are compared: full rows on all lines, and about one cell per
                // character. The smaller avoids reserving too much for wide tables with short
                // lines.
                table->m_cells.reserve(std::min(lineEstimate * keyCount, size + lineEstimate));
                for (std::uint32_t column = rowstart; column < keyCount; ++column) {
                    const std::string_view key = table->Text(table->m_keys[column]);
                    // Only an empty key in the first stored column is left out; a later empty key
                    // is stored under the empty text.
                    if (column == rowstart && key.empty()) {
                        warnEmptyKey = true;
                        continue;
                    }
                    // For keys "id,a,b,a" the second "a" fails to insert, so columns 1 and 2 are
                    // stored. Pushing in loop order keeps the list ascending, which Count and
                    // Entries need.
                    if (table->m_keyColumn.emplace(key, column).second) {
                        table->m_storedColumns.push_back(column);
                    }
                }
            }

            const std::string_view id = table->Text(table->m_cells[firstCell]);
            // The row goes in before indexing, because IndexLastRow takes its number from the row
            // count. An empty or repeated id then removes the row and its cells together.
            table->m_rows.push_back({static_cast<std::uint32_t>(firstCell), static_cast<std::uint32_t>(cells)});
            if (id.empty() || !table->IndexLastRow(id, idHash)) {
                table->m_rows.pop_back();
                table->m_cells.resize(firstCell);
            } else {
                if (warnEmptyKey && cells > rowstart && onEmptyKey) {
                    onEmptyKey(tableName, static_cast<int>(rowstart));
                }
            }
        }
        // Step over the line end: "\r\n" counts as one.
        if (pos < size) {
            // Without this step the "\n" of a "\r\n" pair would look like an empty line and end
            // the table.
            if (base[pos] == '\r' && pos + 1 < size && base[pos + 1] == '\n') {
                ++pos;
            }
            ++pos;
        }
    }
    // The count includes the key line and any skipped or repeated rows, so it can exceed RowCount.
    // With linestart 1, five lines read give 4.
    table->m_lineCount = std::max(0, linesRead - linestart);
    return table;
}

// Repeated and empty keys are listed too, although lookups by key may not reach those columns.
std::vector<std::string_view> ConfigTable::Keys() const {
    std::vector<std::string_view> keys;
    keys.reserve(m_keys.size());
    for (Span key : m_keys) {
        keys.push_back(Text(key));
    }
    return keys;
}

std::int64_t ConfigTable::FindRow(std::string_view id) const noexcept {
    if (m_slots.empty()) {
        return -1;
    }
    const std::uint32_t hash = HashOf(id);
    const std::size_t mask = m_slots.size() - 1;
    // Probing ends at a free slot, and one exists because the index is kept at most two thirds
    // full.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.rowPlusOne == 0) {
            return -1;
        }
        if (slot.hash == hash && RowId(slot.rowPlusOne - 1) == id) {
            return slot.rowPlusOne - 1;
        }
    }
}

bool ConfigTable::IndexLastRow(std::string_view id, std::uint32_t hash) {
    // The count includes the new row. With 16 slots the eleventh row gives 33 > 32, and the
    // request for 22 rows leads to 64 slots.
    if (m_rows.size() * 3 > m_slots.size() * 2) {
        ResizeIndex(m_rows.size() * 2);
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.rowPlusOne == 0) {
            slot = {hash, static_cast<std::uint32_t>(m_rows.size())};
            return true;
        }
        if (slot.hash == hash && RowId(slot.rowPlusOne - 1) == id) {
            return false;
        }
    }
}

void ConfigTable::ResizeIndex(std::size_t rows) {
    std::size_t size = 16;
    // Finds the smallest power of two that holds the rows at two thirds full: 100 rows need 256
    // slots, as 128 × 2 is below 300. The index never shrinks.
    while (size * 2 < rows * 3) {
        size *= 2;
    }
    if (size <= m_slots.size()) {
        return;
    }
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.rowPlusOne == 0) {
            continue;
        }
        // Ids in the index are unique and their hashes are stored, so moving a slot needs no text
        // comparison.
        std::size_t i = slot.hash & mask;
        while (m_slots[i].rowPlusOne != 0) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}

std::optional<ConfigRow> ConfigTable::TryGetRow(std::string_view id) const {
    const std::int64_t row = FindRow(id);
    if (row < 0) {
        return std::nullopt;
    }
    // The row shares ownership of the table, so the table must itself be held by a shared_ptr, as
    // Parse returns it.
    return ConfigRow(shared_from_this(), static_cast<std::uint32_t>(row));
}

ConfigRow ConfigTable::RowAt(std::size_t position) const {
    if (position >= m_rows.size()) {
        throw std::out_of_range("configuration row position out of range");
    }
    return ConfigRow(shared_from_this(), static_cast<std::uint32_t>(position));
}

// Builds no ConfigRow, so nothing keeps the table alive for the caller: the view is valid only as
// long as the table is.
std::optional<std::string_view> ConfigTable::TryGetValue(std::string_view id, std::string_view key) const noexcept {
    const std::int64_t row = FindRow(id);
    if (row < 0) {
        return std::nullopt;
    }
    return CellOf(m_rows[static_cast<std::size_t>(row)], key);
}

std::optional<std::string_view> ConfigTable::CellOf(const Row& row, std::string_view key) const noexcept {
    const auto column = m_keyColumn.find(key);
    // A key can be known to the table and still be missing from a short row. Columns before
    // rowstart are not in the key map, so the id is read through Id instead.
    if (column == m_keyColumn.end() || column->second >= row.cellCount) {
        return std::nullopt;
    }
    return Text(m_cells[row.firstCell + column->second]);
}

} // namespace rpg
