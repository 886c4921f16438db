// One CSV text read as the language package, then every battle-log line made from its texts:
// the colour runs put back together give the text again, and the log never passes its cap.
#include "fuzz/support/FuzzSupport.h"

#include "battle/BattleOutput.h"
#include "foundation/ConfigMgr.h"
#include "foundation/I18N.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Reverses GetOutputText for the comparisons below: a run "hit" with colour "ff0000" becomes
// "<color=#ff0000>hit</color>", while a run without colour is added as it stands.
std::string Rebuild(const std::vector<rpg::HrefInfo>& runs) {
    std::string text;
    for (const rpg::HrefInfo& run : runs) {
        if (run.color) {
            text += "<color=#" + *run.color + ">" + run.text + "</color>";
        } else {
            text += run.text;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();

    const std::string text(reinterpret_cast<const char*>(data), size);
    rpgfuzz::ServeConfigText(text, {"LanguagePackage_cn"});
    (void)rpg::ConfigMgr::Instance();
    {
        // The block ends the log's lifetime before the configuration and language statics are
        // reset below.
        rpg::BattleOutput out;
        // A fixed time replaces the real clock, so that an input gives the same result on each
        // run.
        out.clock = [] { return std::string("12:00:00"); };
        if (Rebuild(out.GetOutputText(text)) != text) {
            std::abort();
        }
        // 25 rounds of the nine types 3 to 11 make 225 Output calls, to press the log against
        // MaxNum.
        for (int round = 0; round < 25; ++round) {
            out.Begin();
            for (int type = 3; type <= 11; ++type) {
                out.Output(static_cast<rpg::OutputType>(type), nullptr, nullptr, std::string("skill"), type);
            }
            out.End();
        }
        if (out.OutputList().size() > rpg::BattleOutput::MaxNum) {
            std::abort();
        }
        // Finished lines must not be empty and must survive the same split and rebuild as the raw
        // input.
        for (const std::string& line : out.OutputList()) {
            if (line.empty() || Rebuild(out.GetOutputText(line)) != line) {
                std::abort();
            }
        }
    }
    rpg::ConfigMgr::DestroyInstance();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    rpg::I18N::ResetStatics();
    return 0;
}
