/*
 * Exercises the rule by which a component type gets its single instance and the object that
 * instance lives on. The outcome depends on whether an object carrying GameMgr exists, so the
 * tests build one with MakeRoot before asking for a manager, and one test destroys it to see the
 * other outcome. ProbeMgr counts its InitMgr and Dispose calls, while OwnObjectMgr asks for a
 * child object. The later tests follow an instance through a deferred destroy and an engine quit,
 * and check how the root registers itself.
 */
#include "foundation/SingletonComponent.h"

#include "app/GameMgr.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

// The counters are static so that they can still be read once the component itself has been
// destroyed.
class ProbeMgr : public SingletonComponent<ProbeMgr> {
public:
    static inline int inits = 0;
    static inline int disposes = 0;
    void InitMgr() override { ++inits; }
    void Dispose() override {
        ++disposes;
        // The override has to pass the call on, or the base class's own Dispose would not run.
        SingletonComponent<ProbeMgr>::Dispose();
    }
};

// Lives on a child object of its own, as the UI manager does.
class OwnObjectMgr : public SingletonComponent<OwnObjectMgr> {
public:
    static constexpr bool kOwnChildObject = true;
};

class SingletonComponentTest : public rpgtest::FoundationTest {
protected:
    // Static counters carry over from one test to the next in the same process, so they are
    // cleared before each.
    void SetUp() override {
        FoundationTest::SetUp();
        ProbeMgr::inits = 0;
        ProbeMgr::disposes = 0;
    }

    static engine::GameObject* MakeRoot() {
        engine::GameObject* root = engine::GameObject::Create("GameMgr");
        root->AddComponent<GameMgr>();
        return root;
    }
};

TEST_F(SingletonComponentTest, AttachesToTheRootObjectOnceAndLeavesInitToTheOwner) {
    engine::GameObject* root = MakeRoot();
    ProbeMgr* first = ProbeMgr::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject(), root);
    EXPECT_EQ(ProbeMgr::Instance(), first);
    EXPECT_EQ(root->GetComponents<ProbeMgr>().size(), 1u);
    EXPECT_EQ(ProbeMgr::inits, 0);
    EXPECT_TRUE(ProbeMgr::HasInstance());
}

TEST_F(SingletonComponentTest, TakesAComponentTheRootAlreadyCarries) {
    engine::GameObject* root = MakeRoot();
    ProbeMgr* existing = root->AddComponent<ProbeMgr>();
    // Adding the component by hand does not register it. Only the Instance call below adopts it,
    // and the count of 1 shows that it was taken over and not doubled.
    EXPECT_FALSE(ProbeMgr::HasInstance());
    EXPECT_EQ(ProbeMgr::Instance(), existing);
    EXPECT_EQ(root->GetComponents<ProbeMgr>().size(), 1u);
}

TEST_F(SingletonComponentTest, WhereTheComponentLives) {
    engine::GameObject* root = MakeRoot();
    OwnObjectMgr* own = OwnObjectMgr::Instance();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->gameObject()->name(), "OwnObjectMgr");
    EXPECT_EQ(own->transform()->parent(), root->transform());
    EXPECT_EQ(root->GetComponent<OwnObjectMgr>(), nullptr);

    // Without a root object, a separate object named after the type, not kept across scene loads.
    engine::Object::DestroyImmediate(root);
    // ProbeMgr has not been asked for before in this test, so this is a first creation with no
    // root to attach to.
    ProbeMgr* alone = ProbeMgr::Instance();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->gameObject()->name(), "ProbeMgr");
    EXPECT_EQ(alone->transform()->parent(), nullptr);
    EXPECT_FALSE(alone->gameObject()->survivesSceneLoads());
}

TEST_F(SingletonComponentTest, DestroyAndQuitForgetTheInstance) {
    MakeRoot();
    ProbeMgr* first = ProbeMgr::Instance();
    engine::Object::Destroy(first);
    EXPECT_TRUE(ProbeMgr::HasInstance()) << "a deferred destroy takes effect at the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(ProbeMgr::HasInstance());
    EXPECT_EQ(ProbeMgr::disposes, 1) << "the destroy callback runs the derived Dispose";

    // The root outlived the first manager, so asking again simply makes a new one.
    ProbeMgr* second = ProbeMgr::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(ProbeMgr::HasInstance());

    engine::Engine::Quit();
    EXPECT_FALSE(ProbeMgr::HasInstance());
    // No quitting guard: a fresh component, on an object of its own since the root forgot itself too.
    EXPECT_EQ(GameMgr::instance(), nullptr);
    ProbeMgr* third = ProbeMgr::Instance();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->gameObject()->name(), "ProbeMgr");
}

TEST_F(SingletonComponentTest, RootObjectRegistersItselfAndSurvivesSceneLoads) {
    EXPECT_EQ(GameMgr::instance(), nullptr);
    engine::GameObject* root = MakeRoot();
    // instance() returns a handle and Instance() a plain pointer; both must lead to the component
    // that MakeRoot added.
    EXPECT_EQ(GameMgr::instance().get(), root->GetComponent<GameMgr>());
    EXPECT_EQ(GameMgr::Instance(), root->GetComponent<GameMgr>());
    EXPECT_TRUE(root->survivesSceneLoads());
}

} // namespace
} // namespace rpg
