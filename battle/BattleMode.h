// The battle kinds, their sub-modes and a field's result: types the whole battle subsystem shares.
#pragma once

namespace rpg {

enum class BattleMode : int {
    None = 0, // also the mode of a disposed battle
    Normal = 1,
    Versus = 2,
    Boss = 3,
    Time = 4,
};

enum class BattleSubMode : int {
    None = 0,
    WorldBoss = 1,
    NewbieBoss = 2,
    Resource = 3,
    Guild = 4,
    ClimbingTower = 5,
    Expedition = 6,
    Arena = 7,
    VaruvadIzur = 8,
    GvG = 9,
    Voyage = 10,
    PvPClimbinglower = 11,
    GuildEx = 12,
    VaruvadIzurEx = 13,
};

enum class FightingResult : int {
    None = 0,
    Win = 1,    // side 0, the player's team, won the field
    Failed = 2, // side 0 lost it
    Peace = 3,  // ended without a winner (a forced stop)
};

} // namespace rpg
