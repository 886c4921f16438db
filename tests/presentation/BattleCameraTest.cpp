/*
 * Checks the battle camera singleton against a rig object with a real engine camera below it:
 * binding and clearing, jumping to a given pose, and shaking. The fixture builds the rig but
 * leaves binding to each test, so the same calls can be checked bound and unbound. The singleton's
 * fields show which targets were stored, while the rig's transform and the engine camera show what
 * was really applied.
 */
#include "presentation/BattleCamera.h"

#include "presentation/BattleCamConfig.h"
#include "presentation/Shake.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "tests/fixtures/FoundationTest.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using rpg::BattleCamera;
using rpg::CameraMode;
using rpg::CameraMoveMode;

// A rig "camera_target" with its tuning values and a real camera below it, seen from (0, 5, -10).
class BattleCameraTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        rig = GameObject::Create("camera_target");
        config = rig->AddComponent<rpg::BattleCamConfig>();
        // The bound tests recognise the boss view by this value.
        config->bossCameraFov = 50.0f;
        GameObject* cam = rpgtest::CreateChild(rig, "Main Camera");
        cam->transform()->set_localPosition(Vector3{0.0f, 5.0f, -10.0f});
        camera = cam->AddComponent<engine::Camera>();
        // The mask and the far plane are starting values the tests look for later: binding must
        // report 0x55, and 300 must survive a call that gives no far plane.
        camera->cullingMask = 0x55;
        camera->farClipPlane = 300.0f;
    }

    void Bind() { BattleCamera::Instance().BindCameraRig(rig, camera); }

    GameObject* rig = nullptr;
    rpg::BattleCamConfig* config = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(BattleCameraTest, BindingTakesTheRigAndGivesTheRealCameraAShake) {
    BattleCamera& bc = BattleCamera::Instance();
    // Read before binding, so the same check after Bind can show that binding left the mode alone.
    EXPECT_EQ(bc.CurrentCameraMode(), CameraMode::Camera_BattleAuto);
    EXPECT_FALSE(bc.enableUpdateTo);
    Bind();
    ASSERT_TRUE(bc.Initialized());
    EXPECT_EQ(bc.CamCfg(), config);
    EXPECT_EQ(bc.RealCamera(), camera);
    EXPECT_EQ(bc.CullingMask(), 0x55);
    EXPECT_EQ(camera->gameObject()->tag(), "MainCamera") << "tagged when the engine had no main camera";
    ASSERT_NE(bc.ShakeCom(), nullptr);
    EXPECT_EQ(bc.ShakeCom()->gameObject(), camera->gameObject());
    EXPECT_EQ(bc.CurrentCameraMode(), CameraMode::Camera_BattleAuto) << "binding changes no mode";

    bc.Clear();
    EXPECT_FALSE(bc.Initialized());
    EXPECT_EQ(camera->cullingMask, 0) << "drawing off";
    EXPECT_EQ(bc.CurrentCameraMode(), CameraMode::Camera_None);
    EXPECT_EQ(bc.RealCamera(), nullptr);
    // Clear leaves the shake component on the camera's object, so binding again has to find that
    // one instead of adding a second.
    Bind();
    EXPECT_EQ(camera->gameObject()->GetComponents<rpg::Shake>().size(), 1u) << "a second binding reuses the shake";
}

