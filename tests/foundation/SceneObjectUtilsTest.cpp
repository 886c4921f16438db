/*
 * Checks the static helpers of SceneObjectUtils on a small object tree that the fixture builds
 * afresh for each test. The helpers fall into groups: paths and searches, components, layers and
 * poses, particles, material tints, the camera box test and handling of null. Most results are
 * visible as soon as a helper returns, but RemoveAllChild needs a frame to finish its work, so its
 * test looks both before and after RunFrames. Several helpers are overloaded for GameObject and
 * Transform, and a null argument then needs a cast to choose one.
 */
#include "foundation/SceneObjectUtils.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Screen.h"
#include "presentation/UnscaleTimePartical.h"
#include "tests/fixtures/FoundationTest.h"

namespace {

using engine::GameObject;
using engine::Transform;
using rpg::SceneObjectUtils;

using rpgtest::CreateChild;

// Root ─ A ─ A1
//      └ B ─ B1 ─ B11
class SceneObjectUtilsTest : public rpgtest::FoundationTest {
protected:
    // The base fixture is set up first, before any object is created. The tree has branches of
    // different depth, so a helper that stops at direct children gives itself away on A1, B1 or
    // B11.
    void SetUp() override {
        FoundationTest::SetUp();
        root = GameObject::Create("Root");
        a = CreateChild(root, "A");
        a1 = CreateChild(a, "A1");
        b = CreateChild(root, "B");
        b1 = CreateChild(b, "B1");
        b11 = CreateChild(b1, "B11");
    }

    // Plain pointers that don't keep their objects alive. A test that destroys part of the tree
    // has to watch it through engine::Ref instead.
    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* b = nullptr;
    GameObject* b1 = nullptr;
    GameObject* b11 = nullptr;
};

TEST_F(SceneObjectUtilsTest, PathsAndSearches) {
    Transform* r = root->transform();
    // The path leaves out the given root, so B11 seen from B is "B1/B11". When the object is
    // itself the root, its own name remains. A null root also gives just the name of B, whereas a
    // root that isn't an ancestor gives the whole path with "Root" in front.
    struct Case {
        Transform* tr;
        Transform* root;
        std::string path;
    } cases[] = {
        {b11->transform(), r, "B/B1/B11"},
        {b11->transform(), b->transform(), "B1/B11"},
        {b11->transform(), a->transform(), "Root/B/B1/B11"}, // not an ancestor: up to the top
        {b->transform(), b->transform(), "B"},
        {b->transform(), nullptr, "B"},
        {nullptr, r, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SceneObjectUtils::GetParentPath(c.tr, c.root), c.path);
    }
    std::vector<std::string> names{"x"};
    // The names are appended after what the list already holds, from the object upwards. That is
    // the reverse of the order in GetParentPath.
    EXPECT_EQ(SceneObjectUtils::GetParentPathEX(b11->transform(), names, r),
              (std::vector<std::string>{"x", "B11", "B1", "B"}));

    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(r, ""), r);
    // The search includes the transform it starts from, not only those below it.
    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(r, "Root"), r);
    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(r, "B11"), b11->transform());
    // The new B1 lies three levels below Root and the old one only two. A search level by level
    // would find the old one first, so the parent tells which order was used.
    CreateChild(a1, "B1"); // depth first: A's subtree comes before B's
    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(r, "B1")->parent(), a1->transform());
    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(r, "none"), nullptr);
    EXPECT_EQ(SceneObjectUtils::RecurisiveFindTransformChild(nullptr, ""), nullptr);

    EXPECT_EQ(SceneObjectUtils::Root(b11), root);
    // The path is relative to the start and doesn't contain its name. A path that leads nowhere
    // gives null and logs an error with the path in it, so callers have to check the result.
    EXPECT_EQ(SceneObjectUtils::getGameObject(r, "B/B1"), b1);
    EXPECT_EQ(SceneObjectUtils::getGameObject(r, "B/none"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "No such item  B/none"));
    EXPECT_EQ(SceneObjectUtils::getGameObject(nullptr, "B"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "No such Transform "));
}

