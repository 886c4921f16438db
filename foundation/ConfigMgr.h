// The game's static data: comma-separated tables of "Assets/Content/Config" and the XML texts of
// "Assets/Content/Xml", with the current language key and the fixed table names.
#pragma once

#include "foundation/ConfigTable.h"
#include "foundation/Singleton.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rpg {

// Fixed table and file names, and the resource version set by the hot update.
class Config {
public:
    Config() = delete;

    static inline std::string CurrentResVersion = "0.0.0.0";

    static inline const std::string SkillCfgName = "SkillCfg";
    static inline const std::string SkillLvCfgName = "SkillLvCfg";
    static inline const std::string MapCfgName = "MapCfg";
    static inline const std::string LevelCfgName = "LevelCfg";
    static inline const std::string RoleCfgName = "RoleCfg";
    static inline const std::string RoleAttrCfgName = "RoleAttributeCfg";
    static inline const std::string AvatarCfgName = "AvatarCfg";
    static inline const std::string NpcCfgName = "NpcCfg";
    static inline const std::string PetCfgName = "PetCfg";
    static inline const std::string PetBossCfgName = "PetBattleCfg";
    static inline const std::string PetProgressCfgName = "PetProgressCfg";
    static inline const std::string EffectCfgName = "EffectCfg";
    static inline const std::string GlobalCfgName = "GlobalCfg";
    static inline const std::string BuffCfgName = "BuffCfg";
    static inline const std::string FunctionCfgName = "FunctionCfg";
    static inline const std::string NatureCfgName = "NatureCfg";
    static inline const std::string RaceCfgName = "RaceCfg";
    static inline const std::string JobCfgName = "JobCfg";
    static inline const std::string BulletCfgName = "BulletCfg";
    static inline const std::string FellowCfgName = "ParterCfg";
    static inline const std::string FellowAttrCfgName = "ParterAttributeCfg";
    static inline const std::string BossMapCfg = "BossMapCfg";
    static inline const std::string ResidentResCfg = "ResidentResCfg";
    static inline const std::string MarkCfgName = "MarkCfg";
    static inline const std::string VersionInfoFileName = "assetversionlist.bytes";
    static inline const std::string UpdateConfigFileName = "updateconfig.bytes";
};

// One delivered text asset: its asset name and its text.
struct ConfigText {
    std::string name;
    std::string text;
};

// Lookups answer nothing until both the tables and the XML texts are loaded. The tables are
// parsed on the launch worker while it exists (else at once), and event 3 reports the load
// once: 1 when both parts are in, 0 when a part is missing or the parse failed.
//
// Threads: only the configuration job writes the table maps off the main thread, and nothing
// else touches them while it runs; it publishes them through the tables-loaded flag (release),
// which every lookup reads first (acquire). Everything else runs on the main thread.
class ConfigMgr : public Singleton<ConfigMgr>, public std::enable_shared_from_this<ConfigMgr> {
public:
    using Table = std::shared_ptr<const ConfigTable>;
    using Delivery = std::function<void(std::vector<ConfigText> assets)>;
    // Fetches the text assets of a content folder (every one when assetName is empty) and
    // hands them to deliver, at once or on a later frame, on the main thread.
    using ContentSource =
        std::function<void(const std::string& folder, const std::string& assetName, Delivery deliver)>;

    static constexpr std::string_view kLanguagePackage = "LanguagePackage";

    ConfigMgr() = default;
    ~ConfigMgr() override;

    // Clears both flags and the maps, then asks for the content.
    void Init() override;
    // Stops a running configuration job first.
    void UnInit() override;

    // --- static state ---
    [[nodiscard]] static bool m_bInitCSVFinished() noexcept { return s_csvFinished.load(std::memory_order_acquire); }
    [[nodiscard]] static bool m_bInitXMLFinished() noexcept { return s_xmlFinished.load(std::memory_order_acquire); }
    [[nodiscard]] static bool InitFinished() noexcept { return m_bInitCSVFinished() && m_bInitXMLFinished(); }
    [[nodiscard]] static const std::string& CurLangKey() noexcept { return s_curLangKey; }
    // A different key clears the tables flag, so that the next localised lookup loads its table.
    static void set_CurLangKey(std::string value);
    // Loaded, with the language table of the current key. False after a key change until
    // ResetKeywords has that table, also when the change came while the tables were parsed.
    [[nodiscard]] static bool LanguageLoaded() noexcept { return InitFinished() && s_tablesLangKey == s_curLangKey; }
    // "LanguagePackage" followed by the current key.
    [[nodiscard]] static std::string LanguageTableName();

