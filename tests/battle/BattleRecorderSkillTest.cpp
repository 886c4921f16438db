// The recorder's skill records: a cast is a decision stamped with the field's state and frame;
// a stopped skill buff's damage summary is kept beside the records, never among them.
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fighter/BattleAttrTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace rpg {
namespace {

// Each test makes its own BattleRecorder and feeds it by hand, so it holds just what the test puts
// in, while the fighters and the field come from the fixture's battle.
class BattleRecorderSkillTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        Load();
    }
};

TEST_F(BattleRecorderSkillTest, ACastIsRecordedWithTheFieldsStateFrame) {
    const auto left = Sync(Actor(Kind::Hero, 5), 0);
    const auto right = Sync(Actor(Kind::Npc, 6), 1);
    BattleRecorder recorder;
    battle->Update(1.0f / 30.0f);
    battle->Update(1.0f / 30.0f);
    // Read now, because later updates move the field's frame; the record must keep the value from
    // the moment of the call.
    const int firstFrame = battle->Field()->mCurrentStateFrame;
    recorder.RecordFighterSkill(*left, 1, 1002);
    battle->Update(1.0f / 30.0f);
    const int secondFrame = battle->Field()->mCurrentStateFrame;
    // If the frame stood still, a record stamped late would look the same as one stamped in time.
    ASSERT_NE(firstFrame, secondFrame);
    recorder.RecordFighterSkill(*right, 0, 1001);
    ASSERT_EQ(recorder.Records().size(), 2u);
    struct Expected {
        std::int64_t id;
        int side, type, skill, frame;
    };
    // Fighter 5 on side 0 casts skill 1002 as type 1, then fighter 6 on side 1 casts 1001 as type
    // 0. Side and type differ within each row, so swapping them shows.
    const Expected expected[] = {{5, 0, 1, 1002, firstFrame}, {6, 1, 0, 1001, secondFrame}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BattleRecorder::Record& record = recorder.Records()[i];
        EXPECT_EQ(record.mRecordType, static_cast<int>(BattleRecorder::RecordType::FighterSkill));
        EXPECT_EQ(record.mFieldState, battle->Field()->CurrentFieldState());
        EXPECT_EQ(record.mStateFrame, expected[i].frame);
        // std::get throws if the record holds another kind of parameters, which fails the test.
        const auto& params = std::get<RecordParamFighterSkill>(record.mParams);
        EXPECT_EQ(params.mFighterId, expected[i].id);
        EXPECT_EQ(params.mTeamSide, expected[i].side);
        EXPECT_EQ(params.mSkillType, expected[i].type);
        EXPECT_EQ(params.mSkillId, expected[i].skill);
    }
    EXPECT_TRUE(recorder.SkillHitRecords().empty());
}

TEST_F(BattleRecorderSkillTest, SkillDamageSummariesAreKeptApartFromTheRecords) {
    BattleRecorder recorder;
    stDamageParam hit;
    hit.targetId = 9;
    hit.realHurt = 42.5f;
    // The same hit goes in twice and must stay two entries: hits on one target are not merged.
    recorder.RecordFighterSkillData(2001, 1.5f, 7, 9001, 1, {hit, hit});
    // No damage at all still leaves a summary, with an empty list.
    recorder.RecordFighterSkillData(2002, 0.0f, 8, 0, 0, {});
    EXPECT_TRUE(recorder.Records().empty()) << "no decision of the battle";
    ASSERT_EQ(recorder.SkillHitRecords().size(), 2u);
    const RecordParamFighterSkillData& first = recorder.SkillHitRecords()[0];
    EXPECT_EQ(first.mSkillId, 2001);
    EXPECT_EQ(first.mCastingTime, 1.5f);
    EXPECT_EQ(first.mActorId, 7);
    EXPECT_EQ(first.mActorBaseId, 9001);
    EXPECT_EQ(first.mTeamSide, 1);
    ASSERT_EQ(first.mDamages.size(), 2u);
    EXPECT_EQ(first.mDamages[0].targetId, 9);
    EXPECT_EQ(first.mDamages[1].realHurt, 42.5f);
    EXPECT_EQ(recorder.SkillHitRecords()[1].mSkillId, 2002);
    EXPECT_TRUE(recorder.SkillHitRecords()[1].mDamages.empty());
}

} // namespace
} // namespace rpg
