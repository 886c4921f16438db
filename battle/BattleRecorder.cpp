/*
 * Keeps a battle's events in memory as records stamped with field state and frame, and converts
 * vectors and colours to and from integer JSON arrays. The constructor takes mode, seed, factors
 * and left team from the battle; the Record methods then append events while it runs.
 * RecordBattleEnd closes the list with the fighters' remaining lives. For a replay,
 * ResetToPlayRecord points the recorder at another battle, and CalculateReplayResult reduces the
 * lives left there to one number. The battle is held weakly, so lives can be read only while it
 * exists.
 */
#include "battle/BattleRecorder.h"

#include "actors/JsonRead.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "battle/LevelItem.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace rpg {

namespace {

// In double precision, where a float times the factor is exact, so the truncation is of the
// true product.
std::int32_t Scaled(float component, int multiply) {
    return TruncateToInt32(static_cast<double>(component) * multiply);
}

// The first N elements of an integer array, each times the factor.
// In double precision, then narrowed: 1500 read at 0.001 is 1.5, not the float product's 1.5000001.
template <std::size_t N> std::optional<std::array<float, N>> ReadScaled(const nlohmann::json& json, double multiply) {
    if (!internal::JsonArrayOf(json, N)) {
        return std::nullopt;
    }
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        std::int64_t value = 0;
        if (!internal::JsonInt64(json[i], value)) {
            return std::nullopt;
        }
        out[i] = static_cast<float>(static_cast<double>(value) * multiply);
    }
    return out;
}

} // namespace

nlohmann::json BattleRecorder::Vector3ToJson(const engine::Vector3& v, int multiply) {
    return nlohmann::json::array({Scaled(v.x, multiply), Scaled(v.y, multiply), Scaled(v.z, multiply)});
}

// The factor is the inverse of the one used for writing: a vector written with 1000 is read with
// 0.001.
std::optional<engine::Vector3> BattleRecorder::Vector3FromJson(const nlohmann::json& json, double multiply) {
    const auto values = ReadScaled<3>(json, multiply);
    if (!values) {
        return std::nullopt;
    }
    return engine::Vector3((*values)[0], (*values)[1], (*values)[2]);
}

nlohmann::json BattleRecorder::Vector2ToJson(const engine::Vector2& v, int multiply) {
    return nlohmann::json::array({Scaled(v.x, multiply), Scaled(v.y, multiply)});
}

std::optional<engine::Vector2> BattleRecorder::Vector2FromJson(const nlohmann::json& json, double multiply) {
    const auto values = ReadScaled<2>(json, multiply);
    if (!values) {
        return std::nullopt;
    }
    return engine::Vector2((*values)[0], (*values)[1]);
}

// Truncation makes the round trip lossy: 0.5 is written as 127 and read back as about 0.498.
nlohmann::json BattleRecorder::ColorToJson(const engine::Color& clr) {
    return nlohmann::json::array({Scaled(clr.r, 255), Scaled(clr.g, 255), Scaled(clr.b, 255), Scaled(clr.a, 255)});
}

