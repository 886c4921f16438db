// Ranks candidate fighters for the buffs' single-target rules: least life, most negative
// functions, least life ratio, most life, or plain nearness, with fixed tie-breaks on distance,
// profession and position value.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace rpg {

class BaseSkill;
class Fighter;

// Static; main thread only. Nothing here allocates.
class SkillSelectHelper {
public:
    using FighterList = std::vector<std::shared_ptr<Fighter>>;
    // A pre-filter: whether the fighter may be chosen.
    using CheckFighterCallback = std::function<bool(const std::shared_ptr<Fighter>&)>;
    // A second comparer, asked when the rule ties: positive prefers fighter1.
    using CompareFighterCallback =
        std::function<int(const std::shared_ptr<Fighter>&, const std::shared_ptr<Fighter>&, int)>;

    SkillSelectHelper() = delete;

    // Spawned, not disposed, alive and fighting; the skill and the caster are not consulted.
    [[nodiscard]] static bool CheckTargetSelectable(const std::shared_ptr<BaseSkill>& skill,
                                                    const std::shared_ptr<Fighter>& caster,
                                                    const std::shared_ptr<Fighter>& target);
    // Exists, not disposed, alive, and for the self rule (2) the asking fighter itself.
    [[nodiscard]] static bool CheckFighter(const std::shared_ptr<Fighter>& selfFighter,
                                           const std::shared_ptr<Fighter>& fighter, int selectRule);
    // 1 when fighter1 is preferred, -1 when fighter2 is: the rule's key, then the distance step.
    [[nodiscard]] static int CompareFighterByRule(const std::shared_ptr<Fighter>& selfFighter,
                                                  const std::shared_ptr<Fighter>& fighter1,
                                                  const std::shared_ptr<Fighter>& fighter2, int rule);
    // The rule's comparison; on 0 the second comparer's, when given.
    [[nodiscard]] static int CompareFighterByRules(const std::shared_ptr<Fighter>& selfFighter,
                                                   const std::shared_ptr<Fighter>& fighter1,
                                                   const std::shared_ptr<Fighter>& fighter2, int selectRule,
                                                   const CompareFighterCallback& postComparer);
    // The best eligible fighter of the list in one scan (a later one replaces the best only when
    // preferred), or none.
    [[nodiscard]] static std::shared_ptr<Fighter> SelectTargetsByRules(const std::shared_ptr<Fighter>& selfFighter,
                                                                       const FighterList* fighters, int rule,
                                                                       const CheckFighterCallback& preFilter,
                                                                       const CompareFighterCallback& postComparer);

private:
    // Kept: the squared distance less both model sizes, not a distance; recorded battles pick
    // their targets alike only by this.
    [[nodiscard]] static int CompareByDistance(const Fighter* selfFighter, const Fighter& fighter1,
                                               const Fighter& fighter2);
};

} // namespace rpg
