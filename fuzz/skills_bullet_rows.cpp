// One CSV text read as the bullet table, and every row id of it read as a bullet row; each cell
// also read as hurt frames.
#include "fuzz/support/FuzzSupport.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "skills/BulletData.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serves the input as the bullet table and builds a bullet from each row with an integer id,
// checking that its two hurt lists match in length. The cells of every visited row also go
// straight to the hurt frame parser, so that parser sees text from any column. At most 64 rows are
// visited per input.
constexpr std::size_t kMaxRows = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text, {rpg::Config::BulletCfgName});
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::BulletCfgName)) {
        for (std::size_t i = 0; i < table->RowCount() && i < kMaxRows; ++i) {
            const rpg::ConfigRow row = table->RowAt(i);
            if (const std::optional<std::int32_t> id = rpg::ParseConfigInt(row.Id())) {
                const rpg::BulletData bullet(*id);
                // The two lists are parallel, one distance to each frame, so an index into one
                // must also fit the other.
                if (bullet.mHurtDist.size() != bullet.mHurtFrames.size()) {
                    __builtin_trap();
                }
            }
            // Runs even for a row whose id is no integer, with fresh lists for each cell.
            for (const auto& [key, cell] : row.Entries()) {
                std::vector<float> dist;
                std::vector<std::int32_t> frames;
                rpg::BulletData::ParseHurtFrames(cell, dist, frames);
            }
        }
    }
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
