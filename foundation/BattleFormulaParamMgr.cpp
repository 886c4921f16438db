/*
 * Loads id and value pairs from one XML text into two dictionaries, split by id range, and answers
 * lookups from them. Init calls LoadCfg, which reads the text through ConfigMgr, so that manager
 * has to hold the text by then. Lookups do not touch the XML again.
 */
#include "foundation/BattleFormulaParamMgr.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"

#include <pugixml.hpp>

#include <string>

namespace rpg {

namespace {

constexpr std::string_view kCfgName = "BattleFormulaParamCfg";

} // namespace

void BattleFormulaParamMgr::Init() {
    Singleton<BattleFormulaParamMgr>::Init();
    LoadCfg();
}

void BattleFormulaParamMgr::LoadCfg() {
    // Emptied before anything can fail: after an unsuccessful reload the lookups return 0 rather
    // than values of the previous load.
    formulaParamDic.clear();
    mFunPointDic.clear();

    const std::string* text = ConfigMgr::HasInstance() ? ConfigMgr::Instance().GetXmlCfg(kCfgName) : nullptr;
    if (text == nullptr || text->empty()) {
        DebugHelper::LogError("BattleFormulaParamCfg 不存在");
        return;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size());
    if (!parsed) {
        const std::string message = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        DebugHelper::LogError("[BattleFormulaParamMgr] BattleFormulaParamCfg: {0}", message);
        DebugHelper::Assert(false, "exception = {0}", message);
        return;
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "Params") {
        DebugHelper::LogError("[BattleFormulaParamMgr] BattleFormulaParamCfg: the root element is not Params");
        DebugHelper::Assert(false, "invalid call function SelectSingleNode in SecurityParser.");
        return;
    }
    for (const pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        const int id = ParseConfigInt(element.attribute("id").value()).value_or(0);
        const float value = ParseConfigFloat(element.attribute("value").value()).value_or(0.0f);
        // A missing or unparsable id has become 0 above, so 0 marks an element to skip and cannot
        // be used as a real id.
        if (id == 0) {
            continue;
        }
        // Id 9999 with value 2.7 is stored as the coefficient 2.7; id 10000 with the same value is
        // stored as function point 2.
        if (id < kFunPointIdBase) {
            formulaParamDic.try_emplace(id, value);
        } else {
            mFunPointDic.try_emplace(id, TruncateToInt32(value));
        }
    }
}

float BattleFormulaParamMgr::GetParam(int id) const {
    // find, unlike operator[], leaves the dictionary unchanged when the id is unknown.
    const auto found = formulaParamDic.find(id);
    return found == formulaParamDic.end() ? 0.0f : found->second;
}

int BattleFormulaParamMgr::GetFunPoint(int buffId) const {
    const auto found = mFunPointDic.find(buffId);
    return found == mFunPointDic.end() ? 0 : found->second;
}

} // namespace rpg
