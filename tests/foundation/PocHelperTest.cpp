/*
 * Checks the PocHelper functions for geometry, description texts, config vectors, lists, object
 * trees and animations. The first tests need only values; those on objects use two fixtures, one
 * building a small named tree and one an object to which legacy animations and animators are
 * added. Several helpers act on both kinds of animation, and there the tests fix which is tried
 * first. Null objects are passed in many places and must be accepted without effect.
 */
#include "foundation/PocHelper.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Random.h"
#include "presentation/CameraImageMirror.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Ray;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Exact comparison, for results that are copied or computed without rounding.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Allows for the rounding that world positions pick up when they pass through parent transforms.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PocHelper, BoxTestsAndClamping) {
    const Vector3 lo{0, 0, 0};
    const Vector3 hi{1, 1, 1};
    EXPECT_TRUE(Same(PocHelper::ClampPosition({5, -5, 0}, lo, hi), {1, 0, 0}));
    EXPECT_TRUE(Same(PocHelper::ClampPosition({0.5f, 2, -1}, lo, hi), {0.5f, 1, 0}));
    // With the bounds swapped, 0.5 is below the lower bound 1 and becomes 1; the upper bound 0 is
    // then not applied.
    EXPECT_TRUE(Same(PocHelper::ClampPosition({0.5f, 0.5f, 0.5f}, hi, lo), {1, 1, 1})) << "the lower bound first";
    EXPECT_TRUE(PocHelper::IsInRange({1, 0, 0.5f}, lo, hi)) << "bounds included";
    EXPECT_FALSE(PocHelper::IsInRange({1.001f, 0, 0}, lo, hi));
    // The extra argument widens the box on both sides, here to -0.01 and 1.01.
    EXPECT_TRUE(PocHelper::IsInRange({1.001f, -0.001f, 0}, lo, hi, 0.01f));
    EXPECT_FALSE(PocHelper::IsInRange({0, 0, 1.02f}, lo, hi, 0.01f));
}

// Seeding twice with 7 replays the same random sequence, so the results match only when the axes
// are drawn in this order.
TEST(PocHelper, RandomPositionDrawsXThenYThenZ) {
    engine::Random::InitState(7);
    const Vector3 p = PocHelper::RandomPosition({0, 10, 20}, {1, 11, 21});
    engine::Random::InitState(7);
    const float x = engine::Random::Range(0.0f, 1.0f);
    const float y = engine::Random::Range(10.0f, 11.0f);
    const float z = engine::Random::Range(20.0f, 21.0f);
    EXPECT_TRUE(Same(p, {x, y, z}));
}

// Vectors count as equal when one is a positive multiple of the other within the deviation,
// whatever their lengths. Doubling {1, 2, 0} gives {2, 4, 0}, so 4.001 passes and 4.1 does not.
// The axis with the largest part of the first vector sets the scale.
TEST(PocHelper, DirectionEquality) {
    const struct {
        Vector3 v1;
        Vector3 v2;
        float deviation;
        bool equal;
    } cases[] = {
        {{0, 0, 2}, {0, 0, 4}, 0.01f, true},
        {{0, 0, 2}, {0, 0, -4}, 0.01f, false},
        {{1, 2, 0}, {2, 4.001f, 0}, 0.01f, true},
        {{1, 2, 0}, {2, 4.1f, 0}, 0.01f, false},
        {{1, 2, 0}, {0, 0, 0}, 0.01f, false},                // no length on the main axis
        {{0.001f, 0, 0}, {0.005f, -0.005f, 0}, 0.01f, true}, // both about zero
        {{0.001f, 0, 0}, {0, 1, 0}, 0.01f, false},
        {{1, 1, 0}, {3, 3, 0}, 0.01f, true}, // a tie picks x
        {{-3, 1, 0}, {-6, 2, 0.001f}, 0.01f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PocHelper::DirEqual(c.v1, c.v2, c.deviation), c.equal)
            << c.v1.x << "," << c.v1.y << "," << c.v1.z << " / " << c.v2.x << "," << c.v2.y << "," << c.v2.z;
    }
}

