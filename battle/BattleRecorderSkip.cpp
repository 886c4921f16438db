// The battle recorder's skip to the end of a replay.
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "skills/FighterBuffManager.h"

namespace rpg {

// Each recorded actor is matched to its roster fighter by the identity of the shared actor record,
// not by an id, and the field is ended last, after the fighters have been idled.
void BattleRecorder::Skip(BaseBattle& battle) {
    // The empty test comes first because back() needs at least one record. A cursor already past
    // the last record means there is nothing left to skip.
    if (mRecords.empty() || mNextRecordIdx < 0 || static_cast<std::size_t>(mNextRecordIdx) >= mRecords.size() ||
        mRecords.back().mRecordType != static_cast<std::int32_t>(RecordType::BattleEnd)) {
        return;
    }
    if (const std::shared_ptr<FighterManager> roster = battle.FighterMgr) {
        // Copies: idling a fighter may reach code that changes the lists.
        const FighterManager::FighterList fighters = roster->AllFighters();
        std::vector<std::shared_ptr<ActorData>> actors = mLeftActors;
        actors.insert(actors.end(), mRightActors.begin(), mRightActors.end());
        for (const std::shared_ptr<ActorData>& actor : actors) {
            for (const std::shared_ptr<Fighter>& fighter : fighters) {
                if (fighter == nullptr || actor == nullptr || fighter->Actor() != actor) {
                    continue;
                }
                // Dead, disposed or unspawned fighters are left as they are.
                if (fighter->IsSpawned && !fighter->IsDisposed && fighter->IsAlive()) {
                    fighter->ForceIdle();
                    if (const std::shared_ptr<FighterBuffManager> buffs = fighter->BuffMgr()) {
                        buffs->Clear();
                    }
                }
                // An actor has at most one fighter to idle, so the search stops at the first
                // match, even when that fighter was passed over.
                break;
            }
        }
    }
    if (const std::shared_ptr<BattleField> field = battle.CurBattleField()) {
        if (field->IsFightingState() || field->IsIdleState()) {
            field->PeaceEnd();
        }
    }
}

} // namespace rpg
