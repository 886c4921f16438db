// The battle recorder: the decisions of a battle (spawns, fighting starts, chases) in the order
// they were made, with the actors of both sides, and the conversions of vectors and colours to
// and from the integer arrays that battle records store.
#pragma once

#include "actors/ValType.h"
#include "skills/SkillHitFighterInfo.h"

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <variant>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;
class Fighter;

struct RecordParamFighterSpawn {
    std::int64_t mFighterId = 0;
    std::int32_t mTeamSide = 0;
    engine::Vector3 mPosition;
    engine::Vector3 mForward;
    // Euler degrees, each in 0 to 360.
    engine::Vector3 mRotation;
};

struct RecordParamFighterStartFighting {
    std::int64_t mFighterId = 0;
    std::int32_t mTeamSide = 0;
};

struct RecordParamFighterPassiveSkill {
    std::int64_t mFighterId = 0;
    std::int32_t mTeamSide = 0;
    std::int32_t mSkillId = 0;
};

struct RecordParamFighterMove {
    std::int64_t mFighterId = 0;
    std::int32_t mTeamSide = 0;
    std::int64_t mTargetId = 0;
    std::int32_t mTargetTeamSide = 0;
    float mStopDist = 0.0f;
};

struct RecordParamFighterSkill {
    std::int64_t mFighterId = 0;
    std::int32_t mTeamSide = 0;
    std::int32_t mSkillType = 0;
    std::int32_t mSkillId = 0;
};

// ---- skill records ----
// The damage summary of one stopped skill buff; kept in memory only.
struct RecordParamFighterSkillData {
    std::int32_t mSkillId = 0;
    float mCastingTime = 0.0f;
    std::int64_t mActorId = 0;
    std::int32_t mActorBaseId = 0;
    std::int32_t mTeamSide = 0;
    std::vector<stDamageParam> mDamages;
};
// ---- end skill records ----

// Main thread only.
class BattleRecorder {
public:
    enum class RecordType : std::int32_t {
        FighterSpawn = 0,
        FighterStartFighting = 1,
        FighterSkill = 2,
        FighterMove = 3,
        BattleEnd = 4,
        FighterPassiveSkill = 5,
    };

    // A BattleEnd record carries the final lives (left actors, then right).
    using RecordParams =
        std::variant<RecordParamFighterSpawn, RecordParamFighterStartFighting, RecordParamFighterMove,
                     RecordParamFighterPassiveSkill, RecordParamFighterSkill, std::vector<std::int64_t>>;

    struct Record {
        // The current field's state value, 0 without a field.
        std::int32_t mFieldState = 0;
        // The field's frame within that state (the battle's frame without a field); 0 for spawns.
        std::int32_t mStateFrame = 0;
        std::int32_t mRecordType = 0;
        RecordParams mParams;
    };

    // The fighter's actor joins its side's list once; then a spawn with its logic position and
    // forward and its view's rotation. Nothing without a fighter.
    void RecordFighterSpawn(const Fighter& fighter);
    void RecordFighterStartFighting(const Fighter& fighter);
    // Nothing without a target.
    void RecordFighterMove(const Fighter& fighter, const Fighter* target, float stopDist);
    // A passive skill's buffs were cast.
    void RecordFighterPassiveSkill(const Fighter& fighter, std::int32_t skillId);

    // ---- skill records ----
    // The fighter entered the casting of the skill.
    void RecordFighterSkill(const Fighter& fighter, std::int32_t skillType, std::int32_t skillId);
    // A skill buff stopped: its damage summary joins the skill hit records (no record).
    void RecordFighterSkillData(std::int32_t skillId, float castingTime, std::int64_t actorId, std::int32_t actorBaseId,
                                std::int32_t teamSide, std::vector<stDamageParam> damages);
    [[nodiscard]] const std::vector<RecordParamFighterSkillData>& SkillHitRecords() const noexcept {
        return mSkillHitRecords;
    }
    // ---- end skill records ----

    // Applies the records of that type due at the current field state and frame, for that
    // fighter when one is given, and returns how many it applied. No record is applied yet: a
    // replay has no records to apply until records are read back.
    int ProcessFrameRecord(RecordType expectedRecType, const Fighter* expectFighter);