TEST(PocHelper, LineDistances) {
    // The start value -1 differs from the expected results, so it shows that the calls write both
    // outputs.
    float t1 = -1;
    float t2 = -1;
    // Skew lines: the x axis and the vertical through (3, 2, *); closest at x = 3 and z = 0.
    EXPECT_FLOAT_EQ(PocHelper::MinSqrDistanceOfLine({0, 0, 0}, {1, 0, 0}, {3, 2, 5}, {0, 0, 1}, t1, t2), 4.0f);
    EXPECT_FLOAT_EQ(t1, 3.0f);
    EXPECT_FLOAT_EQ(t2, -5.0f);
    // Parallel lines keep t1 at 0.
    EXPECT_FLOAT_EQ(PocHelper::MinSqrDistanceOfLine({1, 0, 2}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, t1, t2), 1.0f);
    EXPECT_FLOAT_EQ(t1, 0.0f);
    EXPECT_FLOAT_EQ(t2, 2.0f);

    float t = 0;
    // The foot of the point on the y axis is at height 5, one unit away in x.
    EXPECT_FLOAT_EQ(PocHelper::SqrDistanceToLine({1, 5, 0}, {0, 0, 0}, Vector3::up(), t), 1.0f);
    EXPECT_FLOAT_EQ(t, 5.0f);
}

