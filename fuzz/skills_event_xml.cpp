// The timeline reader over one "buff_" XML text, with a lookup of every timeline it keeps.
#include "fuzz/support/FuzzSupport.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "skills/SkillActionEventCfgMgr.h"

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Serves the input as the only XML text, with no tables, and lets the timeline reader collect its
// buff events. Each timeline is then looked up by its own id and job fields for three gender
// values. The configuration manager is created before the reader is first used and destroyed after
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfig({}, {{"buff_fuzz", text}});
    rpg::ConfigMgr::CreateInstance();
    rpg::SkillActionEventCfgMgr& reader = rpg::SkillActionEventCfgMgr::Instance();
    const auto timelines = reader.BuffEvents();
    for (const auto& timeline : timelines) {
        // The timeline's own keys are repeated with each gender value, so only the gender varies
        // between these lookups.
        for (const int gender : {0, 1, 2}) {
            (void)reader.GetActionEventData(timeline->Id(), gender, timeline->JobType(), timeline->JobStage(),
                                            timeline->JobBranch());
        }
    }
    rpg::SkillActionEventCfgMgr::DestroyInstance();
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
