/*
 * Loads the game's configuration texts, parses the CSV ones into tables and answers lookups by
 * table, row id and column. Init requests the XML and CSV folders through a replaceable content
 * source; XML texts are stored as delivered, while tables are parsed on the launch thread or,
 * failing that, on the spot. Finished flags, shared as statics, guard the table lookups until the
 * maps are filled. The first outcome, success or failure, is announced once per Init. After a
 * language change, ResetKeywords must run to bring in that language's table, unless a load is
 * still under way.
 */
#include "foundation/ConfigMgr.h"

#include "app/LaunchThread.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/StartUpValues.h"
#include "resources/ResourceMgr.h"

#include "platform/engine/Asset.h"

#include "platform/engine/Log.h"

#include <exception>
#include <utility>

namespace rpg {

namespace {

// Space reserved in both table maps; further tables still fit.
constexpr std::size_t kTableRoom = 19;

const internal::StartUpValues kStartUp{Config::CurrentResVersion};

using TextAssets = std::vector<engine::Ref<engine::TextAsset>>;

// The resource cache: every text asset of a folder, or the one named asset of it.
void FromResourceCache(const std::string& folder, const std::string& assetName, ConfigMgr::Delivery deliver) {
    auto convert = [deliver = std::move(deliver)](const TextAssets& assets, const std::string&,
                                                  const std::vector<std::string>&) {
        std::vector<ConfigText> texts;
        texts.reserve(assets.size());
        // Null references are dropped. If none remain, the handler gets an empty list and treats
        // it as nothing delivered.
        for (const engine::Ref<engine::TextAsset>& asset : assets) {
            if (asset) {
                texts.push_back({asset->name(), asset->text()});
            }
        }
        deliver(std::move(texts));
    };
    // Init asks for whole folders with an empty name; a language reload names its single table.
    if (assetName.empty()) {
        ResourceMgr::Instance().LoadDirAsset<TextAssets>(std::move(convert), folder, ELoadType::OTHER);
    } else {
        (void)ResourceMgr::Instance().LoadAsset<TextAssets>(std::move(convert), folder, ELoadType::UI, {assetName});
    }
}

// A function-local static is built on first use, so it is ready however early it is called. The
// reference lets SetContentSource replace the value.
ConfigMgr::ContentSource& Source() {
    static ConfigMgr::ContentSource source = &FromResourceCache;
    return source;
}

// Handed to the table parser as a callback. It runs on whichever thread parses, which may be the
// launch thread.
void WarnEmptyKey(std::string_view tableName, int column) {
    DebugHelper::LogWarning("[ConfigMgr. getData] Empty key {0} {1}", tableName, column);
}

} // namespace

ConfigMgr::~ConfigMgr() = default;

// Returns the shared state to its starting values. With s_tablesLangKey empty, no language table
// counts as loaded, and the null source brings back the resource cache.
void ConfigMgr::ResetStatics() {
    s_csvFinished.store(false, std::memory_order_release);
    s_xmlFinished.store(false, std::memory_order_release);
    s_curLangKey = "_cn";
    s_tablesLangKey.clear();
    SetContentSource(nullptr);
    kStartUp.Restore();
}

void ConfigMgr::SetContentSource(ContentSource source) {
    Source() = source ? std::move(source) : ContentSource(&FromResourceCache);
}

void ConfigMgr::Request(const std::string& folder, const std::string& assetName,
                        void (ConfigMgr::*handler)(std::vector<ConfigText>)) {
    // Calls a copy, so a source that replaces itself during the call does not destroy the function
    // being run.
    const ContentSource source = Source();
    // The delivery may come later than the manager's end; it is then dropped. This needs the
    // manager to be owned by a shared_ptr, as otherwise lock() fails and nothing ever arrives.
    const std::weak_ptr<ConfigMgr> self = weak_from_this();
    source(folder, assetName, [self, handler](std::vector<ConfigText> assets) {
        if (const std::shared_ptr<ConfigMgr> mgr = self.lock()) {
            ((*mgr).*handler)(std::move(assets));
        }
    });
}

void ConfigMgr::Init() {
    Singleton<ConfigMgr>::Init();
    s_csvFinished.store(false, std::memory_order_release);
    s_xmlFinished.store(false, std::memory_order_release);
    m_loadReported = false;
    ConfigDictionary = TableMap();
    ConfigDictionary.reserve(kTableRoom);
    ConfigLongthDictionary = LengthMap();
    ConfigLongthDictionary.reserve(kTableRoom);
    mXmlConfigDict.clear();
    // Comes last because a source may deliver at once, and the handlers then write into the maps
    // and flags reset above.
    GetConfigAsset();
}

void ConfigMgr::UnInit() {
    // The parse job holds a plain this pointer, so it is told to stop before the base class takes
    // the instance down.
    if (LaunchThread::HasInstance()) {
        LaunchThread::Instance().Stop(LaunchThread::AsyncLaunchState::ConfigInit);
    }
    Singleton<ConfigMgr>::UnInit();
}

// Only records the key and hides the tables; nothing is loaded here. Lookups stay empty until
// ResetKeywords or a running job sets the flag again. Setting the same key changes nothing, so
// loaded tables stay readable.
void ConfigMgr::set_CurLangKey(std::string value) {
    if (value == s_curLangKey) {
        return;
    }
    s_curLangKey = std::move(value);
    s_csvFinished.store(false, std::memory_order_release);
}

std::string ConfigMgr::LanguageTableName() {
    return std::string(kLanguagePackage) + s_curLangKey;
}

// The two requests are independent and may complete in either order; each handler ends in
// CheckCfgOk, so the later one reports success.
void ConfigMgr::GetConfigAsset() {
    if (InitFinished()) {
        return;
    }
    Request(Constants::XmlConfig, {}, &ConfigMgr::OnLoadXmlCallback);
    Request(Constants::CsvConfig, {}, &ConfigMgr::OnCallBack);
}

// Keeps ordinary tables and the current language's one. With the key "_cn", a name that contains
// the language prefix but ends in "_en" is dropped, as is any asset without text. The kept texts
// are moved, not copied.
std::vector<ConfigText> ConfigMgr::UsedAssets(std::vector<ConfigText> objs) {
    const std::string language = LanguageTableName();
    std::vector<ConfigText> used;
    used.reserve(objs.size());
    for (ConfigText& asset : objs) {
        const bool otherLanguage = asset.name.find(kLanguagePackage) != std::string::npos && asset.name != language;
        if (!otherLanguage && !asset.text.empty()) {
            used.push_back(std::move(asset));
        }
    }
    return used;
}

// Only reads the parse settings, so the worker can call it. Just the first character of splitword
// counts, and an empty one means a comma.
ConfigMgr::Table ConfigMgr::getData(std::string_view tableName, std::string text) const {
    ConfigTable::Options options;
    options.linestart = linestart;
    options.rowstart = rowstart;
    options.separator = splitword.empty() ? ',' : splitword.front();
    return ConfigTable::Parse(tableName, std::move(text), options, &WarnEmptyKey);
}

void ConfigMgr::StoreTable(const std::string& name, Table table) {
    // The line count must be read before the table is moved into its map in the next statement.
    ConfigLongthDictionary.try_emplace(name, table->LineCount());
    ConfigDictionary.insert_or_assign(name, std::move(table));
}

// Looks for a stop request between tables, not within one. When stopped it returns false, and the
// tables stored so far remain in the maps.
bool ConfigMgr::ParseAll(std::vector<ConfigText>& texts, const std::stop_token& stop) {
    for (ConfigText& asset : texts) {
        if (stop.stop_requested()) {
            return false;
        }
        StoreTable(asset.name, getData(asset.name, std::move(asset.text)));
    }
    return true;
}

void ConfigMgr::ParseOnMainThread(std::vector<ConfigText> texts) {
    try {
        // A default stop_token can never be stopped, so this call either parses everything or
        // throws.
        ParseAll(texts, std::stop_token());
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
        ReportLoad(0);
        return;
    }
    // The language is recorded before the flag opens the lookups. After an exception neither is
    // reached, so the flag is left unset by this load.
    s_tablesLangKey = s_curLangKey;
    s_csvFinished.store(true, std::memory_order_release);
    CheckCfgOk();
}

// Checks HasInstance first so that Instance() is used only where a launch thread exists.
bool ConfigMgr::ConfigJobPending() {
    return LaunchThread::HasInstance() &&
           LaunchThread::Instance().m_AsyncLaunchState() == LaunchThread::AsyncLaunchState::ConfigInit;
}

void ConfigMgr::OnCallBack(std::vector<ConfigText> objs) {
    if (objs.empty()) {
        DebugHelper::LogError("[ConfigMgr] no configuration tables delivered");
        ReportLoad(0);
        return;
    }
    // Shared with the job, so the texts are still at hand for parsing here if Start refuses it.
    auto texts = std::make_shared<std::vector<ConfigText>>(UsedAssets(std::move(objs)));
    if (!LaunchThread::HasInstance()) {
        ParseOnMainThread(std::move(*texts));
        return;
    }

    // The job writes the table maps; nothing on the main thread touches them until the
    // tables flag is set (lookups) or the job is over (language reloads). A language table
    // loaded on its own before this delivery may have set the flag already: clear it, so
    // that lookups wait for the job.
    s_csvFinished.store(false, std::memory_order_release);
    // Kept apart from s_csvFinished, which a language change may clear while the job runs; that
    // must not look like a failed parse.
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<ConfigMgr> self = weak_from_this();
    // The job parses the language table of this key; a change meanwhile reloads it afterwards.
    std::string parsedKey = s_curLangKey;
    auto job = [this, texts, succeeded](std::stop_token stop) {
        if (!ParseAll(*texts, stop)) {
            // Leaving succeeded false makes the completion step report a failed load.
            return;
        }
        // Release order makes the table writes visible to a thread that sees the flag through an
        // acquire load.
        s_csvFinished.store(true, std::memory_order_release);
        succeeded->store(true, std::memory_order_release);
    };
    // Holds the manager weakly, unlike the job, and does nothing if it is gone by then.
    auto complete = [self, succeeded, parsedKey = std::move(parsedKey)] {
        const std::shared_ptr<ConfigMgr> mgr = self.lock();
        if (!mgr) {
            return;
        }
        if (succeeded->load(std::memory_order_acquire)) {
            // The tables are in, also when a language change cleared the flag during the
            // parse; the language table is that of parsedKey, which LanguageLoaded compares.
            s_tablesLangKey = parsedKey;
            s_csvFinished.store(true, std::memory_order_release);
            mgr->CheckCfgOk();
        } else {
            mgr->ReportLoad(0);
        }
    };
    if (!LaunchThread::Instance().Start(LaunchThread::AsyncLaunchState::ConfigInit,
                                        LaunchThread::AsyncAction(std::move(job)), std::move(complete))) {
        // The worker is busy with another job: parse here rather than never.
        ParseOnMainThread(std::move(*texts));
    }
}

void ConfigMgr::OnLoadXmlCallback(std::vector<ConfigText> objs) {
    if (objs.empty()) {
        DebugHelper::LogError("[ConfigMgr] no XML configuration texts delivered");
        ReportLoad(0);
        return;
    }
    for (ConfigText& asset : objs) {
        // Tested before the move below, so the name is still intact for the warning.
        if (mXmlConfigDict.contains(asset.name)) {
            DebugHelper::LogWarning("[ConfigMgr] duplicate XML configuration {0}: the first is kept", asset.name);
            continue;
        }
        mXmlConfigDict.emplace(std::move(asset.name), std::move(asset.text));
    }
    s_xmlFinished.store(true, std::memory_order_release);
    CheckCfgOk();
}

// Brings in the current language's table after a key change. A table parsed earlier is reused:
// going from "_cn" to "_en" and back finds "_cn" still in the map and only sets the flag again.
void ConfigMgr::ResetKeywords() {
    if (LanguageLoaded() || ConfigJobPending()) {
        // A running configuration job brings the language table itself.
        return;
    }
    const std::string name = LanguageTableName();
    if (ConfigDictionary.contains(name)) {
        s_tablesLangKey = s_curLangKey;
        s_csvFinished.store(true, std::memory_order_release);
        DebugHelper::Log(" [ConfigMgr] getKeywordsConfigAsset");
        return;
    }
    Request(Constants::CsvConfig, name, &ConfigMgr::OnResetKeywordsCallBack);
}

// Stores a language table requested on its own. An empty delivery or a parse error leaves the flag
// as it was, and no load event is sent from here.
void ConfigMgr::OnResetKeywordsCallBack(std::vector<ConfigText> objs) {
    if (objs.empty()) {
        DebugHelper::Log("No Config Data AssetBundle");
        return;
    }
    // A job may have started since the request. It owns the table maps while it runs, so this
    // delivery is discarded.
    if (ConfigJobPending()) {
        return;
    }
    try {
        // Filters by the key as it is now, so a late delivery for a language since abandoned
        // stores nothing.
        for (ConfigText& asset : UsedAssets(std::move(objs))) {
            StoreTable(asset.name, getData(asset.name, std::move(asset.text)));
        }
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
        return;
    }
    // The key is recorded only if its table really is in the map; otherwise a later ResetKeywords
    // can request it again.
    if (ConfigDictionary.contains(LanguageTableName())) {
        s_tablesLangKey = s_curLangKey;
    }
    s_csvFinished.store(true, std::memory_order_release);
}

void ConfigMgr::CheckCfgOk() {
    if (InitFinished()) {
        ReportLoad(1);
    }
}

// Sends 1 for success or 0 for failure, and only the first outcome since Init counts: a success
// after a reported failure stays unannounced. The mark is set before dispatching, so a listener
// that leads back here cannot trigger a second event.
void ConfigMgr::ReportLoad(int result) {
    if (m_loadReported) {
        return;
    }
    m_loadReported = true;
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_ConfigMgrInit, result));
}