// An upright cylinder of radius 1 and height 2 on the origin.
TEST(PocHelper, RayAgainstUprightCylinder) {
    // The cylinder spans y from 0 to 2, and a ray counts as a hit up to a radius beyond the top.
    // That is why y = 2.5 hits and y = 3.5, above 2 + 1, misses.
    const struct {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        const char* what;
    } cases[] = {
        {{-5, 1, 0}, {1, 0, 0}, true, "through the side"},
        {{-5, 1, 0.9f}, {1, 0, 0}, true, "grazing inside the radius"},
        {{-5, 1, 3}, {1, 0, 0}, false, "beside it"},
        {{-5, 2.5f, 0}, {1, 0, 0}, true, "just above, within a radius of the top"},
        {{-5, 3.5f, 0}, {1, 0, 0}, false, "well above"},
        {{-5, 1, 0}, {-1, 0, 0}, false, "pointing away"},
        {{0.5f, 1, 0}, {1, 0, 0}, true, "starting inside"},
        {{0, 5, 0}, {0, -1, 0}, true, "down the axis"},
        {{3, 5, 0}, {0, -1, 0}, false, "down beside it"},
        {{-5, -5, 0}, {1, 1, 0}, true, "rising through it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PocHelper::RayHitCheckCylinder(Ray(c.origin, c.direction), {0, 0, 0}, 1.0f, 2.0f), c.hit) << c.what;
    }
}

// The letter picks the value by position, a or A the first and b or B the second. Lower case
// divides it by 100 and upper case shows it as is, so 40 gives 0.4 or 40. The last three arguments
// are the decimals for %t, for lower case with %r, and for upper case.
TEST(PocHelper, DescriptionTemplates) {
    const float one[] = {40};
    EXPECT_EQ(PocHelper::FormatDescription("%a%% / %A", 0, one, 0, 0, 1, 2), "0.4% / 40.00");
    const float two[] = {1250, 7};
    // %r shows the ratio times 100, so 0.25 becomes 25, and %% writes a single percent sign.
    EXPECT_EQ(PocHelper::FormatDescription("%t s, %r%%, %a%%, %B", 2.5f, two, 0.25f, 1, 0, 0), "2.5 s, 25%, 13%, 7")
        << "12.5 at no decimals is a tie, rounded away from zero";

    const float next[] = {60};
    // The (a+1) forms take their number from the second list, so 60 shows as 0.6 or 60.
    EXPECT_EQ(PocHelper::FormatDescription("%a -> %(a+1), %A -> %(A+1)", 0, one, next, 0, 0, 1, 0),
              "0.4 -> 0.6, 40 -> 60");
    // The second list has one entry, so %(b+1) has no value and stays in the text as written. 7 /
    // 100 = 0.07 shows as 0.1 at one decimal.
    EXPECT_EQ(PocHelper::FormatDescription("%a %b %(b+1)", 0, two, next, 0, 0, 1, 0), "12.5 0.1 %(b+1)")
        << "fewer next values than values";

    const float delta[] = {10};
    // The increase follows in brackets with the decimals of its own placeholder, and for %a with a
    // percent sign: 10 / 100 = 0.1. The ratio has an increase of 0, so 50.0 stands without
    // brackets.
    EXPECT_EQ(PocHelper::FormatUpgradeDescription("%t|%a|%A|%r", 3, one, 0.5f, 1, delta, 0, 0, 1, 2),
              "3(+1)|0.4(+0.1%)|40.00(+10.00)|50.0");
    const float tiny[] = {0.00001f};
    // An increase this close to zero counts as none, which avoids a suffix that would read as +0.
    EXPECT_EQ(PocHelper::FormatUpgradeDescription("%A", 0, one, 0, 0, tiny, 0, 0, 0, 0), "40");
    EXPECT_EQ(PocHelper::FormatUpgradeDescription("%A %B", 0, two, 0, 0, delta, 0, 0, 0, 0), "1250(+10) 7")
        << "fewer deltas than values";
}

// At least three numbers are needed and further entries are ignored. A number written as text is
// not converted; one wrong entry among the needed ones makes the whole vector zero.
TEST(PocHelper, ConfigVectorsAreListsOfNumbers) {
    const auto v = PocHelper::ConvertCfgVector3(nlohmann::json::parse("[1, 2.5, -3, 9]"));
    EXPECT_TRUE(Same(v, {1, 2.5f, -3}));
    for (const char* text : {"[1, 2]", "[1, \"2\", 3]", "{\"x\": 1}", "null", "\"1;2;3\""}) {
        EXPECT_TRUE(Same(PocHelper::ConvertCfgVector3(nlohmann::json::parse(text)), Vector3::zero())) << text;
    }
    // Two numbers are enough here, so the text in third place does no harm.
    const Vector2 v2 = PocHelper::ConvertCfgVector2(nlohmann::json::parse("[4, 5, \"x\"]"));
    EXPECT_TRUE(v2.x == 4 && v2.y == 5);
    EXPECT_TRUE(PocHelper::ConvertCfgVector2(nlohmann::json::parse("[4]")) == Vector2::zero());
}

TEST(PocHelper, ListHelpers) {
    const std::vector<int> five = {10, 11, 12, 13, 14};
    std::vector<int> order;
    // Returning false keeps the search going over the whole list, and v - 10 turns each value into
    // its index, so order shows the path taken.
    const auto record = [&](int v) {
        order.push_back(v - 10);
        return false;
    };
    EXPECT_EQ(PocHelper::MiddleSearch<int>(five, 2, record), -1);
    // The search starts at index 2 and widens outwards, trying the right neighbour before the left
    // at each distance.
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 4, 0}));
    order.clear();
    // A start outside the list is moved to the nearest end: 7 becomes 4 here, and -2 becomes 0
    // below.
    EXPECT_EQ(PocHelper::MiddleSearch<int>(five, 7, record), -1);
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
    order.clear();
    EXPECT_EQ(PocHelper::MiddleSearch<int>(five, -2, record), -1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // The result is an index, not the value: 13 is the first match and stands at 3.
    EXPECT_EQ(PocHelper::MiddleSearch<int>(five, 0, [](int v) { return v > 12; }), 3);
    EXPECT_EQ(PocHelper::MiddleSearch<int>({}, 0, [](int) { return true; }), -1);

    const auto odd = [](int v) { return v % 2 == 1; };
    // An empty list passes, since no element fails the test.
    EXPECT_TRUE(PocHelper::CheckAll<int>({}, odd));
    EXPECT_FALSE(PocHelper::CheckAll<int>(five, odd));
    EXPECT_EQ(PocHelper::CheckElementCount<int>(five, odd), 2);
    EXPECT_EQ(PocHelper::IndexOf<int>(five, odd), 1);
    EXPECT_EQ(PocHelper::IndexOf<int>(five, [](int v) { return v > 99; }), -1);
    EXPECT_EQ(PocHelper::FindFirst<int>(five, odd), 11);
    // Without a match the default value comes back, which for int looks the same as a found 0.
    EXPECT_EQ(PocHelper::FindFirst<int>(five, [](int v) { return v > 99; }), 0);
    EXPECT_EQ(PocHelper::SelectFromArray<int>(five, odd), (std::vector<int>{11, 13}));
    EXPECT_EQ(PocHelper::ConvertArray<int>(five, [](int v) { return std::to_string(v); }).back(), "14");
}

