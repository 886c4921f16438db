// One CSV text read as every table of the actor records, and every row id of it read as each
// row record, an avatar row and, through the global values, a pet's scale.
#include "fuzz/support/FuzzSupport.h"
#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/FellowData.h"
#include "actors/NpcBaseData.h"
#include "actors/PetBaseData.h"
#include "actors/ProfessionData.h"
#include "actors/RoleData.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Bounds the work for one input: rows after the first 64 are not read as records.
constexpr std::size_t kMaxRows = 64;

// An actor that differs from its base only in answering IsPet with true; ReadRows gives it the
// skills of a pet row and asks for its scale.
class FuzzPet final : public rpg::ActorData {
public:
    [[nodiscard]] bool IsPet() const override { return true; }
};

// One id serves every record type and is also the attribute number handed to GetAttr, so the input
// chooses which attribute is asked for.
void ReadRows(std::int32_t id) {
    const rpg::ProfessionData job(id);
    (void)job.HpRate();
    const rpg::RoleAttributeData level(id);
    (void)level.GetAttr(id);
    const rpg::RoleBaseData role(id);
    const rpg::NpcBaseData npc(id);
    const rpg::PetBaseData pet(id);
    const rpg::PetBossBaseData boss(id);
    const rpg::PetAdvanceData steps(id);
    // Not const, unlike most records here, because it is disposed by hand; the same holds for the
    // avatar.
    rpg::FellowBaseData fellow(id);
    (void)fellow.GetAttr(id);
    fellow.Dispose();
    const rpg::FellowAttributeData fellowLevel(id);
    rpg::AvatarData avatar(id);
    avatar.Dispose();

    FuzzPet scaled;
    scaled.SetUsedSkill(pet.testSkills);
    (void)scaled.GetScale();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text,
                             {rpg::Config::JobCfgName, rpg::Config::RoleAttrCfgName, rpg::Config::RoleCfgName,
                              rpg::Config::NpcCfgName, rpg::Config::PetCfgName, rpg::Config::PetBossCfgName,
                              rpg::Config::PetProgressCfgName, rpg::Config::FellowCfgName,
                              rpg::Config::FellowAttrCfgName, rpg::Config::AvatarCfgName, rpg::Config::GlobalCfgName});
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    // The job table alone supplies the ids: the same text is served under every table name, so its
    // rows stand for those of the others.
    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::JobCfgName)) {
        for (std::size_t i = 0; i < table->RowCount() && i < kMaxRows; ++i) {
            // A row whose id is not an integer is skipped but still counts towards the limit.
            if (const std::optional<std::int32_t> id = rpg::ParseConfigInt(table->RowAt(i).Id())) {
                ReadRows(*id);
            }
        }
    }
    // These singletons outlive the call, so they are dropped here to let the next input be read
    // from its own text.
    rpg::GlobalConfig::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
