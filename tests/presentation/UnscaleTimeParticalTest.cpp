/*
 * Checks that particle systems switched by SetUnscalTimePartical advance on real time while the
 * time scale is zero, and pins some presentation constants together with the mirror component's
 * camera link and enabled switch. Both tests build small object trees on the foundation fixture,
 * whose RunFrames drives the engine by a frame count and a frame length.
 */
#include "foundation/SceneObjectUtils.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "presentation/BattleCamera.h"
#include "presentation/CameraImageMirror.h"
#include "presentation/UnscaleTimePartical.h"
#include "tests/fixtures/FoundationTest.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class UnscaleTimeParticalTest : public rpgtest::FoundationTest {};

TEST_F(UnscaleTimeParticalTest, EffectsPlayOnRealTimeWhateverTheTimeScale) {
    GameObject* fx = GameObject::Create("Fx");
    GameObject* spark = GameObject::Create("Spark");
    spark->transform()->SetParent(fx->transform(), false);
    auto* system = fx->AddComponent<ParticleSystem>();
    auto* child = spark->AddComponent<ParticleSystem>();
    rpg::SceneObjectUtils::SetUnscalTimePartical(fx);

    // A zero scale stops scaled time altogether, so progress below can only come from unscaled
    // time: 4 frames of 0.1 give 0.4.
    engine::Time::set_timeScale(0.0f);
    RunFrames(4, 0.1f);
    EXPECT_NEAR(system->time(), 0.4f, 1e-5f);
    EXPECT_NEAR(child->time(), 0.4f, 1e-5f) << "children advance with it";
    EXPECT_NEAR(system->simulatedTime(), 0.4f, 1e-5f) << "without restarting";
}

TEST_F(UnscaleTimeParticalTest, LayerNumbersAndTheMirrorSwitch) {
    EXPECT_EQ(rpg::BattleCamera::hideLayer(), engine::LayerMask::NameToLayer("Hide"));
    EXPECT_EQ(rpg::BattleCamera::defalutLayer(), 0);
    EXPECT_EQ(rpg::PostEffectHelper::renderTextureWidth, 640);

    GameObject* go = GameObject::Create("Cam");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* mirror = go->AddComponent<rpg::CameraImageMirror>();
    // Nothing passes the camera in; the mirror picks it up from its own object.
    EXPECT_EQ(mirror->c(), camera);
    mirror->set_enabled(false);
    EXPECT_FALSE(mirror->enabled());
}

} // namespace