    [[nodiscard]] const std::vector<Record>& Records() const noexcept { return mRecords; }
    [[nodiscard]] const std::vector<std::shared_ptr<ActorData>>& LeftActors() const noexcept { return mLeftActors; }
    [[nodiscard]] const std::vector<std::shared_ptr<ActorData>>& RightActors() const noexcept { return mRightActors; }

    // Products are taken in double precision and narrowed once.
    // [x, y, z]: each component times `multiply`, truncated toward zero (saturating).
    [[nodiscard]] static nlohmann::json Vector3ToJson(const engine::Vector3& v, int multiply);
    // The vector of an array's first three integers, each times `multiply`; nothing when the
    // value is not such an array.
    [[nodiscard]] static std::optional<engine::Vector3> Vector3FromJson(const nlohmann::json& json, double multiply);
    [[nodiscard]] static nlohmann::json Vector2ToJson(const engine::Vector2& v, int multiply);
    [[nodiscard]] static std::optional<engine::Vector2> Vector2FromJson(const nlohmann::json& json, double multiply);
    // [r, g, b, a]: each component times 255, truncated toward zero.
    [[nodiscard]] static nlohmann::json ColorToJson(const engine::Color& clr);
    // The colour of an array's first four integers, each times 1/255.
    [[nodiscard]] static std::optional<engine::Color> ColorFromJson(const nlohmann::json& json);

    std::vector<Record> mRecords;
    std::vector<std::shared_ptr<ActorData>> mLeftActors;
    std::vector<std::shared_ptr<ActorData>> mRightActors;
    // The replay shows the recorded sides swapped; nothing sets it.
    bool SwapReplay = false;
    std::vector<RecordParamFighterSkillData> mSkillHitRecords; // skill records

    // ---- recording and replaying a normal battle's boss fight (in memory) ----
    BattleRecorder() = default;
    // Recording the battle from now on: its mode and sub-mode, a normal battle's map and level
    // (its current level's), seed and factors, and the current field's team records as the
    // left actors. The battle must have been started.
    explicit BattleRecorder(const std::shared_ptr<BaseBattle>& battle);
    // Binds the record to the battle that replays it and rewinds it.
    void ResetToPlayRecord(const std::shared_ptr<BaseBattle>& battle);
    // The lives of the left, then the right actors' fighters (0 for one not found), the result,
    // and the BattleEnd record carrying the lives.
    void RecordBattleEnd(bool win);
    // (left lives - right lives) remainder 100000, logged with the recorded result.
    void CalculateReplayResult();
    [[nodiscard]] std::int32_t MapId() const noexcept { return mMapId; }
    [[nodiscard]] std::int32_t LevelId() const noexcept { return mLevelId; }

    std::int32_t mMapId = 0;
    std::int32_t mLevelId = 0;
    std::int32_t mBattleMode = 0;
    std::int32_t mBattleSubMode = 0;
    std::weak_ptr<BaseBattle> mBattle;
    // The replay cursor: the next record to apply.
    std::int32_t mNextRecordIdx = 0;
    std::int32_t nCurrReplayErrorTime = -1;
    bool bIsReplayError = false;
    bool ResultCode = false;
    std::int32_t ReplayResultCode = 0;
    std::int32_t Seed = 0;
    std::optional<std::vector<ValType>> Factors;
    std::string recordStr;
    // ---- end recording and replaying ----
    // ---- replay skip ----
    // Ends the replay at once, in the battle replaying this record: every recorded fighter that
    // still stands goes idle with its buffs stopped, and a fighting or idle field ends in peace.
    // Nothing unless records remain and the last one is the battle's end.
    void Skip(BaseBattle& battle);
    // ---- end replay skip ----

private:
    // The life of the roster's fighter whose record is that very record; 0 without one.
    [[nodiscard]] std::int64_t LifeOf(const std::shared_ptr<ActorData>& actor) const;

    void AddRecord(const Fighter& fighter, RecordType type, RecordParams params);
};

} // namespace rpg
