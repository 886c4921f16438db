// One CSV text read as the nature counter table, then every configured value looked up.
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
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpg::ConfigMgr::SetContentSource(
        [&text](const std::string& folder, const std::string&, rpg::ConfigMgr::Delivery deliver) {
            std::vector<rpg::ConfigText> assets;
            if (folder == rpg::Constants::XmlConfig) {
                assets.push_back({"FuzzXml", "<none/>"});
            } else {
                assets.push_back({rpg::Config::NatureCfgName, text});
            }
            deliver(std::move(assets));
        });
    (void)rpg::ConfigMgr::Instance();
    const rpg::StrategyMgr& natures = rpg::StrategyMgr::Instance();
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
    rpg::StrategyMgr::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
