/*
 * Turns delimited text into a map from row id to that row's cells by key. The text is first
 * rewritten so that '@' separates the lines, then cut into lines and cells that are views into the
 * rewritten copy; only what enters the table is copied out. One line supplies the keys, and the
 * first cell of a line is its id. Problem cells and rows are logged and skipped, so reading goes
 * on past them.
 */
#include "foundation/EditorConfigCSV.h"

#include "foundation/DebugHelper.h"

#include "platform/engine/Asset.h"

#include <algorithm>
#include <utility>

namespace rpg {

namespace {

// N separators give N + 1 parts: "a,,b" gives "a", "" and "b", and empty text gives one empty
// part, so callers may use front() without a check. The parts point into the text, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string LinesJoinedByAt(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone '\r' or '\n' is copied as it is and does not end a line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back('@');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::string EditorConfigCSV::T(std::string key, std::string_view /*filed*/, std::string tableName_) {
    m_tableName = std::move(tableName_);
    return key;
}

std::optional<std::string> EditorConfigCSV::GetValue(std::string_view, std::string_view, std::string_view) const {
    return std::nullopt;
}

std::vector<std::string> EditorConfigCSV::GetId2Key(std::string_view, std::string_view, std::string_view) const {
    return {};
}

std::optional<EditorConfigCSV::Table> EditorConfigCSV::GetData(const engine::TextAsset* obj) const {
    if (obj == nullptr) {
        return std::nullopt;
    }
    return GetData(obj->name(), obj->text());
}

EditorConfigCSV::Table EditorConfigCSV::GetData(std::string_view assetName, std::string_view text) const {
    const char separator = splitword.empty() ? ',' : splitword.front();
    const std::string joined = LinesJoinedByAt(text);
    const std::vector<std::string_view> lines = Split(joined, '@');
    Table table;
    // A first line below 0 is line 0, as the game's table reader takes it.
    const auto firstLine = static_cast<std::size_t>(std::max(0, linestart));
    if (lines.size() <= firstLine) {
        return table;
    }
    const std::vector<std::string_view> keys = Split(lines[firstLine], separator);
    // Column 0 holds the id, so a rowstart below 1 counts as 1.
    const std::size_t first = static_cast<std::size_t>(std::max(1, rowstart));
    for (std::size_t i = firstLine; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = Split(lines[i], separator);
        // Text that ends in "\r\n" gives an empty last line, which is logged here too.
        if (cells.front().empty()) {
            DebugHelper::LogWarning("[ConfigMgr. GetData] Empty Index {0} {1}", assetName, i);
            continue;
        }
        Row row;
        for (std::size_t column = first; column < cells.size() && column < keys.size(); ++column) {
            const std::string_view key = keys[column];
            if (key.empty()) {
                DebugHelper::LogWarning("[ConfigMgr. GetData] Empty key {0} {1}", assetName, column);
            } else if (row.contains(key)) {
                DebugHelper::LogWarning("[ConfigMgr. GetData] {0} {1}", assetName, key);
            } else {
                row.emplace(std::string(key), std::string(cells[column]));
            }
        }
        // The first row with an id stays; a later one is dropped after its cells were checked and
        // logged.
        if (table.contains(cells.front())) {
            DebugHelper::LogWarning("[ConfigMgr. GetData] {0} {1} {2}", assetName, i, lines[i - 1]);
            continue;
        }
        table.emplace(std::string(cells.front()), std::move(row));
    }
    return table;
}

} // namespace rpg
