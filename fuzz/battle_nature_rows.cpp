// One CSV text read as the nature counter table, then every configured value looked up.
#include "fuzz/support/FuzzSupport.h"
#include "battle/StrategyMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text, {rpg::Config::NatureCfgName});
    (void)rpg::ConfigMgr::Instance();
    const rpg::StrategyMgr& natures = rpg::StrategyMgr::Instance();
    // The keys come from the two maps themselves, so each pair asked for is stored in at least one
    // of them; both getters receive it, whichever map it came from.
    for (const auto* values : {&natures.AntiNatureCfg(), &natures.AddNatureCfg()}) {
        for (const auto& [natureId, keys] : *values) {
            for (const auto& [key, value] : keys) {
                float read = 0.0f;
                natures.GetAddAntiAttr(natureId, key, read);
                natures.GetAntiVals(natureId, key, read);
                (void)value;
            }
        }
    }
    // The loop above walks maps reached through this instance, so it is destroyed only afterwards.
    // The configuration follows, so that the next input builds its tables anew.
    rpg::StrategyMgr::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