// Returns null while loading, and also for an unknown or empty table; only the last two cases are
// logged.
ConfigMgr::Table ConfigMgr::getTable(std::string_view tablename) const {
    if (!InitFinished()) {
        return nullptr;
    }
    const auto found = ConfigDictionary.find(tablename);
    if (found == ConfigDictionary.end() || found->second->Empty()) {
        DebugHelper::LogWarning("[ConfigMgr] {0} cant find", tablename);
        return nullptr;
    }
    return found->second;
}

std::optional<ConfigRow> ConfigMgr::getLine(std::string_view id, std::string_view tablename) const {
    if (!InitFinished()) {
        // getTable would return null without a message here, so this is where a lookup made too
        // early becomes visible in the log.
        engine::Debug::LogError("配置未加载!!!");
        return std::nullopt;
    }
    const Table table = getTable(tablename);
    if (!table) {
        return std::nullopt;
    }
    return table->TryGetRow(id);
}

std::optional<ConfigRow> ConfigMgr::getLine(int id, std::string_view tablename) const {
    // Row ids are looked up as decimal text: 12 asks for "12".
    return getLine(std::to_string(id), tablename);
}

std::optional<std::string> ConfigMgr::getValue(std::string_view id, std::string_view keyname,
                                               std::string_view tablename) const {
    if (!InitFinished()) {
        return std::nullopt;
    }
    const Table table = getTable(tablename);
    if (!table) {
        return std::nullopt;
    }
    const std::optional<std::string_view> cell = table->TryGetValue(id, keyname);
    if (!cell) {
        return std::nullopt;
    }
    // The cell is only a view, so the caller gets its own copy, which does not depend on the
    // table's lifetime.
    return std::string(*cell);
}

std::optional<std::string> ConfigMgr::getValue(int id, std::string_view keyname, std::string_view tablename) const {
    return getValue(std::to_string(id), keyname, tablename);
}

// Tells the cases apart by value: -1 while loading, 0 for a name never stored. Unlike getTable it
// logs nothing.
int ConfigMgr::getTableLength(std::string_view tablename) const {
    if (!InitFinished()) {
        return -1;
    }
    const auto found = ConfigLongthDictionary.find(tablename);
    return found == ConfigLongthDictionary.end() ? 0 : found->second;
}

// Does not wait for the finished flags, so a text can be read as soon as it is stored. The pointer
// leads into the map and becomes invalid when Init clears it.
const std::string* ConfigMgr::GetXmlCfg(std::string_view fileName) const {
    const auto found = mXmlConfigDict.find(fileName);
    return found == mXmlConfigDict.end() ? nullptr : &found->second;
}

std::size_t ConfigMgr::TableCount() const {
    // The flag is tested first because the job may be filling the map at that moment.
    return InitFinished() ? ConfigDictionary.size() : 0;
}

} // namespace rpg
