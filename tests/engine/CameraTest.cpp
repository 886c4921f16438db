/*
 * Checks the camera's conversions between world, viewport and screen space, and the rule that
 * picks the main camera. World points pass through the camera's transform and projection to a
 * viewport position from 0 to 1, then through the view rectangle and screen size to pixels. In
 * each result z is the distance along the view direction, which the way back needs to find the
 * point again.
 */
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

// Compares each axis on its own, so a failure shows which one is off; the tolerance absorbs float
// rounding in the projection.
void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A 200 x 100 screen; the camera stands 10 units behind the origin looking along +z.
class CameraTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The size fixes both the aspect of 2 and the pixel values expected in the tests.
        engine::Screen::SetSize(200, 100);
        GameObject* go = GameObject::Create("Cam");
        go->transform()->set_position({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }

    Camera* camera = nullptr;
};

TEST_F(CameraTest, PerspectiveProjectionOfWorldPoints) {
    // Half the view's height at distance 10 is 10 tan 30°; the aspect is 2.
    const float halfHeight = 10.0f * 0.57735027f;
    // Half the view is about 5.77 high and, at aspect 2, 11.55 wide. A point at x = 5.77 is
    // halfway from the centre to the right edge, so its viewport x is 0.5 + 0.25 = 0.75. The same
    // distance downwards reaches the bottom edge, giving y = 0.
    struct Case {
        Vector3 world;
        Vector3 viewport;
    } cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10}},
        {{halfHeight, 0, 0}, {0.75f, 0.5f, 10}},
        {{0, -halfHeight, 0}, {0.5f, 0.0f, 10}},
        {{0, 0, -15}, {0.5f, 0.5f, -5}}, // behind the camera: negative depth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world.x + c.world.y);
        ExpectVector(camera->WorldToViewportPoint(c.world), c.viewport);
    }
    // 0.75 of 200 pixels is 150, and half of 100 is 50; the depth passes through unchanged.
    ExpectVector(camera->WorldToScreenPoint({halfHeight, 0, 0}), {150, 50, 10});
}

TEST_F(CameraTest, ScreenPointsGoBackToTheSameWorldPoint) {
    camera->transform()->set_eulerAngles({20, 35, 0});
    // A turned camera and a partial rectangle together make the round trip depend on both being
    // undone.
    camera->set_rect({0.5f, 0.0f, 0.5f, 1.0f}); // right half of the screen
    for (Vector3 p : {Vector3{1, 2, 3}, Vector3{-4, 0.5f, 8}, Vector3{0, 0, 0}}) {
        const Vector3 screen = camera->WorldToScreenPoint(p);
        ExpectVector(camera->ScreenToWorldPoint(screen), p, 2e-3f);
    }
    // The viewport's left edge is the screen's middle.
    const Vector3 centre = camera->transform()->position() + camera->transform()->forward() * 5.0f;
    // The rectangle covers pixels 100 to 200, so a point straight ahead lands at x = 150.
    ExpectVector(camera->WorldToScreenPoint(centre), {150, 50, 5});
}

TEST_F(CameraTest, OrthographicProjectionIgnoresDepth) {
    camera->orthographic = true;
    camera->orthographicSize = 5; // 10 high, 20 wide
    // Half the width is 10 and half the height 5, so (5, 2.5) lies halfway to the edge on both
    // axes. Depth is 30 + 10 = 40 and does not change x or y.
    ExpectVector(camera->WorldToViewportPoint({5, 2.5f, 30}), {0.75f, 0.75f, 40});
    ExpectVector(camera->ViewportToWorldPoint({0.75f, 0.75f, 40}), {5, 2.5f, 30});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* a = GameObject::Create("A");
    a->set_tag("MainCamera");
    Camera* first = a->AddComponent<Camera>();
    GameObject* b = GameObject::Create("B");
    b->set_tag("MainCamera");
    Camera* second = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    // The fixture's camera is counted here, but it has no MainCamera tag and so is never returned
    // by main().
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    // An inactive object rules its camera out just as a disabled component does.
    b->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->set_enabled(true);
    EXPECT_EQ(Camera::main(), first);
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{camera});
}

} // namespace
