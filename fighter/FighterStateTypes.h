// The fighter state machine's ids, its triggers and the payloads a trigger hands to the state it
// enters.
#pragma once

#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

#include "platform/engine/Vector3.h"

#include <memory>
#include <variant>

namespace rpg {

class BaseSkill;
class Fighter;

enum class FighterStateType : int {
    None = 0,
    Idle = 1,
    Coming = 2,
    Attack = 3,
    BeHit = 4,
    Die = 5,
    Down = 6,
    DownIdle = 7,
    BeHitDown = 8,
    Revive = 9,
    Vertigo = 10,
    Stark = 11,
    NavRun = 12,
    Run = 13,
    Jump = 14,
    Victory = 15,
    Break = 16,
    Sleep = 17,
};

inline constexpr int kFighterStateTypeCount = 18;

// The id's enumerator name, "?" for an id outside the enumeration.
[[nodiscard]] constexpr const char* FighterStateTypeName(int state) noexcept {
    constexpr const char* kNames[kFighterStateTypeCount] = {
        "None",   "Idle",    "Coming", "Attack", "BeHit", "Die",  "Down",    "DownIdle", "BeHitDown",
        "Revive", "Vertigo", "Stark",  "NavRun", "Run",   "Jump", "Victory", "Break",    "Sleep"};
    return state >= 0 && state < kFighterStateTypeCount ? kNames[state] : "?";
}

enum class FighterStateTriggerType : int {
    Attack = 0,
    BeHit = 1,
    NavRun = 2,
    Run = 3,
    Jump = 4,
};

// How a hit moves its target.
enum class FighterMoveType : int {
    None = 0,
    Beat_Back = 1,
    Sprint_Position = 2,
    Sprint_Target = 3,
    Jump = 4,
    Beat_Fly = 5,
    Beat_Down = 6,
};

struct FighterStateAttackParam {
    int attackInt = 0; // a SkillType value
    std::shared_ptr<BaseSkill> skill;
};

struct FighterStateBeHitParam {
    int hitMoveType = 0;    // a FighterMoveType
    Fix64 moveInitSpeed;    // units per second
    Fix64 moveAcceleration; // units per second squared
    FixVector3 hitMovePos;  // the point the hit pushes toward
    Fix64 stiffTime;        // carried, not read by the states
};

struct FighterStateRunParam {
    std::weak_ptr<Fighter> chaseTarget; // none for a run to a point
    engine::Vector3 runDest;
    float stopDist = 0.0f;
};

// A trigger's payload, or none.
using FighterStateParam =
    std::variant<std::monostate, FighterStateAttackParam, FighterStateBeHitParam, FighterStateRunParam>;

} // namespace rpg
