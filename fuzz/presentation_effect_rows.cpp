// One CSV text read as the effect table, and every row id of it read as an effect's data.
#include "fuzz/support/FuzzSupport.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "presentation/EffectData.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serves the input as the effect table, then builds one effect from each usable row id and touches
// its fields if it is valid. The row limit bounds the work a single large input can cause. At the
// end the manager, its statics and the content source are cleared, so the next input's table is
// loaded afresh.
constexpr std::size_t kMaxRows = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text, {rpg::Config::EffectCfgName});
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::EffectCfgName)) {
        for (std::size_t i = 0; i < table->RowCount() && i < kMaxRows; ++i) {
            const std::optional<std::int32_t> id = rpg::ParseConfigInt(table->RowAt(i).Id());
            // An id cell that is not an integer cannot name an effect, so the row is passed over
            // but still counts towards the limit.
            if (!id) {
                continue;
            }
            const rpg::EffectData effect(*id);
            if (effect.Valid()) {
                (void)effect.effect.size();
                (void)effect.rot.magnitude();
            }
        }
    }
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