TEST_F(BattleCameraTest, SetCameraPosAndRotJumpsWhenBound) {
    struct Case {
        const char* name;
        float fov;
        float far;
        float expectFov;
        float expectFar;
    };
    // A field of view below 1 selects the configured boss view of 50, and a far plane of 0 or less
    // leaves the camera's own. So 0.99 and -1 end as 50 and 300, while 40 and 80 are taken as
    // given.
    const std::vector<Case> cases = {
        {"own view", 40.0f, 80.0f, 40.0f, 80.0f},
        {"boss view, far kept", 0.0f, 0.0f, 50.0f, 300.0f},
        {"below one is the boss view", 0.99f, -1.0f, 50.0f, 300.0f},
    };
    Bind();
    BattleCamera& bc = BattleCamera::Instance();
    const Vector3 pos{3.0f, 8.0f, -12.0f};
    const Vector3 rot{30.0f, 45.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are put back for each case: the first case sets the far plane to 80, which the
        // later ones would otherwise keep, and a rig already at pos would not prove that it was
        // moved.
        camera->farClipPlane = 300.0f;
        rig->transform()->set_position(Vector3::zero());
        // Adding the field of view to the y angle gives each case its own angles (85, 45 and
        // 45.99), because angles equal to the last ones are not applied again.
        bc.SetCameraPosAndRot(pos, rot + Vector3{0.0f, c.fov, 0.0f}, c.fov, c.far);
        const Vector3 angles = rot + Vector3{0.0f, c.fov, 0.0f};
        EXPECT_EQ(bc.toPosition, pos);
        EXPECT_EQ(bc.toElerAngle, angles);
        EXPECT_EQ(bc.currentPosition, pos);
        EXPECT_EQ(bc.currentElerAngle, angles);
        EXPECT_EQ(bc.toFov, c.expectFov);
        EXPECT_EQ(bc.currentFov, c.expectFov);
        EXPECT_EQ(bc.CurrentCameraMode(), CameraMode::Camera_Fixed_Target);
        EXPECT_FALSE(bc.enableUpdateTo);
        EXPECT_FALSE(bc.enableUpdateCurrent);
        EXPECT_EQ(bc.moveMode, CameraMoveMode::Camera_Follow_FixedTarget);
        EXPECT_EQ(rig->transform()->position(), pos) << "the rig is moved";
        // Compared as an angle between rotations with a tolerance, since the conversion to a
        // quaternion and back through the transform may round.
        EXPECT_LT(Quaternion::Angle(rig->transform()->rotation(), Quaternion::Euler(angles)), 0.01f);
        EXPECT_EQ(bc.CamEulerAngle(), angles);
        EXPECT_EQ(camera->fieldOfView, c.expectFov);
        EXPECT_EQ(camera->farClipPlane, c.expectFar);
    }

    // The same angles again are not re-applied: a rotation set in between stays.
    rig->transform()->set_eulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    // Repeats the angles of the last case (30, 45.99, 0), which the singleton still holds.
    bc.SetCameraPosAndRot(pos, rot + Vector3{0.0f, 0.99f, 0.0f}, 0.99f, 0.0f);
    EXPECT_LT(Quaternion::Angle(rig->transform()->rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
}

TEST_F(BattleCameraTest, SetCameraPosAndRotUnboundKeepsTargetsAndMode) {
    BattleCamera& bc = BattleCamera::Instance();
    bc.SetCameraPosAndRot(Vector3{1.0f, 2.0f, 3.0f}, Vector3{10.0f, 20.0f, 0.0f}, 0.0f, 50.0f);
    EXPECT_EQ(bc.toPosition, (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(bc.toElerAngle, (Vector3{10.0f, 20.0f, 0.0f}));
    EXPECT_EQ(bc.toFov, rpg::BattleCamConfig::kDefaultFov) << "no rig: the default boss view";
    EXPECT_EQ(bc.CurrentCameraMode(), CameraMode::Camera_Fixed_Target);
    // Unbound, the getter reports zero and not the stored target (1, 2, 3).
    EXPECT_EQ(bc.CamPosition(), Vector3::zero());
    EXPECT_EQ(bc.CamFov(), 60.0f);
    EXPECT_EQ(rig->transform()->position(), Vector3::zero()) << "nothing moves unbound";
    EXPECT_EQ(camera->farClipPlane, 300.0f);
    // Binding is what adds the shake component, so without it this call must pass without creating
    // one.
    bc.Shake(1.0f, 1.0f, 1.0f, 0.2f, 3);
    EXPECT_EQ(camera->GetComponent<rpg::Shake>(), nullptr) << "no shake unbound";
}

// The real camera shakes along its local axes from its pose at the call and comes back to it.
TEST_F(BattleCameraTest, ShakeMovesTheRealCameraAndRestoresIt) {
    struct Case {
        const char* name;
        float time;
        int cycle;
        float cycleTime;
        int framesToDisable; // frames of 1/16 s until the shake has disabled itself
    };
    // In the first case 2 cycles of 0.25 s last 0.5 s, which is 8 frames of 0.0625 s, and the
    // shake is expected to be off one frame later, at 9. In the second, 2 cycles of 0.1 s are
    // passed by the 4th frame (0.25 s), giving 5.
    const std::vector<Case> cases = {
        {"given time", 0.25f, 2, 0.25f, 9},
        {"time 0 takes 0.1", 0.0f, 2, 0.1f, 5},
        {"cycle 0 stops at once", 0.25f, 0, 0.25f, 1},
        {"negative time ends in a frame", -0.25f, 3, -0.25f, 2},
    };
    Bind();
    BattleCamera& bc = BattleCamera::Instance();
    rpg::Shake* shake = bc.ShakeCom();
    ASSERT_NE(shake, nullptr);
    engine::Transform* camT = camera->transform();
    // Taken before any shake has run, so every case is measured against the same undisturbed pose.
    const Vector3 home = camT->localPosition();
    const Quaternion homeRot = camT->localRotation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off first, so the check after the call proves that Shake itself enables the
        // component.
        shake->set_enabled(false);
        bc.Shake(0.1f, 0.2f, 0.3f, c.time, c.cycle);
        EXPECT_TRUE(shake->enabled());
        EXPECT_EQ(shake->positionShake, (Vector3{0.1f, 0.2f, 0.3f}));
        EXPECT_EQ(shake->angleShake, Vector3::zero());
        EXPECT_EQ(shake->cycleTime, c.cycleTime);
        EXPECT_EQ(shake->cycleCount, c.cycle);
        EXPECT_TRUE(shake->autoDisable);
        EXPECT_TRUE(shake->bothDir);
        EXPECT_FALSE(shake->unscaleTime);
        bool moved = false;
        int frames = 0;
        // The bound of 100 ends the loop for a shake that never disables itself; the frame count
        // below then fails the test.
        while (shake->enabled() && frames < 100) {
            RunFrames(1, 0.0625f);
            ++frames;
            moved = moved || camT->localPosition() != home;
            EXPECT_EQ(camT->localRotation(), homeRot) << "the camera never turns";
        }
        EXPECT_EQ(frames, c.framesToDisable);
        // Only the first two cases have both a positive cycle count and a positive cycle time, so
        // only they may displace the camera.
        EXPECT_EQ(moved, c.cycle > 0 && c.cycleTime > 0.0f);
        EXPECT_EQ(camT->localPosition(), home);
    }

    // A shake called again while one runs starts over from the pose the run began at.
    bc.Shake(1.0f, 0.0f, 0.0f, 0.2f, 4);
    RunFrames(2);
    ASSERT_NE(camT->localPosition(), home);
    // The second shake has only a y amplitude. Had it started from the displaced pose, x would
    // stay off home; instead the position is back at once, before the next frame, and afterwards
    // only y differs.
    bc.Shake(0.0f, 1.0f, 0.0f, 0.2f, 4);
    EXPECT_EQ(camT->localPosition(), home);
    RunFrames(2);
    EXPECT_EQ(camT->localPosition().x, home.x);
    EXPECT_GT(camT->localPosition().y, home.y);
}

} // namespace