std::optional<engine::Color> BattleRecorder::ColorFromJson(const nlohmann::json& json) {
    const auto values = ReadScaled<4>(json, 1.0 / 255.0);
    if (!values) {
        return std::nullopt;
    }
    return engine::Color((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

// Appends one record, stamped from the fighter's own battle and not from mBattle. A fighter
// without a battle still gets its record, with the state and frame left at their defaults.
void BattleRecorder::AddRecord(const Fighter& fighter, RecordType type, RecordParams params) {
    Record record;
    record.mRecordType = static_cast<std::int32_t>(type);
    record.mParams = std::move(params);
    const std::shared_ptr<BaseBattle> battle = fighter.Battle();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    if (field != nullptr) {
        record.mFieldState = field->CurrentFieldState();
    }
    // Spawn records keep the default frame. The others take the frame within the current field
    // state, or the battle's frame count when there is no field.
    if (type != RecordType::FighterSpawn) {
        if (field != nullptr) {
            record.mStateFrame = field->mCurrentStateFrame;
        } else if (battle != nullptr) {
            record.mStateFrame = battle->FrameCount();
        }
    }
    mRecords.push_back(std::move(record));
}

// Besides the record, this keeps the actor lists from which the lives are read at the end. An
// actor on a side other than 0 or 1 enters neither list, but its spawn is still recorded.
void BattleRecorder::RecordFighterSpawn(const Fighter& fighter) {
    const std::shared_ptr<ActorData>& actor = fighter.Actor();
    if (actor != nullptr) {
        std::vector<std::shared_ptr<ActorData>>* list = nullptr;
        if (fighter.TeamSide() == 0) {
            list = &mLeftActors;
        } else if (fighter.TeamSide() == 1) {
            list = &mRightActors;
        }
        // The left list may already hold the actor from the constructor. A second entry would
        // count its life twice in the totals.
        if (list != nullptr && std::find(list->begin(), list->end(), actor) == list->end()) {
            list->push_back(actor);
        }
    }
    RecordParamFighterSpawn params;
    params.mFighterId = fighter.Id();
    params.mTeamSide = fighter.TeamSide();
    params.mPosition = fighter.Position();
    params.mForward = fighter.Forward();
    params.mRotation = fighter.EulerAngle();
    AddRecord(fighter, RecordType::FighterSpawn, params);
}

void BattleRecorder::RecordFighterStartFighting(const Fighter& fighter) {
    AddRecord(fighter, RecordType::FighterStartFighting,
              RecordParamFighterStartFighting{fighter.Id(), fighter.TeamSide()});
}

void BattleRecorder::RecordFighterMove(const Fighter& fighter, const Fighter* target, float stopDist) {
    // A move without a target leaves no record, since the record consists of both fighters' ids
    // and sides.
    if (target == nullptr) {
        return;
    }
    AddRecord(fighter, RecordType::FighterMove,
              RecordParamFighterMove{fighter.Id(), fighter.TeamSide(), target->Id(), target->TeamSide(), stopDist});
}

void BattleRecorder::RecordFighterPassiveSkill(const Fighter& fighter, std::int32_t skillId) {
    AddRecord(fighter, RecordType::FighterPassiveSkill,
              RecordParamFighterPassiveSkill{fighter.Id(), fighter.TeamSide(), skillId});
}

// ---- skill records ----
void BattleRecorder::RecordFighterSkill(const Fighter& fighter, std::int32_t skillType, std::int32_t skillId) {
    AddRecord(fighter, RecordType::FighterSkill,
              RecordParamFighterSkill{fighter.Id(), fighter.TeamSide(), skillType, skillId});
}

void BattleRecorder::RecordFighterSkillData(std::int32_t skillId, float castingTime, std::int64_t actorId,
                                            std::int32_t actorBaseId, std::int32_t teamSide,
                                            std::vector<stDamageParam> damages) {
    // Goes to a list of its own without passing through AddRecord, so it carries no field state or
    // frame.
    mSkillHitRecords.push_back(
        RecordParamFighterSkillData{skillId, castingTime, actorId, actorBaseId, teamSide, std::move(damages)});
}
// ---- end skill records ----

int BattleRecorder::ProcessFrameRecord(RecordType, const Fighter*) {
    return 0;
}

} // namespace rpg

// ---- recording and replaying a normal battle's boss fight (in memory) ----

namespace rpg {

// With a null battle the fields keep their defaults. The right team is not filled here; its actors
// come in through RecordFighterSpawn.
BattleRecorder::BattleRecorder(const std::shared_ptr<BaseBattle>& battle) : mBattle(battle) {
    if (battle == nullptr) {
        return;
    }
    mBattleMode = static_cast<std::int32_t>(battle->Mode());
    mBattleSubMode = static_cast<std::int32_t>(battle->SubBattleMode());
    // Map and level are taken only from a normal battle that has a level item.
    if (battle->IsNormalBattle()) {
        if (const std::shared_ptr<LevelItem> level = battle->CurLevelItem()) {
            mMapId = level->MapId;
            mLevelId = level->LevelId;
        }
    }
    Seed = battle->RandSeed;
    Factors = battle->Factors;
    if (const std::shared_ptr<BattleField>& field = battle->CurBattleField()) {
        mLeftActors = field->TeamActors();
    }
}

// Rewinds the replay position and error state but keeps the records and actor lists, so the same
// recording can be played again.
void BattleRecorder::ResetToPlayRecord(const std::shared_ptr<BaseBattle>& battle) {
    mBattle = battle;
    mNextRecordIdx = 0;
    bIsReplayError = false;
    nCurrReplayErrorTime = -1;
}

// Finds the fighter by the identity of its actor object, so a replay has to use the same actor
// objects as the recording. A missing battle, manager, actor or fighter counts as life 0.
std::int64_t BattleRecorder::LifeOf(const std::shared_ptr<ActorData>& actor) const {
    const std::shared_ptr<BaseBattle> battle = mBattle.lock();
    if (battle == nullptr || battle->FighterMgr == nullptr || actor == nullptr) {
        return 0;
    }
    for (const std::shared_ptr<Fighter>& f : battle->FighterMgr->AllFighters()) {
        if (f != nullptr && f->Actor() == actor) {
            return f->Life();
        }
    }
    return 0;
}

void BattleRecorder::RecordBattleEnd(bool win) {
    std::vector<std::int64_t> lives;
    // Left actors come first, then right ones, in list order; the list itself does not mark where
    // the right side begins.
    lives.reserve(mLeftActors.size() + mRightActors.size());
    for (const std::shared_ptr<ActorData>& actor : mLeftActors) {
        lives.push_back(LifeOf(actor));
    }
    for (const std::shared_ptr<ActorData>& actor : mRightActors) {
        lives.push_back(LifeOf(actor));
    }
    ResultCode = win;
    // Stamped by hand with the same choice of frame as AddRecord, which cannot be used here
    // because it needs a fighter.
    Record record;
    const std::shared_ptr<BaseBattle> battle = mBattle.lock();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    if (field != nullptr) {
        record.mFieldState = field->CurrentFieldState();
        record.mStateFrame = field->mCurrentStateFrame;
    } else if (battle != nullptr) {
        record.mStateFrame = battle->FrameCount();
    }
    record.mRecordType = static_cast<std::int32_t>(RecordType::BattleEnd);
    record.mParams = std::move(lives);
    mRecords.push_back(std::move(record));
}

// Reads the lives at the moment of the call, so it belongs after the replay has finished and
// before its battle is released.
void BattleRecorder::CalculateReplayResult() {
    std::int64_t left = 0;
    std::int64_t right = 0;
    // In wrapping 64-bit sums, as the game computes them: lives read from records can be huge.
    for (const std::shared_ptr<ActorData>& actor : mLeftActors) {
        left = WrapAdd(left, LifeOf(actor));
    }
    for (const std::shared_ptr<ActorData>& actor : mRightActors) {
        right = WrapAdd(right, LifeOf(actor));
    }
    // The remainder takes the sign of the difference, as the game computes it.
    ReplayResultCode = static_cast<std::int32_t>(WrapSub(left, right) % 100000);
    DebugHelper::Log("result code:{0}, replay result code:{1}", ResultCode, ReplayResultCode);
}

} // namespace rpg