TEST_F(SceneObjectUtilsTest, RemoveAllChildDeactivatesAtOnceAndDestroysAtTheEndOfTheFrame) {
    // The references are taken before the removal, because a, b and b11 must not be used once the
    // frame has run.
    const engine::Ref<GameObject> refA(a), refB(b), refB11(b11);
    SceneObjectUtils::RemoveAllChild(root->transform());
    // The children are switched off at once, so they don't show for the rest of the frame, but
    // they still exist until it ends.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_NE(refA, nullptr);
    RunFrames(1);
    EXPECT_EQ(refA, nullptr);
    EXPECT_EQ(refB, nullptr);
    // B11 was never a direct child of Root, but it goes together with its ancestor B.
    EXPECT_EQ(refB11, nullptr);
    EXPECT_EQ(root->transform()->childCount(), 0);
    SceneObjectUtils::RemoveAllChild(nullptr);
}

TEST_F(SceneObjectUtilsTest, ComponentsByTypeAndByName) {
    EXPECT_EQ(SceneObjectUtils::GetComponent<engine::ParticleSystem>(a, false), nullptr);
    EXPECT_TRUE(a->GetComponents<engine::ParticleSystem>().empty()) << "create false adds nothing";
    // With true the missing component is added and returned. The next call must hand back that
    // same component, not add a second one.
    auto* made = SceneObjectUtils::GetComponent<engine::ParticleSystem>(a->transform(), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SceneObjectUtils::GetOrAddComponent<engine::ParticleSystem>(a->transform()), made);

    // The lookup by type name returns the base class, so the cast proves that a real camera was
    // made. An unknown name gives null and has to be checked for.
    engine::Component* camera = SceneObjectUtils::GetOrAddComponent(b, "Camera");
    ASSERT_NE(dynamic_cast<engine::Camera*>(camera), nullptr);
    EXPECT_EQ(SceneObjectUtils::GetOrAddComponent(b, "Camera"), camera);
    EXPECT_EQ(SceneObjectUtils::GetOrAddComponent(b, ""), nullptr);
    EXPECT_EQ(SceneObjectUtils::GetOrAddComponent(b, "NoSuchType"), nullptr);

    // No frame runs before the check, so the component must be gone when the call returns.
    SceneObjectUtils::DestroyComponent(b, "Camera");
    EXPECT_EQ(b->GetComponent<engine::Camera>(), nullptr) << "destroyed at once";
    // The request to remove the transform is ignored, as an object can't do without one.
    SceneObjectUtils::DestroyComponent(b, "Transform");
    EXPECT_NE(b->transform(), nullptr);
    SceneObjectUtils::DestroyComponent(nullptr, "Camera");

    // Called twice on purpose: the second call must find the component already there and not add
    // another.
    SceneObjectUtils::SetUnscalTimePartical(a);
    SceneObjectUtils::SetUnscalTimePartical(a);
    EXPECT_EQ(a->GetComponents<rpg::UnscaleTimePartical>().size(), 1u);
}

TEST_F(SceneObjectUtilsTest, LayersAndPosesOverTrees) {
    // The layer reaches the object itself and all its descendants, leaves included.
    SceneObjectUtils::SetLayer(root, "Hide");
    for (GameObject* go : {root, a, a1, b, b1, b11}) {
        EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("Hide")) << go->name();
    }
    // This overload takes the layer number and changes only the branch below B, so A keeps the
    // layer set before.
    SceneObjectUtils::SetLayer(b->transform(), 3);
    EXPECT_EQ(b11->layer(), 3);
    EXPECT_EQ(a->layer(), engine::LayerMask::NameToLayer("Hide"));

    // A position and scale other than the defaults, so that the reset by SetParentNormalize can be
    // seen. It puts the object under A and sets the local position to zero and the scale to one,
    // so the old place in the world is lost.
    b1->transform()->set_position({5, 6, 7});
    b1->transform()->set_localScale({2, 2, 2});
    SceneObjectUtils::SetParentNormalize(b1, a);
    EXPECT_EQ(b1->transform()->parent(), a->transform());
    EXPECT_EQ(b1->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(b1->transform()->localScale(), engine::Vector3::one());
    SceneObjectUtils::SetParentNormalize(b1, static_cast<GameObject*>(nullptr));
    EXPECT_EQ(b1->transform()->parent(), a->transform()) << "a null parent object changes nothing";
}

