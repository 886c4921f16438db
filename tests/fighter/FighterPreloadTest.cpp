// What a roster hands the battle preparation before the battle: each fighter's models by actor
// kind, the controllers of part-built heroes, fellows and pets, and the born effects, each once
// and only when not already cached; and the passive-skill record of the recorder.
#include "tests/fighter/FighterTest.h"

#include "actors/HeroActorData.h"
#include "actors/NpcActorData.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "skills/BattleBuff.h"
#include "skills/FighterBuffManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using Names = std::vector<std::string>;

// A record with a battle controller and a born effect.
class ControlledActor final : public FixtureActor {
public:
    ControlledActor(Kind kind, std::int64_t id, std::int32_t avatarId, std::string ctrl, std::int32_t bornEffect)
        : FixtureActor(kind, id), m_ctrl(std::move(ctrl)), m_bornEffect(bornEffect) {
        mActorType = static_cast<std::int32_t>(kind == Kind::Hero     ? ActorType::Hero
                                               : kind == Kind::Fellow ? ActorType::Fellow
                                               : kind == Kind::Pet    ? ActorType::Pet
                                                                      : ActorType::Monster);
        if (avatarId != 0) {
            mAvatarData = std::make_shared<rpg::AvatarData>(avatarId);
        }
    }
    [[nodiscard]] std::string AnimCtrlName() const override { return m_ctrl; }
    [[nodiscard]] std::int32_t BornEffectId() const override { return m_bornEffect; }

private:
    std::string m_ctrl;
    std::int32_t m_bornEffect;
};

class FighterPreloadTest : public rpgtest::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        BattlePrepareManager::Instance().Clear();
        BattlePrepareManager::Instance().mPrecacheCtrls.clear();
    }
};

TEST_F(FighterPreloadTest, EachKindQueuesItsModelsControllerAndBornEffectOnce) {
    // The sample's first hero with a part table, as its fashion would give it (in part order).
    const std::shared_ptr<HeroActorData> parted = ActorData::CreatePlayerActor(1001, 1, 5, std::nullopt);
    ASSERT_NE(parted, nullptr);
    parted->mPartResList = HeroActorData::PartResMap{{BodyPart::Skeleton, "Body_F"}, {BodyPart::Cloth, "Cloth_F01"}};
    const std::string partedCtrl = parted->AnimCtrlName();
    ASSERT_FALSE(partedCtrl.empty());
    const std::shared_ptr<HeroActorData> plain = ActorData::CreatePlayerActor(1002, 2, 5, std::nullopt);
    ASSERT_NE(plain->AvatarData(), nullptr);

    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Npc, 1, kWolfAvatar, "Ctrl_Npc", 3004), 1);
    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Npc, 2, kWolfAvatar, "Ctrl_Npc", 3004), 1);
    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Fellow, 3, 21, "Ctrl_Battle_Cat", 0), 0);
    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Pet, 4, 41, "Ctrl_Pet", 0), 0);
    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Hero, 5, 11, "Ctrl_Hero", 0), 0);
    roster->AddFighter(std::make_shared<ControlledActor>(Kind::Npc, 6, 0, "Ctrl_Npc", 0), 1);
    roster->AddFighter(parted, 0);
    roster->AddFighter(plain, 0);
    // A view already loaded registers nothing.
    const auto loaded = roster->AddFighter(std::make_shared<ControlledActor>(Kind::Pet, 9, 42, "Ctrl_Loaded", 0), 0);
    loaded->Ctrl()->Load();

    roster->ParseLoad();
    roster->ParseLoad();

    const BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    EXPECT_EQ(prepare.mPrecacheMonsterModels, (Names{"Npc_Wolf"}));
    EXPECT_EQ(prepare.mPrecacheParterModels, (Names{"Fellow_Cat"}));
    EXPECT_EQ(prepare.mPrecachePetModels, (Names{"Pet_Fox"}));
    EXPECT_EQ(prepare.mPrecacheHeroModels,
              (Names{"Hero_Ann", "Cloth_F01", "Body_F", plain->AvatarData()->templateName}));
    EXPECT_EQ(prepare.mPrecacheCtrls, (Names{"Ctrl_Battle_Cat", "Ctrl_Pet", partedCtrl}));
    EXPECT_EQ(prepare.CacheEffectCnt(), 1u);
    ASSERT_EQ(prepare.PrecacheAssetList().size(), 1u);
    EXPECT_EQ(prepare.PrecacheAssetList()[0].first, "Assets/Content/Prefabs/Effects");
    EXPECT_EQ(prepare.PrecacheAssetList()[0].second, (Names{"ReviveGlow"}));

    // A model the cache holds already is not queued again; a cleared preparation forgets all.
    BattlePrepareManager::Instance().Clear();
    roster->mAllFighters[0]->Ctrl()->Load();
    roster->mAllFighters[1]->Ctrl()->ParseLoad();
    EXPECT_TRUE(prepare.mPrecacheMonsterModels.empty());
    EXPECT_EQ(prepare.CacheEffectCnt(), 1u);
}

TEST_F(FighterPreloadTest, PassiveSkillsAreRecordedWhenCastAndLeftToTheRecordsInAReplay) {
    // The sample goblin carries the passive skill 1005.
    const auto goblin = Spawn(ActorData::CreateNpcPlayerActor(70, 9002, 1), 1);
    const auto recorder = std::make_shared<BattleRecorder>();
    battle->Recorder = recorder;
    field->mCurrentStateFrame = 42;
    goblin->CheckPassiveSkill();
    ASSERT_EQ(recorder->Records().size(), 1u);
    const BattleRecorder::Record& rec = recorder->Records()[0];
    EXPECT_EQ(rec.mRecordType, static_cast<int>(BattleRecorder::RecordType::FighterPassiveSkill));
    EXPECT_EQ(rec.mStateFrame, 42);
    const auto* params = std::get_if<RecordParamFighterPassiveSkill>(&rec.mParams);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->mFighterId, 70);
    EXPECT_EQ(params->mTeamSide, 1);
    EXPECT_EQ(params->mSkillId, 1005);
    ASSERT_NE(goblin->BuffMgr()->GetBuff(10061), nullptr) << "cast before it is recorded";

    // A replay casts nothing itself and records nothing; its records apply nothing yet.
    const auto replayed = Spawn(ActorData::CreateNpcPlayerActor(71, 9002, 1), 1);
    battle->IsPlayRecord = true;
    replayed->CheckPassiveSkill();
    EXPECT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(replayed->BuffMgr()->GetBuff(10061), nullptr);
    EXPECT_EQ(recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterPassiveSkill, replayed.get()), 0);
    battle->IsPlayRecord = false;
}

} // namespace
} // namespace rpg
