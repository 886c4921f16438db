/*
 * Checks transform arithmetic and hierarchy operations against poses worked out by hand. The
 * fixture builds a turned, unevenly scaled parent with a child at its origin, and the tests write
 * local or world values on one side and read the other back. The uneven scale and the quarter turn
 * make a wrong order of scale, rotation and translation show up as a wrong axis or length. The
 * expected numbers depend on that parent pose, so a change to the fixture changes nearly all of
 * them.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Space;
using engine::Transform;
using engine::Vector3;

constexpr float kTolerance = 1e-4f;

void ExpectVector(Vector3 actual, Vector3 expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Euler angles read back in [0, 360); compare them on the circle.
void ExpectAngles(Vector3 actual, Vector3 expected, const char* what) {
    SCOPED_TRACE(what);
    // The remainder lies in [-180, 180], so 270 against -90 differs by 360 and wraps to 0. Each
    // axis is compared separately, so another Euler triple for the same rotation would still fail.
    const auto wrap = [](float a) { return std::remainder(a, 360.0f); };
    EXPECT_NEAR(wrap(actual.x - expected.x), 0.0f, 1e-2f);
    EXPECT_NEAR(wrap(actual.y - expected.y), 0.0f, 1e-2f);
    EXPECT_NEAR(wrap(actual.z - expected.z), 0.0f, 1e-2f);
}

// The parent of every case: moved to (1, 2, 3), turned 90 degrees about Y (so local +X points
// to world -Z and local +Z to world +X), and scaled by (2, 1, 1).
class TransformTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        parent = GameObject::Create("Parent")->transform();
        parent->set_position({1, 2, 3});
        parent->set_eulerAngles({0, 90, 0});
        parent->set_localScale({2, 1, 1});
        child = GameObject::Create("Child")->transform();
        // Passing false keeps the child's local values, so it starts exactly on the parent.
        // Keeping the world pose instead would leave it at local (1.5, -2, -1).
        child->SetParent(parent, false);
    }

    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformTest, ChildPoseUnderARotatedScaledParent) {
    child->set_localPosition({1, 0, 0});
    ExpectVector(child->position(), {1, 2, 1}, "local x scaled by 2, turned to -z");
    ExpectAngles(child->eulerAngles(), {0, 90, 0}, "inherits the turn");
    ExpectVector(child->lossyScale(), {2, 1, 1}, "along its own axes");

    child->set_localEulerAngles({0, 0, 90});
    ExpectAngles(child->eulerAngles(), {0, 90, 90}, "local roll after the parent's yaw");
    ExpectVector(child->forward(), {1, 0, 0}, "roll keeps forward");
    ExpectVector(child->up(), {0, 0, 1}, "up rolled to local -x, world +z");

    // The offset from the parent is (0, 0, 2). Undoing the yaw turns it to local (-2, 0, 0), and
    // dividing by the x scale of 2 gives -1.
    child->set_position({1, 2, 5});
    ExpectVector(child->localPosition(), {-1, 0, 0}, "world +2z is local -1x under the scale");
    // An unturned world rotation needs a local yaw of -90, which reads back as 270.
    child->set_rotation(Quaternion::identity());
    ExpectAngles(child->localEulerAngles(), {0, 270, 0}, "undoes the parent's yaw");
}

TEST_F(TransformTest, PointsDirectionsAndVectors) {
    struct Case {
        const char* what;
        Vector3 local;
        Vector3 point;     // TransformPoint
        Vector3 direction; // TransformDirection: rotation only
        Vector3 vector;    // TransformVector: rotation and scale
    };
    // The parent maps a local point by scaling, then turning, then adding (1, 2, 3). For "right",
    // (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (1, 2, 1). The vector stops before the
    // addition, and the direction also skips the scale.
    const Case cases[] = {
        {"forward", {0, 0, 1}, {2, 2, 3}, {1, 0, 0}, {1, 0, 0}},
        {"right", {1, 0, 0}, {1, 2, 1}, {0, 0, -1}, {0, 0, -2}},
        {"up and back", {0, 1, -1}, {0, 3, 3}, {-1, 1, 0}, {-1, 1, 0}},
    };
    // Each row is used both ways: the forward call must give the expected column, and the inverse
    // call must lead from that column back to the local value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectVector(parent->TransformPoint(c.local), c.point, "TransformPoint");
        ExpectVector(parent->InverseTransformPoint(c.point), c.local, "InverseTransformPoint");
        ExpectVector(parent->TransformDirection(c.local), c.direction, "TransformDirection");
        ExpectVector(parent->InverseTransformDirection(c.direction), c.local, "InverseTransformDirection");
        ExpectVector(parent->TransformVector(c.local), c.vector, "TransformVector");
        ExpectVector(parent->InverseTransformVector(c.vector), c.local, "InverseTransformVector");
    }
}

TEST_F(TransformTest, ReparentKeepsTheWorldPoseUnlessAskedNotTo) {
    child->set_localPosition({1, 0, 0});
    child->set_localEulerAngles({0, 90, 0});
    const Vector3 worldPosition = child->position();
    ExpectVector(worldPosition, {1, 2, 1}, "start");
    ExpectAngles(child->eulerAngles(), {0, 180, 0}, "start");

    // With true the world pose is kept, so the local values are rewritten to hold what the old
    // parent contributed.
    child->SetParent(nullptr, true);
    ExpectVector(child->localPosition(), {1, 2, 1}, "root: local is world");
    ExpectAngles(child->localEulerAngles(), {0, 180, 0}, "root rotation");
    // The child's own yaw of 90 lays its z axis along the parent's x axis, so the factor 2 ends up
    // in z.
    ExpectVector(child->localScale(), {1, 1, 2}, "the parent's x scale lay along the child's z");

    Transform* other = GameObject::Create("Other")->transform();
    other->set_position({-5, 0, 0});
    other->set_localScale({0.5f, 0.5f, 0.5f});
    // set_parent behaves like SetParent with true. The offset (1, 2, 1) - (-5, 0, 0) is (6, 2, 1),
    // and dividing by 0.5 gives the local (12, 4, 2).
    child->set_parent(other);
    ExpectVector(child->position(), {1, 2, 1}, "kept under the new parent");
    ExpectVector(child->localPosition(), {12, 4, 2}, "offset from the new parent, halved scale undone");
    ExpectAngles(child->eulerAngles(), {0, 180, 0}, "rotation kept");
    ExpectVector(child->localScale(), {2, 2, 4}, "doubled against the halving parent");
    ExpectVector(child->lossyScale(), {1, 1, 2}, "scale kept");

    child->SetParent(parent, false);
    ExpectVector(child->localPosition(), {12, 4, 2}, "local values kept instead");
    ExpectVector(child->position(), parent->TransformPoint({12, 4, 2}), "so the world pose moves");
}

TEST_F(TransformTest, MovingAParentMovesTheCachedWorldPoseOfDescendants) {
    Transform* grandchild = GameObject::Create("Grandchild")->transform();
    grandchild->SetParent(child, false);
    grandchild->set_localPosition({0, 0, 1});
    // This read must come before the parent moves: a world pose stored here and not refreshed
    // would show up as the old value in the next check.
    ExpectVector(grandchild->position(), {2, 2, 3}, "before");
    parent->set_position({0, 0, 0});
    ExpectVector(grandchild->position(), {1, 0, 0}, "after the parent moved");
    // Turning back by 90 degrees leaves the parent unrotated at the origin, so local +z is world
    // +z again. The grandchild is two levels down, so the change has to pass through the child.
    parent->Rotate({0, -90, 0}, Space::World);
    ExpectVector(grandchild->position(), {0, 0, 1}, "after the parent turned back");
}

TEST_F(TransformTest, LookAtTranslateAndRotate) {
    Transform* t = GameObject::Create("Eye")->transform();
    t->LookAt(Vector3{1, 0, 1});
    ExpectAngles(t->eulerAngles(), {0, 45, 0}, "half-right");
    // The target lies one unit down and one unit ahead, hence a pitch of 45 degrees.
    t->LookAt(Vector3{0, -1, 0} + Vector3{0, 0, 1});
    ExpectAngles(t->eulerAngles(), {45, 0, 0}, "pitching down is a positive x angle");
    t->LookAt(t->position()); // no direction: unchanged
    ExpectAngles(t->eulerAngles(), {45, 0, 0}, "unchanged");

    t->set_rotation(Quaternion::Euler(0, 90, 0));
    t->Translate({0, 0, 2});
    ExpectVector(t->position(), {2, 0, 0}, "self space: along its forward");
    t->Translate({0, 0, 2}, Space::World);
    ExpectVector(t->position(), {2, 0, 2}, "world space");
    // A quarter turn about Y takes x to -z and z to x, so (2, 0, 2) becomes (2, 0, -2). The
    // object's own yaw grows from 90 to 180.
    t->RotateAround({0, 0, 0}, Vector3::up(), 90);
    ExpectVector(t->position(), {2, 0, -2}, "orbited a quarter turn");
    ExpectAngles(t->eulerAngles(), {0, 180, 0}, "and turned with it");
}

TEST_F(TransformTest, HierarchyLookupsAndSiblingOrder) {
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    a->SetParent(child, false);
    b->SetParent(child, false);
    Transform* leaf = GameObject::Create("Leaf")->transform();
    leaf->SetParent(b, false);

    EXPECT_EQ(parent->Find("Child/B/Leaf"), leaf);
    EXPECT_EQ(parent->Find("Child/Missing"), nullptr);
    EXPECT_EQ(parent->Find("Leaf"), nullptr); // only direct children by plain name
    EXPECT_EQ(leaf->root(), parent);
    EXPECT_TRUE(leaf->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(leaf));
    EXPECT_EQ(GameObject::Find("Parent/Child/B/Leaf"), leaf->gameObject());

    // Moving b to the front pushes a from index 0 to 1. With two children, index 2 is past the end
    // and yields null.
    b->SetAsFirstSibling();
    EXPECT_EQ(child->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    EXPECT_EQ(child->GetChild(2), nullptr);
    // Only the direct children are released: b becomes a root but keeps its own child.
    child->DetachChildren();
    EXPECT_EQ(child->childCount(), 0);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(leaf->parent(), b);
}

} // namespace
