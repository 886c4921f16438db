// The team's born and ready positions in a battle scene, per profession and 1-based order: each
// entry names a child object for the hero and one for the pet. When the component starts it
// reads the positions (the ready layout, which moves with the component) and keeps a copy as
// the born layout (the start layout).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rpg {

// A hero's and its pet's position.
struct stLocCfg {
    engine::Vector3 heroPos;
    engine::Vector3 petPos;

    stLocCfg() = default;
    stLocCfg(engine::Vector3 hero, engine::Vector3 pet) : heroPos(hero), petPos(pet) {}

    void ResetHeight(float py) noexcept {
        heroPos.y = py;
        petPos.y = py;
    }
};

struct ReadyPointCfg {
    std::int32_t order = 0; // 1-based slot number
    engine::Ref<engine::Transform> point;
    engine::Ref<engine::Transform> petPoint;
};

class ReadyPoint : public engine::Component {
public:
    static constexpr int kProfessionCount = 6;

    void Start() override;

    // For each profession, one ready position per entry at index order - 1, from the entry's
    // objects (the zero vector for a missing one). An entry whose order lies outside 1 to the
    // entry count is logged and skipped; of two entries with one order the later wins (logged).
    void InitPos();
    // The born layout becomes a copy of the ready layout; the centre is the mean hero position
    // (zero without entries) and the offset this object's distance from it in x and z.
    void CalcRelativePos();

    // The entry of the start layout, or all zeros for a profession outside 0 to 5 or an order
    // outside 1 to the entry count.
    [[nodiscard]] stLocCfg GetBornPointPos(std::int32_t profession, std::int32_t order) const;
    // The entry of the current layout, likewise.
    [[nodiscard]] stLocCfg GetReadyPointPos(std::int32_t profession, std::int32_t order) const;

    // Moves and turns the component (Euler degrees) so that the ready layout stands at center,
    // then reads it again at the centre's height.
    void CalcNextBattleFieldPoints(engine::Vector3 center, engine::Vector3 rot);
    // Every ready position at the centre's height; the born layout keeps its heights.
    void ResetHeight();
    // Drops the ready layout.
    void Dispose();

    [[nodiscard]] engine::Vector3 Center() const noexcept { return mCenter; }
    [[nodiscard]] engine::Vector3 Offset() const noexcept { return mOffset; }

    // By profession: 0 novice, 1 sword, 2 thief, 3 hunter, 4 magic, 5 priest.
    std::vector<ReadyPointCfg> NoviceReadyPoints;
    std::vector<ReadyPointCfg> SwordReadyPoints;
    std::vector<ReadyPointCfg> ThiefReadyPoints;
    std::vector<ReadyPointCfg> HunterReadyPoints;
    std::vector<ReadyPointCfg> MagicReadyPoints;
    std::vector<ReadyPointCfg> PriestReadyPoints;

    std::vector<stLocCfg> novicePosList;
    std::vector<stLocCfg> swordPosList;
    std::vector<stLocCfg> thiefPosList;
    std::vector<stLocCfg> hunterPosList;
    std::vector<stLocCfg> magicPosList;
    std::vector<stLocCfg> priestPosList;

    std::vector<stLocCfg> initedNovicePosList;
    std::vector<stLocCfg> initedSwordPosList;
    std::vector<stLocCfg> initedThiefPosList;
    std::vector<stLocCfg> initedHunterPosList;
    std::vector<stLocCfg> initedMagicPosList;
    std::vector<stLocCfg> initedPriestPosList;

    engine::Vector3 mOffset;
    engine::Vector3 mCenter;

private:
    // Logs a content fault of this component's entries.
    void LogEntryFault(std::string_view what, int profession, std::size_t entry, std::int32_t order) const;
};

} // namespace rpg
