// Record strings as Lua hands them to the replays: decoded before anything ends, so that no text
// ends or changes the running battle.
#include "fuzz/support/FuzzSupport.h"

#include "battle/BattleMgr.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::QuietAll();
    const std::string text(rpgfuzz::AsText(data, size));
    (void)rpg::BattleMgr::DecodeRecordString(text);
    rpg::BattleMgr* mgr = rpg::BattleMgr::Instance();
    if (mgr->ReplayTimeBattle({}, 5, 90.0f, "scene", "", text)) std::abort();
    mgr->ReplayBattle(text);
    if (mgr->Battle() != nullptr) std::abort();
    rpgfuzz::ResetAll();
    return 0;
}
