// The newbie boss battle's design text: the spawn and effect groups below "GlobalTrigger". The
// first byte picks the player's sex; what reads names no id twice among the effects.
#include "fuzz/support/FuzzSupport.h"

#include "actors/ActorData.h"
#include "battle/BattleMgr.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::QuietAll();
    const int sex = size > 0 ? (data[0] & 1) + 1 : 1;
    const auto text = rpgfuzz::AsText(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    if (const auto design = rpg::BattleMgr::ReadNewbieDesign(text, 3, sex)) {
        auto ids = design->effectIds;
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) std::abort();
        for (const int id : ids) {
            if (id <= 0) std::abort();
        }
        for (const auto& partner : design->partners) {
            if (partner == nullptr) std::abort();
        }
    }
    rpgfuzz::ResetAll();
    return 0;
}
