// The one per-step hash of a battle: FNV-1a over the state a replay must reproduce, taken after
// a logic step. Tests compare runs by it, the host's summaries print it, and a record check
// compares a replay's steps with it. It reads and never writes: nothing is drawn, no event sent.
//
// What it covers: the step's frame, the battle's state, seed and generator outputs taken; the
// field's state, state frame, battle frame, fighting time, result and spawn group; and for each
// fighter its actor, pose, life, SP, state, stiffness, passive and skill moves, cast, AI counters,
// buffs, functions, shield, marks, bullets and trigger buffs. Fighters are taken left side first,
// then right, each side by actor id and base id (roster order between equals), so that neither
// instance ids nor the order of creation reach the hash.
#pragma once

#include "foundation/StateHash.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class BaseBattle;
class Fighter;
class FighterManager;
class LogicBattle;
class LogicBattleField;

// Adds the battle's state after its latest logic step. The frame hashed is FrameCount() less
// `firstFrame`: a caller that compares runs from a state reached after a loading of varying
// length passes the frame it counts from.
void AddBattleStep(StateHash& hash, const BaseBattle& battle, int firstFrame = 0);

// The same, on its own.
[[nodiscard]] std::uint64_t HashBattleStep(const BaseBattle& battle, int firstFrame = 0);

// One fighter's part of the step, as AddBattleStep adds it.
void AddFighterStep(StateHash& hash, const Fighter& fighter);

// The roster's fighters in the order the hash takes them.
[[nodiscard]] std::vector<std::shared_ptr<Fighter>> FightersInHashOrder(const FighterManager& roster);

// The spawn group the field uses: wave groups count from 1, boss groups from 101; 0 for none
// and -1 for a group the battle's scene does not list.
[[nodiscard]] int SpawnGroupNumber(const LogicBattle& battle, const LogicBattleField& field);

} // namespace rpg
