// The effect manager: instance ids for the effect table's rows, the limit of live copies per
// owner and target, and the removals by instance id and by owning fighter.
#include "presentation/EffectManager.h"

#include "fighter/Fighter.h"
#include "presentation/Effect.h"
#include "presentation/FighterGoCtrl.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <memory>

namespace rpg {
namespace {

// The config table is reduced to two known rows, so the tests can play a valid effect, a second
// kind of effect, or an id that has no row.
class EffectManagerTest : public rpgtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The rows differ on purpose: 3004 has no link and no rotation, while 3005 links to Bip01
        // and is turned by 90 degrees about y. The content is written before ConfigMgr is asked
        // for at the end of the set-up.
        content.Table(Config::EffectCfgName, "effects\nid,Effect,Link,LifeTime,FollowType,TargetType,Rot\n"
                                             "3004,ReviveGlow,,1.5,1,1,0;0;0\n"
                                             "3005,Spark,Bip01,0,2,2,0;90;0\n");
        content.Xml("EffectXml", "<none/>");
        (void)ConfigMgr::Instance();
    }

    // The caller has to hold the returned pointer for as long as it is used, because the effect
    // manager is handed the raw one.
    static std::shared_ptr<Fighter> MakeFighter(std::int64_t id) {
        return Fighter::CreateFighter(
            nullptr, std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Npc, id), 1, nullptr);
    }

    // Bound while the fixture is being constructed, so the manager is fetched before SetUp has
    // written the effect table.
    EffectManager& effects = EffectManager::Instance();
};

TEST_F(EffectManagerTest, InstanceIdsForRowsAndMinusOneWithout) {
    struct Case {
        int effectId;
        int instanceId;
    };
    // Ids count from 1 over every valid play; an id without a valid row gives -1 and uses none.
    const Case cases[] = {{3004, 1}, {0, -1}, {3005, 2}, {777, -1}, {3004, 3}, {-3, -1}};
    // The order of the cases matters, since each expected id depends on the valid plays before it:
    // 3004 takes 1, 0 takes none, 3005 takes 2, 777 takes none, and 3004 again takes 3.
    for (const Case& c : cases) {
        EXPECT_EQ(effects.PlayEffect(c.effectId), c.instanceId) << c.effectId;
    }
    EXPECT_EQ(effects.LiveCount(), 3u);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "特效ID 777 不存在"));
    // Instance id 2 is the second valid play, row 3005, so its Link and Rot columns can be checked
    // in the data the effect carries.
    const std::shared_ptr<Effect> spark = effects.GetEffect(2);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->EffectID(), 3005);
    EXPECT_EQ(spark->mData->targetObjName, "Bip01");
    EXPECT_EQ(spark->mData->rot, engine::Vector3(0, 90, 0));
    EXPECT_EQ(spark->EffectGo(), nullptr) << "no object is made yet";
    // Three ids were given out, so 4 is the first unused one and finds nothing.
    EXPECT_EQ(effects.GetEffect(4), nullptr);
}

TEST_F(EffectManagerTest, AnOwnerAndATargetKeepFifteenCopiesOfAnEffect) {
    engine::Transform* owner = engine::GameObject::Create("owner")->transform();
    engine::Transform* target = engine::GameObject::Create("target")->transform();
    int first = 0;
    for (int i = 0; i < EffectManager::MAX_OWN_SAME_EFFECT_COUNT; ++i) {
        // Only the first three plays name a target, so the owner's count reaches 15 while the
        // target's stops at 3. The two counts are kept separately.
        const int id = effects.PlayEffect(3004, owner, i < 3 ? target : nullptr, nullptr, false, false, 0, true, "");
        // Valid ids start at 1, so 0 can stand for "not set yet" and the id of the oldest copy is
        // kept.
        first = first == 0 ? id : first;
    }
    EXPECT_EQ(effects.GetOwnerEffectCount(owner, 3004), 15);
    EXPECT_EQ(effects.GetTargetEffectCount(target, 3004), 3);
    // One play over the limit is accepted and gets its own id; room is made by disposing the
    // oldest copy, so the count stays at 15.
    const int sixteenth = effects.PlayEffect(3004, owner, nullptr, nullptr, false, false, 0, true, "");
    EXPECT_GT(sixteenth, 0);
    EXPECT_EQ(effects.GetOwnerEffectCount(owner, 3004), 15);
    // A disposed effect can still be looked up by its id, so the test reads its state instead of
    // expecting null.
    EXPECT_TRUE(effects.GetEffect(first)->IsDisposed()) << "the oldest gave way";
    EXPECT_FALSE(effects.GetEffect(first + 1)->IsDisposed());
    EXPECT_EQ(effects.GetOwnerEffectCount(owner, 3005), 0);
    // The target was never an owner, so being aimed at adds nothing to its owner count.
    EXPECT_EQ(effects.GetOwnerEffectCount(target, 3004), 0);
}

TEST_F(EffectManagerTest, RemovalsByInstanceIdAndByOwningFighter) {
    const auto wolf = MakeFighter(1);
    const auto bear = MakeFighter(2);
    ASSERT_NE(wolf->Ctrl(), nullptr);
    // The wolf owns two effects and is the target of a third, so a removal that confused owner
    // with target would also take the bear's.
    const int own1 = effects.PlayEffect(3004, wolf.get(), bear.get());
    const int own2 = effects.PlayEffect(3005, wolf.get(), nullptr);
    const int other = effects.PlayEffect(3004, bear.get(), wolf.get());
    const int loose = effects.PlayEffect(3005);

    effects.RemoveEffectByInstanceID(loose, true);
    EXPECT_TRUE(effects.GetEffect(loose)->IsDisposed());
    effects.RemoveEffectByInstanceID(loose, false); // again: nothing more
    effects.RemoveEffectByInstanceID(999, false);   // unknown: nothing

    effects.RemoveEffectByOwnerFighter(wolf.get());
    EXPECT_TRUE(effects.GetEffect(own1)->IsDisposed());
    EXPECT_TRUE(effects.GetEffect(own2)->IsDisposed());
    EXPECT_FALSE(effects.GetEffect(other)->IsDisposed()) << "the wolf is only its target";
    // Effects played for a fighter are counted under the transform of its controller, the same key
    // the transform overload uses.
    EXPECT_EQ(effects.GetOwnerEffectCount(wolf->Ctrl()->transform(), 3004), 0);
    EXPECT_EQ(effects.GetOwnerEffectCount(bear->Ctrl()->transform(), 3004), 1);

    // A fighter without a view owns nothing; a null one neither.
    effects.RemoveEffectByOwnerFighter(nullptr);
    // With its view destroyed, the bear gives the manager no owner to match, so the effect it
    // played survives the removal that follows.
    engine::Object::DestroyImmediate(bear->Go());
    effects.RemoveEffectByOwnerFighter(bear.get());
    EXPECT_FALSE(effects.GetEffect(other)->IsDisposed());

    effects.Clear();
    EXPECT_EQ(effects.LiveCount(), 0u);
}

} // namespace
} // namespace rpg
