// One CSV text read as the skill, level, buff, function and mark tables, and every row id of
// it read as a skill (with its buffs), a buff and a mark.
#include "fuzz/support/FuzzSupport.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/MarkData.h"
#include "skills/SkillActionEventCfgMgr.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serves one text under five table names and walks the ids of the buff table, using each as a
// skill, a buff and a mark id. Because the tables share their text, an id found in one row is
// present in the others too. A skill is built, loaded, has its buffs raised to another level and
// their functions read, and is then disposed of before the next row.
constexpr std::size_t kMaxRows = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text, {rpg::Config::SkillCfgName, rpg::Config::SkillLvCfgName, rpg::Config::BuffCfgName,
                                    rpg::Config::FunctionCfgName, rpg::Config::MarkCfgName});
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::BuffCfgName)) {
        for (std::size_t i = 0; i < table->RowCount() && i < kMaxRows; ++i) {
            const std::optional<std::int32_t> id = rpg::ParseConfigInt(table->RowAt(i).Id());
            if (!id) {
                continue;
            }
            rpg::BaseSkill skill(*id, 1, 1, 2, 0, 0, 0);
            skill.Load(2, 0, 0, 0);
            // The buffs come from the loaded skill, so this walk has to stay between Load and
            // Dispose.
            for (const auto& buff : skill.BuffList()) {
                // Changes the level first, so the function values below are read after the change.
                buff->SetLevel(3);
                for (const auto& function : buff->BuffFunList()) {
                    (void)function->value();
                    (void)function->duration();
                }
            }
            skill.Dispose();
            const rpg::BuffData buff(*id, 1, 4, 0, 0);
            const rpg::MarkData mark(*id);
            (void)mark.IsShow(2);
        }
    }
    // The timeline reader goes before the configuration manager, and the content source is cleared
    // last.
    rpg::SkillActionEventCfgMgr::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
