/*
 * Copies one configuration table into three maps keyed by id, for integers, floats and texts, and
 * answers later lookups from those maps alone. Init must read the table before it looks for the
 * two floats that it passes on to Constants. The lookups do not reread the table, so the read has
 * to come after the tables are loaded.
 */
#include "foundation/GlobalConfig.h"

#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"

namespace rpg {

void GlobalConfig::Init() {
    Singleton<GlobalConfig>::Init();
    ReadConfig();
    // Without a value in the table the built-in defaults stay.
    if (const auto found = mFloatValConfigDic.find(kGravityId); found != mFloatValConfigDic.end()) {
        // The map holds only floats above 0, so a 0 in the table leaves the default too.
        Constants::gravity = found->second;
    }
    if (const auto found = mFloatValConfigDic.find(kStarkStopTimeId); found != mFloatValConfigDic.end()) {
        Constants::s_starkStopTime = found->second;
    }
}

void GlobalConfig::ReadConfig() {
    if (!ConfigMgr::HasInstance() || !ConfigMgr::InitFinished()) {
        DebugHelper::LogWarning("[GlobalConfig] created before the configuration tables are loaded");
        return;
    }
    const ConfigMgr::Table table = ConfigMgr::Instance().getTable(Config::GlobalCfgName);
    // A missing table leaves the maps empty without a log entry.
    if (!table) {
        return;
    }
    for (std::size_t i = 0; i < table->RowCount(); ++i) {
        const ConfigRow row = table->RowAt(i);
        // The key line's row, stored under the id column's key, is no number and is skipped.
        // Of two ids that denote one number ("7", "07") the first row wins.
        const std::optional<int> id = ParseConfigInt(row.Id());
        if (!id) {
            continue;
        }
        const std::string_view text = row.TryGetValue("SVal").value_or(std::string_view());
        const int intValue = ParseConfigInt(row.TryGetValue("IVal").value_or(std::string_view())).value_or(0);
        const float floatValue = ParseConfigFloat(row.TryGetValue("FVal").value_or(std::string_view())).value_or(0.0f);
        // The three cells are stored independently, so the first row wins per map: if "7" has only
        // IVal and "07" only FVal, id 7 keeps both.
        if (intValue > 0) {
            mIntValConfigDic.try_emplace(*id, intValue);
        }
        if (floatValue > 0.0f) {
            mFloatValConfigDic.try_emplace(*id, floatValue);
        }
        if (!text.empty()) {
            mStrValConfigDic.try_emplace(*id, text);
        }
    }
}

bool GlobalConfig::Ready() {
    return HasInstance() || (ConfigMgr::HasInstance() && ConfigMgr::InitFinished());
}

int GlobalConfig::IntOrZero(int id) {
    // Ready is asked before Instance, so that an early call gets 0 and does not create a
    // configuration with empty maps.
    return Ready() ? Instance().GetConfigIntValue(id) : 0;
}

int GlobalConfig::GetConfigIntValue(int id) const {
    const auto found = mIntValConfigDic.find(id);
    return found == mIntValConfigDic.end() ? 0 : found->second;
}

float GlobalConfig::GetConfigFloatValue(int id) const {
    const auto found = mFloatValConfigDic.find(id);
    return found == mFloatValConfigDic.end() ? 0.0f : found->second;
}

std::optional<std::string> GlobalConfig::GetConfigStrValue(int id) const {
    const auto found = mStrValConfigDic.find(id);
    if (found == mStrValConfigDic.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace rpg