// Two objects share the name t at different depths, so that a search by name reveals the order in
// which it walks the tree.
class PocHelperTreeTest : public rpgtest::EngineTest {
protected:
    // root -> a -> a1 -> t (deep), root -> b -> t (shallow)
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("root");
        a = rpgtest::CreateChild(root, "a");
        a1 = rpgtest::CreateChild(a, "a1");
        deepT = rpgtest::CreateChild(a1, "t");
        b = rpgtest::CreateChild(root, "b");
        shallowT = rpgtest::CreateChild(b, "t");
    }

    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* deepT = nullptr;
    GameObject* b = nullptr;
    GameObject* shallowT = nullptr;
};

TEST_F(PocHelperTreeTest, SearchIsDepthFirstPreOrder) {
    // The branch under a is finished before b is entered, so the deeper t wins. The start object
    // itself is tested too, as the next check shows.
    EXPECT_EQ(PocHelper::SearchFirstInChildrenByName(root->transform(), "t"), deepT->transform());
    EXPECT_EQ(PocHelper::SearchFirstInChildrenByName(root->transform(), "root"), root->transform());
    EXPECT_EQ(PocHelper::SearchFirstInChildrenByName(root->transform(), "none"), nullptr);
    EXPECT_EQ(PocHelper::SearchFirstInChildrenByName(nullptr, "t"), nullptr);
}

TEST_F(PocHelperTreeTest, LayersReachTheWholeTree) {
    PocHelper::SetLayer(a->transform(), 9);
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(a1->layer(), 9);
    EXPECT_EQ(deepT->layer(), 9);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(b->layer(), 0);
    // A null transform has to be accepted; getting past this call is the whole check.
    PocHelper::SetLayer(nullptr, 3);
}

TEST_F(PocHelperTreeTest, AttachChildKeepsTheWorldPose) {
    root->transform()->set_localPosition({10, 0, 0});
    a->transform()->set_localPosition({0, 5, 0});
    GameObject* loose = GameObject::Create("loose");
    loose->transform()->set_localPosition({1, 2, 3});

    PocHelper::AttachChild(root->transform(), loose->transform(), "a", false);
    EXPECT_EQ(loose->transform()->parent(), a->transform());
    // The new parent lies at (10, 5, 0) in the world, so keeping (1, 2, 3) means that the local
    // position was recalculated.
    ExpectNear(loose->transform()->position(), {1, 2, 3});

    PocHelper::AttachChild(root->transform(), loose->transform(), "a/a1", true);
    EXPECT_EQ(loose->transform()->parent(), a1->transform());
    PocHelper::AttachChild(root->transform(), loose->transform(), "a1", true);
    EXPECT_EQ(loose->transform()->parent(), a1->transform()) << "a full path from root: not found, nothing moves";
    // An empty path names the root itself as the new parent.
    PocHelper::AttachChild(root->transform(), loose->transform(), "", false);
    EXPECT_EQ(loose->transform()->parent(), root->transform());
    ExpectNear(loose->transform()->position(), {1, 2, 3});
}

