// The boss fight's record kept in memory: what the recording battle hands the recorder, the
// end record with the final lives, the replay's rewind and its result code.
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "tests/fixtures/FixtureBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;
using Kind = FixtureActor::Kind;

class LogicBattleRecordTest : public rpgtest::BattleTest {
protected:
    // The name follows from the id, so id 9 gives "actor9".
    static std::shared_ptr<ActorData> Actor(Kind kind, std::int64_t id) {
        return std::make_shared<FixtureActor>(kind, id, 0, "actor" + std::to_string(id));
    }
};

TEST_F(LogicBattleRecordTest, ARecordingTakesTheBattlesSeedFactorsAndTeam) {
    const auto battle = FixtureBattle::Create();
    battle->Start(777, std::vector<ValType>{ValType(9, 20)});
    const auto hero = Actor(Kind::Hero, 1);
    (void)battle->AddFighter(hero, 0);
    (void)battle->AddFighter(Actor(Kind::Npc, 9), 1);
    // InitRecorder comes after Start and AddFighter because the seed, the factors and the left
    // team must already be in place for it to take.
    battle->InitRecorder();
    ASSERT_NE(battle->Recorder, nullptr);
    const BattleRecorder& rec = *battle->Recorder;
    EXPECT_EQ(rec.Seed, 777);
    ASSERT_TRUE(rec.Factors.has_value());
    EXPECT_EQ(rec.Factors->front().id, 9);
    EXPECT_EQ(rec.mBattleMode, static_cast<std::int32_t>(BattleMode::Normal));
    // Shared pointers compare by address, so this holds only if the recorder keeps the very actor
    // that was added.
    EXPECT_EQ(rec.mLeftActors, (std::vector<std::shared_ptr<ActorData>>{hero}));
    // Npc 9 was added to side 1, yet InitRecorder leaves the right side empty.
    EXPECT_TRUE(rec.mRightActors.empty());
    EXPECT_EQ(rec.nCurrReplayErrorTime, -1);
    // rec refers to the recorder that the battle lets go of here, so it must not be used below.
    battle->CloseRecorder();
    EXPECT_EQ(battle->Recorder, nullptr);
    EXPECT_FALSE(battle->IsPlayRecord);
}

TEST_F(LogicBattleRecordTest, TheEndRecordCarriesTheLivesLeftThenRight) {
    const auto battle = FixtureBattle::Create();
    battle->Start(5, std::nullopt);
    const auto hero = Actor(Kind::Hero, 1);
    const auto boss = Actor(Kind::Npc, 9);
    (void)battle->AddFighter(hero, 0, 700);
    (void)battle->AddFighter(boss, 1, 300);
    battle->InitRecorder();
    BattleRecorder& rec = *battle->Recorder;
    // The right side is filled by hand because InitRecorder does not list it.
    rec.mRightActors = {boss, Actor(Kind::Npc, 10)}; // the second has no fighter
    rec.RecordBattleEnd(true);
    EXPECT_TRUE(rec.ResultCode);
    ASSERT_EQ(rec.mRecords.size(), 1u);
    EXPECT_EQ(rec.mRecords[0].mRecordType, static_cast<std::int32_t>(BattleRecorder::RecordType::BattleEnd));
    const auto* lives = std::get_if<std::vector<std::int64_t>>(&rec.mRecords[0].mParams);
    ASSERT_NE(lives, nullptr);
    // Left lives come first, then the right ones in list order: 700 for the hero, 300 for the
    // boss, and 0 for actor 10, which keeps its place in the list.
    EXPECT_EQ(*lives, (std::vector<std::int64_t>{700, 300, 0}));
}

TEST_F(LogicBattleRecordTest, TheReplayResultCodeKeepsTheSignOfTheDifference) {
    struct Case {
        std::int64_t left;
        std::int64_t right;
        std::int32_t code;
    };
    // The code is the left life minus the right, reduced to its remainder by 100000 with the sign
    // kept: 150000 - 20000 = 130000 gives 30000, and the swapped lives give -30000. A difference
    // of exactly 100000 gives 0 just as equal lives do, so 0 alone does not mean a draw.
    const Case cases[] = {{150000, 20000, 30000}, {20000, 150000, -30000}, {500, 500, 0}, {100000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " - " + std::to_string(c.right));
        const auto battle = FixtureBattle::Create();
        battle->Start(5, std::nullopt);
        const auto hero = Actor(Kind::Hero, 1);
        const auto boss = Actor(Kind::Npc, 9);
        (void)battle->AddFighter(hero, 0, c.left);
        (void)battle->AddFighter(boss, 1, c.right);
        auto record = std::make_shared<BattleRecorder>();
        record->mLeftActors = {hero};
        record->mRightActors = {boss};
        record->Seed = 99;
        // The index and the error flag start out set, so that the zero and false checked after
        // InitRecorder prove the rewind.
        record->mNextRecordIdx = 3;
        record->bIsReplayError = true;
        battle->ReplayRecords(record);
        EXPECT_EQ(battle->RandSeed, 99);
        battle->InitRecorder(); // a replay rewinds its record rather than making one
        EXPECT_EQ(battle->Recorder, record);
        EXPECT_EQ(record->mNextRecordIdx, 0);
        EXPECT_FALSE(record->bIsReplayError);
        record->CalculateReplayResult();
        EXPECT_EQ(record->ReplayResultCode, c.code);
    }
}

} // namespace
} // namespace rpg
