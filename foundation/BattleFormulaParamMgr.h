// The battle formula coefficients and the buff function points of the XML text "BattleFormulaParamCfg".
#pragma once

#include "foundation/Singleton.h"

#include <unordered_map>

namespace rpg {

// The document's root is "Params"; each child element carries "id" and "value". Ids below
// 10000 are formula coefficients; from 10000 on the id is a buff's and the value, truncated
// toward zero, its function point. The first element of an id wins. Read once, at creation,
// after the configuration is loaded. Main thread only.
class BattleFormulaParamMgr : public Singleton<BattleFormulaParamMgr> {
public:
    static constexpr int kFunPointIdBase = 10000;

    BattleFormulaParamMgr() = default;

    void Init() override;
    void LoadCfg();

    // 0 when the id has no parameter.
    [[nodiscard]] float GetParam(int id) const;
    // 0 when the buff has no function point.
    [[nodiscard]] int GetFunPoint(int buffId) const;
    [[nodiscard]] const std::unordered_map<int, int>& FunPointBuffs() const noexcept { return mFunPointDic; }

private:
    std::unordered_map<int, float> formulaParamDic;
    std::unordered_map<int, int> mFunPointDic;
};

} // namespace rpg