// The holder goes between the object and its old parent, at the parent's origin. The object keeps
// its local position {1, 2, 3} below it, and with the parent at height 5 its world position stays
// (1, 7, 3).
TEST_F(PocHelperTreeTest, HolderTakesThePlaceOfTheObject) {
    a1->transform()->set_localPosition({1, 2, 3});
    a->transform()->set_localPosition({0, 5, 0});
    a->SetActive(false);
    GameObject* holder = PocHelper::CreateTransformHolder(a1);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "Holder_a1");
    EXPECT_EQ(holder->transform()->parent(), a->transform());
    EXPECT_EQ(a1->transform()->parent(), holder->transform());
    ExpectNear(holder->transform()->localPosition(), {0, 0, 0});
    ExpectNear(a1->transform()->position(), {1, 7, 3});
    EXPECT_FALSE(holder->activeSelf()) << "the holder takes the object's activity in the hierarchy";
    EXPECT_TRUE(a1->activeSelf());
    // The cast chooses between the GameObject and Transform overloads, as a bare nullptr would fit
    // both.
    EXPECT_EQ(PocHelper::CreateTransformHolder(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(PocHelper::CreateTransformHolder(b->transform())->name(), "Holder_b");
}

// Records the owner's name when destroyed, so the order of the list is the order of removal. The
// list is static and outlives a test, so a test using it must clear it first.
struct Marker : engine::Component {
    static inline std::vector<std::string> destroyed;
    void OnDestroy() override { destroyed.push_back(name()); }
};

TEST_F(PocHelperTreeTest, RemoveComponentsChildrenFirst) {
    Marker::destroyed.clear();
    root->AddComponent<Marker>();
    a1->AddComponent<Marker>();
    a1->AddComponent<Marker>();
    b->AddComponent<Marker>();
    PocHelper::RemoveComponentsInChildren<Marker>(root->transform());
    // The markers of the children go before that of root, and both on a1 are removed. No frame is
    // run in between, so the removal takes effect within the call.
    EXPECT_EQ(Marker::destroyed, (std::vector<std::string>{"a1", "a1", "b", "root"}));
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), nullptr);
}

TEST_F(PocHelperTreeTest, CameraMirrorReachesEveryCameraAndOnlySwitchesIt) {
    // Puts a1 and its camera in an inactive branch, which the mirror must still reach.
    a->SetActive(false);
    std::vector<engine::Camera*> cameras;
    for (GameObject* go : {root, a1, shallowT}) {
        cameras.push_back(go->AddComponent<engine::Camera>());
    }
    // One camera already has a mirror, to show that it is reused and not doubled.
    CameraImageMirror* existing = shallowT->AddComponent<CameraImageMirror>();
    // The width is static and shared with other tests, so it is saved here and put back at the
    // end.
    const int width = PostEffectHelper::renderTextureWidth;

    PocHelper::SetObjectCameraMirror(root->transform(), false, 1024);
    EXPECT_EQ(PostEffectHelper::renderTextureWidth, width) << "only mirroring sets the width";
    for (engine::Camera* camera : cameras) {
        ASSERT_EQ(camera->gameObject()->GetComponents<CameraImageMirror>().size(), 1u) << camera->gameObject()->name();
        EXPECT_FALSE(camera->gameObject()->GetComponent<CameraImageMirror>()->enabled());
    }
    EXPECT_EQ(shallowT->GetComponent<CameraImageMirror>(), existing);
    EXPECT_EQ(b->GetComponent<CameraImageMirror>(), nullptr) << "no camera, no mirror";

    PocHelper::SetObjectCameraMirror(root->transform(), true, 1024);
    EXPECT_EQ(PostEffectHelper::renderTextureWidth, 1024);
    for (engine::Camera* camera : cameras) {
        EXPECT_TRUE(camera->gameObject()->GetComponent<CameraImageMirror>()->enabled());
    }
    EXPECT_EQ(existing->c(), cameras[2]);
    PocHelper::SetObjectCameraMirror(nullptr, true, 1);
    PostEffectHelper::renderTextureWidth = width;
}

