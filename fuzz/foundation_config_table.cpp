// A configuration table as the game loads it: delivered as the global table and as the
// language table, parsed by ConfigMgr, then read through the lookups, the global values and
// the localised texts (whose cells are format strings).
#include "fuzz/support/FuzzSupport.h"

#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/GlobalConfig.h"
#include "foundation/I18N.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    const std::string text(rpgfuzz::AsText(data, size));
    rpgfuzz::ServeConfig({{rpg::Config::GlobalCfgName, text}, {rpg::ConfigMgr::LanguageTableName(), text}},
                         {{"Fuzz", "<root/>"}});
    // Made on first use, the manager asks for the content at once.
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();

    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::GlobalCfgName)) {
        const std::vector<std::string_view> keys = table->Keys();
        const std::vector<std::string> params = {"a", "{1}", "3"};
        for (std::size_t i = 0; i < table->RowCount(); ++i) {
            const rpg::ConfigRow row = table->RowAt(i);
            const std::string id(row.Id());
            for (const auto& [key, cell] : row.Entries()) {
                (void)config.getValue(id, key, rpg::Config::GlobalCfgName);
                (void)rpg::ParseConfigInt(cell);
                (void)rpg::ParseConfigFloat(cell);
            }
            for (std::string_view key : keys) (void)table->TryGetValue(id, key);
            (void)config.getLine(id, rpg::Config::GlobalCfgName);
            (void)rpg::I18N::T(id);
            (void)rpg::I18N::SetLanguageValue(id, params);
        }
        (void)config.getTableLength(rpg::Config::GlobalCfgName);
        // Made on first use, the global values are read from the table, changing two constants.
        const float gravity = rpg::Constants::gravity;
        const float starkStopTime = rpg::Constants::s_starkStopTime;
        (void)rpg::GlobalConfig::Instance().GetConfigIntValue(1);
        rpg::Constants::gravity = gravity;
        rpg::Constants::s_starkStopTime = starkStopTime;
    }
    rpgfuzz::ResetAll();
    rpg::ConfigMgr::ResetStatics();
    rpg::I18N::ResetStatics();
    return 0;
}