    int linestart = 1;
    int rowstart = 1;
    std::string splitword = ",";

    // --- content ---
    // Asks the resource cache for every text asset of the XML folder, then of the table folder.
    void GetConfigAsset();
    // The table folder's texts have arrived (empty when there are none).
    void OnCallBack(std::vector<ConfigText> objs);
    // The XML folder's texts have arrived.
    void OnLoadXmlCallback(std::vector<ConfigText> objs);
    // After a language change: loads the current language's table when it is not stored yet.
    void ResetKeywords();
    // The language table requested by ResetKeywords has arrived.
    void OnResetKeywordsCallBack(std::vector<ConfigText> objs);
    // Dispatches event 3 with 1 when both parts are loaded (at most once per load).
    void CheckCfgOk();

    // Parses one table text with this manager's line, column and separator settings.
    [[nodiscard]] Table getData(std::string_view tableName, std::string text) const;

    // --- lookups ---
    // The table, or null: silently before loading, with a warning when absent or without rows.
    [[nodiscard]] Table getTable(std::string_view tablename) const;
    // The row, or nothing; before loading an engine error is written.
    [[nodiscard]] std::optional<ConfigRow> getLine(std::string_view id, std::string_view tablename) const;
    [[nodiscard]] std::optional<ConfigRow> getLine(int id, std::string_view tablename) const;
    // The cell text, or nothing.
    [[nodiscard]] std::optional<std::string> getValue(std::string_view id, std::string_view keyname,
                                                      std::string_view tablename) const;
    [[nodiscard]] std::optional<std::string> getValue(int id, std::string_view keyname,
                                                      std::string_view tablename) const;
    // -1 before loading; 0 for an absent table; else the table's line count.
    [[nodiscard]] int getTableLength(std::string_view tablename) const;
    // The XML text of an asset name, or null; answers as soon as the XML texts are stored.
    // The pointer stays valid while this manager lives.
    [[nodiscard]] const std::string* GetXmlCfg(std::string_view fileName) const;
    [[nodiscard]] const std::map<std::string, std::string, std::less<>>& XmlConfigDict() const noexcept {
        return mXmlConfigDict;
    }

    // Number of tables stored.
    [[nodiscard]] std::size_t TableCount() const;

    // Replaces where the content comes from; null restores the resource cache.
    static void SetContentSource(ContentSource source);

    // Back to the state of a fresh process (tests): language key "_cn", flags clear, the
    // default content source and resource version.
    static void ResetStatics();

private:
    using TableMap = std::unordered_map<std::string, Table, internal::TextHash, std::equal_to<>>;
    using LengthMap = std::unordered_map<std::string, int, internal::TextHash, std::equal_to<>>;

    // The delivered assets that are loaded: not empty, and no other language's table.
    [[nodiscard]] static std::vector<ConfigText> UsedAssets(std::vector<ConfigText> objs);
    void StoreTable(const std::string& name, Table table);
    // Parses and stores every text, taking the texts over; false when stopped before the end.
    bool ParseAll(std::vector<ConfigText>& texts, const std::stop_token& stop);
    void ParseOnMainThread(std::vector<ConfigText> texts);
    void ReportLoad(int result);
    // Whether the configuration job runs (or has ended and waits for its completion).
    [[nodiscard]] static bool ConfigJobPending();
    // Asks the content source, delivering to a method of this manager while it lives.
    void Request(const std::string& folder, const std::string& assetName,
                 void (ConfigMgr::*handler)(std::vector<ConfigText>));

    static inline std::atomic<bool> s_csvFinished{false};
    static inline std::atomic<bool> s_xmlFinished{false};
    static inline std::string s_curLangKey = "_cn";
    static inline std::string s_tablesLangKey; // the key whose language table is stored (main thread)

    TableMap ConfigDictionary;
    LengthMap ConfigLongthDictionary;
    std::map<std::string, std::string, std::less<>> mXmlConfigDict;
    bool m_loadReported = false;
};

} // namespace rpg