// A legacy animation with clips of 1 s and an animator whose controller has a 1 s state that
// plays once and a 1 s state that loops.
class PocHelperAnimTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("anim");
        controller = Make<engine::RuntimeAnimatorController>("Assets/Content/Anim/Hero.controller",
                                                             R"({"states": [{"name": "once", "length": 1},
                                                                  {"name": "cycle", "length": 1, "loop": true}]})");
    }
    // Builds an asset from JSON without a file. The cast gives null when the asset made for the
    // kind is not a T, which fails the test through EXPECT; ASSERT would not compile in a function
    // that returns a value.
    template <class T> static T* Make(const char* path, const char* json) {
        auto* asset = dynamic_cast<T*>(engine::internal::MakeAsset(T::kKind, path, json));
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
    // Open is the default clip, played when no name is given, while Shut is in the list and is
    // reached by name.
    engine::Animation* AddLegacy(bool playAutomatically) {
        auto* anim = go->AddComponent<engine::Animation>();
        anim->playAutomatically = playAutomatically;
        anim->clip = Make<engine::AnimationClip>("Assets/Content/Anim/Open.anim", R"({"length": 1})");
        anim->clips = {Make<engine::AnimationClip>("Assets/Content/Anim/Shut.anim", R"({"length": 1})")};
        return anim;
    }
    engine::Animator* AddAnimator(GameObject* on) {
        auto* animator = on->AddComponent<engine::Animator>();
        animator->runtimeAnimatorController = controller;
        return animator;
    }

    GameObject* go = nullptr;
    engine::RuntimeAnimatorController* controller = nullptr;
};

// The call has to switch on both the object and its Animation before playing. Having an animator
// on the same object shows that the legacy animation takes precedence.
TEST_F(PocHelperAnimTest, PlayGoAnimActivatesAndPlaysTheLegacyAnimationFirst) {
    engine::Animation* anim = AddLegacy(false);
    engine::Animator* animator = AddAnimator(go);
    go->SetActive(false);
    anim->set_enabled(false);

    PocHelper::PlayGoAnim(go, "Shut");
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(anim->IsPlaying("Shut"));
    PocHelper::PlayGoAnim(go, "");
    EXPECT_TRUE(anim->IsPlaying("Open")) << "the default clip, as it does not play by itself";
    EXPECT_TRUE(animator->calls().empty()) << "the animator is left alone";

    // A clip that plays by itself is restarted by re-activating the object.
    anim->playAutomatically = true;
    // 15 frames of 1/30 s bring the 1 s clip to about 0.5 s, so a time of 0 afterwards can only
    // come from a restart.
    RunFrames(15, 1.0f / 30.0f);
    ASSERT_GT((*anim)["Open"]->time, 0.4f);
    PocHelper::PlayGoAnim(go, "");
    EXPECT_TRUE(anim->IsPlaying("Open"));
    EXPECT_EQ((*anim)["Open"]->time, 0.0f);
    PocHelper::PlayGoAnim(nullptr, "Open");
}

// There is no default clip to fall back on here, so an empty name enables the animator but plays
// nothing.
TEST_F(PocHelperAnimTest, PlayGoAnimWithOnlyAnAnimatorNeedsAStateName) {
    engine::Animator* animator = AddAnimator(go);
    animator->set_enabled(false);
    PocHelper::PlayGoAnim(go, "");
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->calls().empty());
    PocHelper::PlayGoAnim(go, "once");
    EXPECT_EQ(animator->currentState(), "once");
}