TEST_F(SceneObjectUtilsTest, ParticlesPauseAndResumeOneByOneInactiveIncluded) {
    auto* top = a->AddComponent<engine::ParticleSystem>();
    a1->SetActive(false);
    auto* hidden = a1->AddComponent<engine::ParticleSystem>();
    // The object is inactive, so its particle system is started by hand. Pause and resume must
    // still reach it from A.
    hidden->Play(false);
    SceneObjectUtils::PauseEffectParticle(a);
    EXPECT_TRUE(top->isPaused());
    EXPECT_TRUE(hidden->isPaused());
    SceneObjectUtils::ResumeEffectParticle(a);
    EXPECT_TRUE(top->isPlaying());
    EXPECT_TRUE(hidden->isPlaying());
}

TEST_F(SceneObjectUtilsTest, MaterialTints) {
    engine::Shader* hero = engine::Shader::Create("Za_VA/HeroShow_RimTail");
    // SetMaterialBlack switches to this shader by name, so it has to exist before the call.
    engine::Shader::Create("Diffuse");
    engine::Shader* fx = engine::Shader::Create("Particles/Additive");
    engine::Shader* gray = engine::Shader::Create("Custom/Gray", {"_Strength"});
    auto* body = a->AddComponent<engine::MeshRenderer>();
    auto* glow = b->AddComponent<engine::MeshRenderer>();
    body->set_sharedMaterial(engine::Material::Create(hero));
    glow->set_sharedMaterial(engine::Material::Create(fx));

    // The call covers every renderer below root: the body gets the plain shader and black, while
    // the glow with its particle shader is passed over. Calling it with false must bring back the
    // very shader the body had, hence the comparison of pointers.
    SceneObjectUtils::SetMaterialBlack(root, true);
    EXPECT_EQ(body->sharedMaterial()->shaderName, "Diffuse");
    EXPECT_EQ(body->sharedMaterial()->color(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(glow->sharedMaterial()->shaderName, "Particles/Additive") << "particles stay as they are";
    SceneObjectUtils::SetMaterialBlack(root, false);
    EXPECT_EQ(body->sharedMaterial()->shader(), hero);

    // The material is kept in a variable of its own so that the test can tell it from the
    // renderer's copy after the tint.
    engine::Material* shared = engine::Material::Create(gray);
    auto* statue = b1->AddComponent<engine::MeshRenderer>();
    statue->set_sharedMaterial(shared);
    SceneObjectUtils::SetMaterialGray(root, true);
    EXPECT_FLOAT_EQ(statue->sharedMaterial()->GetFloat("_Strength"), 0.314f);
    EXPECT_EQ(shared->GetFloat("_Strength"), 0.0f) << "the renderer's own copy changes, not the shared material";
    // The call also passes over materials that lack the property and doesn't add it to them.
    EXPECT_FALSE(glow->sharedMaterial()->HasProperty("_Strength"));
    SceneObjectUtils::SetMaterialGray(root, false);
    // Switching gray off writes 1.0. It doesn't return to the 0 that the material started with.
    EXPECT_FLOAT_EQ(statue->material()->GetFloat("_Strength"), 1.0f);
    EXPECT_EQ(SceneObjectUtils::SetAlpha(engine::Color(1, 0.5f, 0, 1), 0.25f), engine::Color(1, 0.5f, 0, 0.25f));
}

// A camera at the origin looking along +z with a 90° view on a square screen.
TEST_F(SceneObjectUtilsTest, BoxInCameraUnlessAllCornersAreOutsideOnePlane) {
    // The square size makes the view as wide as it is high. At a depth of 10 it then reaches 10
    // units to each side, since tan 45° is 1.
    engine::Screen::SetSize(100, 100);
    auto* camera = GameObject::Create("Cam")->AddComponent<engine::Camera>();
    camera->fieldOfView = 90.0f;
    camera->farClipPlane = 100.0f;
    using engine::Bounds;
    // With that reach of 10, a centre at x = -20 is out on the left and one at x = -10 sits right
    // on the edge. The wide box has its left corners beyond the left plane and its right ones
    // beyond the right plane, so testing corners one by one would wrongly hide a box that fills
    // the view.
    struct Case {
        const char* what;
        Bounds box;
        bool inside;
    } cases[] = {
        {"around the view centre", Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"left of the view", Bounds({-20, 0, 10}, {2, 2, 2}), false},
        {"above the view", Bounds({0, 30, 10}, {2, 2, 2}), false},
        {"behind the camera", Bounds({0, 0, -10}, {2, 2, 2}), false},
        {"beyond the far plane", Bounds({0, 0, 150}, {2, 2, 2}), false},
        {"straddling the left edge", Bounds({-10, 0, 10}, {2, 2, 2}), true},
        // Every corner is outside, but not outside the same plane.
        {"crossing the view", Bounds({0, 0, 10}, {60, 2, 2}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SceneObjectUtils::CheckBoundIsInCamera(c.box, camera), c.inside);
    }
    // Without a camera nothing counts as in view, even a box that would be.
    EXPECT_FALSE(SceneObjectUtils::CheckBoundIsInCamera(Bounds({0, 0, 10}, {1, 1, 1}), nullptr));
}

TEST_F(SceneObjectUtilsTest, NullObjectsAreIgnored) {
    // These calls have no result to compare. They pass by returning without a crash, and the casts
    // pick the overload.
    SceneObjectUtils::SetSafeActive(static_cast<GameObject*>(nullptr), false);
    SceneObjectUtils::SetSafeActive(static_cast<Transform*>(nullptr), false);
    SceneObjectUtils::SetVisible(nullptr, false);
    SceneObjectUtils::SetSafeEnable(nullptr, false);
    SceneObjectUtils::Destroy(static_cast<GameObject*>(nullptr));
    SceneObjectUtils::SetLayer(static_cast<GameObject*>(nullptr), "UI");
    SceneObjectUtils::SetMaterialBlack(nullptr, true);
    SceneObjectUtils::PauseEffectParticle(nullptr);
    SceneObjectUtils::ResetTransform(static_cast<Transform*>(nullptr));
    SceneObjectUtils::DisplayMobileKeyboard(nullptr, true);
    EXPECT_FALSE(SceneObjectUtils::IsVisible(nullptr));
    EXPECT_EQ(SceneObjectUtils::Instantiate(nullptr), nullptr);
    EXPECT_EQ(SceneObjectUtils::Root(nullptr), nullptr);

    SceneObjectUtils::SetVisible(a1->transform(), false);
    EXPECT_FALSE(SceneObjectUtils::IsVisible(a1->transform()));
    // A is switched off while A1 is switched on again. A1 isn't active in the hierarchy then, but
    // IsVisible must still report true.
    a->SetActive(false);
    SceneObjectUtils::SetVisible(a1->transform(), true);
    EXPECT_TRUE(SceneObjectUtils::IsVisible(a1->transform())) << "its own flag, not the hierarchy's";

    auto* field = b->AddComponent<engine::InputField>();
    // The call sets keyboardType and also gives the field the focus. Passing true later writes 0
    // over the -1, so the setting can be switched back on the same field.
    SceneObjectUtils::DisplayMobileKeyboard(field, false);
    EXPECT_EQ(field->keyboardType, -1);
    EXPECT_TRUE(field->isFocused());
    SceneObjectUtils::DisplayMobileKeyboard(field, true);
    EXPECT_EQ(field->keyboardType, 0);
}

} // namespace
