// An authoring-side table reader, stricter than the game's: kept for content tools; the game
// itself reads tables through ConfigMgr.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TextAsset;
}

namespace rpg {

class EditorConfigCSV {
public:
    using Row = std::map<std::string, std::string, std::less<>>;
    using Table = std::map<std::string, Row, std::less<>>;

    // Records the table name and gives the key back unchanged.
    std::string T(std::string key, std::string_view filed, std::string tableName_);
    [[nodiscard]] const std::string& TableName() const noexcept { return m_tableName; }

    // The authoring reader keeps no table: always nothing.
    [[nodiscard]] std::optional<std::string> GetValue(std::string_view id, std::string_view keyName_,
                                                      std::string_view tableName_) const;
    [[nodiscard]] std::vector<std::string> GetId2Key(std::string_view keyName_, std::string_view keyValue_,
                                                     std::string_view tableName_) const;

    // Reads a text asset as a table; nothing for a missing asset. Lines end at "\r\n" (and at
    // "@", which stands for one), an empty line does not end the table, and every problem row
    // or cell is logged: empty ids, empty keys, repeated keys and repeated ids. Cells past the
    // key line are ignored.
    [[nodiscard]] std::optional<Table> GetData(const engine::TextAsset* obj) const;
    [[nodiscard]] Table GetData(std::string_view assetName, std::string_view text) const;

    std::string m_tableName;
    int linestart = 1;
    int rowstart = 1;
    std::string splitword = ",";
};

} // namespace rpg