TEST_F(PocHelperAnimTest, StopGoAnimStopsWhatPlays) {
    engine::Animation* anim = AddLegacy(false);
    engine::Animator* animator = AddAnimator(go);
    go->SetActive(false);
    anim->Play("Shut");
    PocHelper::StopGoAnim(go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(animator->calls().empty()) << "the legacy animation was the one playing";

    // No legacy clip is playing any more, so this second call moves on to the animator.
    PocHelper::StopGoAnim(go);
    ASSERT_EQ(animator->calls().size(), 1u);
    EXPECT_EQ(animator->calls()[0].kind, engine::AnimatorCall::Kind::StopPlayback);
    animator->set_enabled(false);
    PocHelper::StopGoAnim(go);
    EXPECT_EQ(animator->calls().size(), 1u) << "a disabled animator is not stopped";
    PocHelper::StopGoAnim(nullptr);
}

TEST_F(PocHelperAnimTest, IsPlayingAnimOnLayerZero) {
    struct Case {
        const char* what;
        const char* state; // nullptr: nothing played
        bool crossFade;
        float runSeconds;
        bool ignoreRepeatMotion;
        bool playing;
    };
    const Case cases[] = {
        {"nothing played", nullptr, false, 0, false, false},
        {"a state under way", "once", false, 0.5f, true, true},
        {"a state run to its end", "once", false, 1.0f, false, false},
        {"a state the controller lacks has no length", "missing", false, 0, false, false},
        {"a loop past its end", "cycle", false, 1.5f, false, true},
        {"a loop past its end, repeats ignored", "cycle", false, 1.5f, true, false},
        {"in a transition", "cycle", true, 1.1f, true, true},
        {"after the transition", "cycle", true, 1.3f, true, false},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the state and recorded calls of one animator out of the
        // next.
        engine::Animator* animator = AddAnimator(GameObject::Create(c.what));
        if (c.state != nullptr) {
            // Starts from a known state, which the cross-fade then leaves and a plain Play
            // replaces.
            animator->Play("once", 0, 0.0f);
            if (c.crossFade) {
                animator->CrossFade(c.state, 0.25f, 0, 1.0f); // a quarter of the target's 1 s
            } else {
                animator->Play(c.state);
            }
        }
        // A cross-fade enters the target at normalized time 1, so that second is taken off the
        // update. For 1.1 the update is 0.1 s, inside the 0.25 s transition; for 1.3 it is 0.3 s,
        // after it, with the loop past its end.
        animator->Update(c.runSeconds - (c.crossFade ? 1.0f : 0.0f));
        // The leading null entry has to be skipped without hiding the animator behind it.
        engine::Animator* const list[] = {nullptr, animator};
        EXPECT_EQ(PocHelper::IsPlayingAnim(std::span<engine::Animator* const>(list), c.ignoreRepeatMotion), c.playing)
            << c.what;
        Object::DestroyImmediate(animator->gameObject());
    }
}

TEST_F(PocHelperAnimTest, IsPlayingAnimSkipsDisabledAnimatorsAndInactiveChildren) {
    GameObject* child = rpgtest::CreateChild(go, "child");
    engine::Animator* own = AddAnimator(go);
    engine::Animator* inner = AddAnimator(child);
    inner->Play("once");
    EXPECT_TRUE(PocHelper::IsPlayingAnim(go, true));
    child->SetActive(false);
    // The animator on go has not played anything yet, so once the child is inactive nothing counts
    // as playing.
    EXPECT_FALSE(PocHelper::IsPlayingAnim(go, true));
    own->Play("cycle");
    EXPECT_TRUE(PocHelper::IsPlayingAnim(go, false));
    own->set_enabled(false);
    EXPECT_FALSE(PocHelper::IsPlayingAnim(go, false));
    EXPECT_FALSE(PocHelper::IsPlayingAnim(static_cast<GameObject*>(nullptr), false));
    EXPECT_FALSE(PocHelper::IsPlayingAnim(std::span<engine::Animator* const>(), false));
}

// Reset plays the default clip backwards from where it stands, at speed -1, instead of jumping to
// its start. Replay sets the speed back to 1 and plays forwards.
TEST_F(PocHelperAnimTest, ResetRunsTheDefaultClipBackAndReplayRunsItForward) {
    engine::Animation* anim = AddLegacy(false);
    anim->Play();
    RunFrames(15, 1.0f / 30.0f); // half-way
    PocHelper::ResetAnimationToStart(anim);
    engine::AnimationState* open = (*anim)["Open"];
    EXPECT_EQ(open->speed, -1.0f);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // 20 frames are about 0.67 s, enough to run back the 0.5 s played before.
    RunFrames(20, 1.0f / 30.0f);
    EXPECT_FALSE(anim->isPlaying()) << "back at the start";

    PocHelper::ReplayResetAnimation(anim);
    EXPECT_EQ(open->speed, 1.0f);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    RunFrames(15, 1.0f / 30.0f);
    EXPECT_NEAR(open->normalizedTime(), 0.5f, 0.01f);

    // The speed is still 1 from the replay, so a reset that went ahead without a clip would show
    // as -1.
    anim->clip = nullptr;
    PocHelper::ResetAnimationToStart(anim);
    EXPECT_EQ(open->speed, 1.0f) << "no clip, nothing changes";
    PocHelper::ReplayResetAnimation(nullptr);
}

} // namespace
} // namespace rpg
