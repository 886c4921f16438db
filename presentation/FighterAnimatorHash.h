// The animator state names the fighter states play on a fighter's model, and the float
// parameter they drive. The idle name is a request to play no state.
#pragma once

#include <string_view>

namespace rpg {

struct FighterAnimatorHash {
    static constexpr std::string_view StateIdle = "f_idle";
    static constexpr std::string_view StateComing = "f_coming";
    static constexpr std::string_view StateBeHit1 = "f_hurt";
    static constexpr std::string_view StateSBeHit1 = "f_hurt";
    static constexpr std::string_view StateBeHitDown = "f_hurt";
    static constexpr std::string_view StateDie = "f_dead";
    static constexpr std::string_view StateResurrection = "f_revive";
    static constexpr std::string_view StateVertigo = "f_stun";
    static constexpr std::string_view StateStark = "";
    static constexpr std::string_view StateRun = "f_run_1";
    static constexpr std::string_view StateWalk = "f_run_1";
    static constexpr std::string_view StateVictory = "f_win";
    static constexpr std::string_view StateBreak = "f_break";
    static constexpr std::string_view StateSleep = "f_sleep";

    static constexpr std::string_view MoveSpeed = "moveSpeed";
};

} // namespace rpg
