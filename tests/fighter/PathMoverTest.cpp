// The path movers: a target carried along a path of points (straight, offset, approached or
// placed at its start), the ends of a path, and an effect flying to its target and removing
// itself on arrival; targets and owners that go away mid-move.
#include "fighter/LogicTransform.h"
#include "fighter/MoveFromToWithTransform.h"
#include "fighter/MovePath.h"
#include "tests/fixtures/EngineTest.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace rpg {
namespace {

using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathMoverTest : public rpgtest::EngineTest {
protected:
    // A path component with the given points, both smoothing flags cleared.
    static MovePath* MakePath(std::initializer_list<Vector3> pointList) {
        engine::GameObject* go = engine::GameObject::Create("Path");
        auto* path = go->AddComponent<MovePath>();
        for (const Vector3 p : pointList) path->points.push_back(LinePointInfo{p, false, false, {}});
        return path;
    }

    // Frames of 1/30 s until the move of target ends; -1 when it runs past the limit.
    static int FramesUntilEnd(const MovePath& path, const LogicTransform* target, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            RunFrames(1);
            if (!path.IsTargetMove(target)) return frame;
        }
        return -1;
    }
};

TEST_F(PathMoverTest, MovesAlongAStraightPath) {
    struct Case {
        const char* what;
        float offset;
        bool hasStartMove;
        Vector3 from; // where the target stands at the start
        Vector3 end;  // where the move leaves it
        int minFrames, maxFrames;
    };
    const Case cases[] = {
        {"speed 5 over 10 takes 2 s", 0.0f, false, {0, 0, 0}, {0, 0, 10}, 60, 61},
        {"offset 1 runs at x = -1", 1.0f, false, {0, 0, 0}, {-1, 0, 10}, 60, 61},
        {"placed at the start without approach", 0.0f, false, {4, 0, -3}, {0, 0, 10}, 60, 61},
        {"approach of 5 first takes 1 s more", 0.0f, true, {0, 0, -5}, {0, 0, 10}, 89, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
        auto target = std::make_shared<LogicTransform>();
        target->SetPosition(c.from);
        path->StartMoveTarget(target, 5.0f, c.hasStartMove, false, {c.offset, 0, 0});
        ASSERT_EQ(path->approximateLengths.size(), 1u) << "computed when missing";
        EXPECT_NEAR(path->approximateLengths[0], 10.0f, 1e-4f);
        EXPECT_TRUE(path->IsTargetMove(target.get()));
        EXPECT_TRUE(path->HasTargetMove());
        const int frames = FramesUntilEnd(*path, target.get());
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        ExpectNear(target->Position(), c.end);
        EXPECT_FALSE(path->HasTargetMove());
        engine::Object::DestroyImmediate(path->gameObject());
    }
}

TEST_F(PathMoverTest, ATargetAtItsStartSkipsTheApproach) {
    MovePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    auto target = std::make_shared<LogicTransform>();
    target->SetPosition({0.005f, 0, -0.005f});
    target->LookForward({1, 0, 0}, Vector3::up());
    path->StartMoveTarget(target, 5.0f, true, false, {});
    // Placed exactly, not walked there: the facing stays.
    EXPECT_EQ(target->Position(), Vector3(0, 0, 0));
    ExpectNear(target->Forward(), {1, 0, 0});
    RunFrames(1);
    // On the curve from the next frame (not even in t: the ends of a segment are slower).
    ExpectNear(target->Position(), MovePath::CurvePoint(path->points, 0, 5.0f / 30.0f / 10.0f), 1e-5f);
}

TEST_F(PathMoverTest, FacesAlongTheCurveAndCrossesSegments) {
    MovePath* path = MakePath({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    auto target = std::make_shared<LogicTransform>();
    path->StartMoveTarget(target, 30.0f, false, true, {});
    ASSERT_EQ(path->approximateLengths.size(), 2u);
    RunFrames(1);
    EXPECT_GT(target->Position().x, 0.5f);
    EXPECT_LT(target->Position().x, 1.5f);
    EXPECT_EQ(target->Position().z, 0.0f);
    ExpectNear(target->Forward(), {1, 0, 0}, 1e-3f);
    RunFrames(3);
    EXPECT_GT(target->Position().z, 0.0f) << "on the second segment";
    EXPECT_NEAR(target->Position().x, 3.0f, 1e-3f);
    ExpectNear(target->Forward(), {0, 0, 1}, 1e-3f);
    EXPECT_GT(FramesUntilEnd(*path, target.get()), 0);
    ExpectNear(target->Position(), {3, 0, 4});
}

TEST_F(PathMoverTest, ShortPaths) {
    MovePath* path = MakePath({});
    auto target = std::make_shared<LogicTransform>();
    target->SetPosition({1, 2, 3});
    EXPECT_FALSE(path->GetOffsetPoints(1.0f).has_value());
    ExpectNear(path->GetEndPositionWithOffset({1, 0, 0}), {0, 0, 0});
    path->StartMoveTarget(target, 5.0f, true, false, {});
    EXPECT_FALSE(path->HasTargetMove()) << "no points: ended at once";
    ExpectNear(target->Position(), {1, 2, 3});

    // One point: the end is the point itself, and a move puts the target on it and ends.
    path->points.push_back(LinePointInfo{{4, 0, 5}, false, false, {}});
    ExpectNear(path->GetEndPositionWithOffset({1, 0, 0}), {4, 0, 5});
    ASSERT_TRUE(path->GetOffsetPoints(1.0f).has_value());
    ExpectNear(path->GetOffsetPoints(1.0f)->front().point, {4, 0, 5});
    path->StartMoveTarget(target, 5.0f, false, false, {1, 0, 0});
    EXPECT_GT(FramesUntilEnd(*path, target.get(), 3), 0);
    ExpectNear(target->Position(), {4, 0, 5});

    // Two equal points: a segment of no length is done at once.
    path->points.push_back(LinePointInfo{{4, 0, 5}, false, false, {}});
    path->StartMoveTarget(target, 5.0f, false, true, {});
    EXPECT_EQ(FramesUntilEnd(*path, target.get(), 3), 1);
    EXPECT_FALSE(std::isnan(target->Position().x));
    ExpectNear(target->Position(), {4, 0, 5});
}

// Lengths edited away under a running move (the move keeps its own copy of the points) leave its
// segment out of range: the move ends where it stands instead of reading past the list.
TEST_F(PathMoverTest, APathEditedShortMidMoveEndsTheMove) {
    struct Case {
        const char* what;
        std::function<void(MovePath&)> edit;
    };
    const Case cases[] = {
        {"lengths dropped", [](MovePath& p) { p.approximateLengths.clear(); }},
        {"the current segment's length dropped", [](MovePath& p) { p.approximateLengths.resize(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovePath* path = MakePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
        auto target = std::make_shared<LogicTransform>();
        path->StartMoveTarget(target, 5.0f, false, false, {});
        RunFrames(40); // 6.7 units along: on the second segment
        ASSERT_TRUE(path->IsTargetMove(target.get()));
        c.edit(*path);
        const Vector3 at = target->Position();
        EXPECT_EQ(FramesUntilEnd(*path, target.get(), 3), 1);
        ExpectNear(target->Position(), at);
        engine::Object::DestroyImmediate(path->gameObject());
    }
}

TEST_F(PathMoverTest, EndAndOffsetPointsOfAPath) {
    MovePath* path = MakePath({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    ExpectNear(path->GetEndPositionWithOffset({1, 0, 0}), {-1, 0, 10});
    const auto moved = path->GetOffsetPoints(1.0f);
    ASSERT_TRUE(moved.has_value());
    ASSERT_EQ(moved->size(), 3u);
    for (const LinePointInfo& p : *moved) EXPECT_NEAR(p.point.x, -1.0f, 1e-6f);
}

TEST_F(PathMoverTest, RestartStopAndTargetsThatGoAway) {
    MovePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    auto first = std::make_shared<LogicTransform>();
    auto second = std::make_shared<LogicTransform>();
    path->StartMoveTarget(first, 5.0f, false, false, {});
    path->StartMoveTarget(second, 5.0f, false, false, {});
    RunFrames(10);
    path->StartMoveTarget(first, 5.0f, false, false, {}); // replaces: back at the start
    EXPECT_EQ(first->Position(), Vector3(0, 0, 0));
    path->StopMoveTarget(second.get());
    EXPECT_FALSE(path->IsTargetMove(second.get()));
    const Vector3 stoppedAt = second->Position();
    RunFrames(2);
    EXPECT_EQ(second->Position(), stoppedAt);

    // The owner drops its target mid-move: the move ends on its next frame.
    first.reset();
    RunFrames(1);
    EXPECT_FALSE(path->HasTargetMove());

    // The path's own object goes away mid-move.
    path->StartMoveTarget(second, 5.0f, false, false, {});
    RunFrames(3);
    const Vector3 expected = MovePath::CurvePoint(path->points, 0, 3 * 5.0f / 30.0f / 10.0f);
    engine::Object::DestroyImmediate(path->gameObject());
    RunFrames(3);
    ExpectNear(second->Position(), expected, 1e-5f); // no step once it is gone
}

// A target whose placement calls out, as a fighter's view hook would.
class CallingTarget : public LogicTransform {
public:
    std::function<void()> onPlaced;
    void SetPosition(Vector3 position) override {
        LogicTransform::SetPosition(position);
        if (onPlaced) onPlaced();
    }
};

TEST_F(PathMoverTest, APlacementThatDestroysOrStopsSurvives) {
    struct Case {
        const char* what;
        int atCall;
        bool destroyPath; // else the move is stopped, and the target dropped by its owner
    };
    for (const Case c : {Case{"path destroyed at the start", 1, true}, Case{"path destroyed on the way", 5, true},
                         Case{"stopped on the way", 5, false}, Case{"stopped at the start", 1, false}}) {
        SCOPED_TRACE(c.what);
        MovePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
        const engine::Ref<MovePath> handle(path);
        auto target = std::make_shared<CallingTarget>();
        std::weak_ptr<CallingTarget> weak = target;
        int calls = 0;
        target->onPlaced = [&] {
            if (++calls != c.atCall) return;
            if (c.destroyPath) {
                engine::Object::DestroyImmediate(path->gameObject());
            } else {
                path->StopMoveTarget(weak.lock().get());
                target.reset(); // the routine still holds it through this frame
            }
        };
        path->StartMoveTarget(target, 5.0f, true, true, {});
        RunFrames(6);
        EXPECT_EQ(calls, c.atCall) << "no placement after it";
        if (handle) {
            EXPECT_FALSE(handle->HasTargetMove());
            engine::Object::DestroyImmediate(handle->gameObject());
        }
    }
}

TEST_F(PathMoverTest, FlyingEffect) {
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    engine::GameObject* victim = engine::GameObject::Create("Victim");
    victim->transform()->set_position({0, 0, 1});
    owner->transform()->set_position({0, 0, 0});

    struct Case {
        const char* what;
        bool autoDestroy;
    };
    for (const Case c : {Case{"removed on arrival", true}, Case{"kept", false}}) {
        SCOPED_TRACE(c.what);
        engine::GameObject* effect = engine::GameObject::Create("Effect");
        effect->SetActive(false);
        auto* mover = effect->AddComponent<MoveFromToWithTransform>();
        mover->from = owner->transform();
        mover->to = victim->transform();
        mover->lookAt = true;
        mover->offset = {0, 0.5f, 0};
        mover->autoDestroy = c.autoDestroy;
        effect->SetActive(true);
        ExpectNear(effect->transform()->position(), {0, 0.5f, 0}); // at the owner's offset point
        const engine::Ref<engine::GameObject> handle(effect);
        // 1 unit at 4 per second: 7.5 frames.
        RunFrames(7);
        ASSERT_TRUE(handle) << "still on its way";
        ExpectNear(effect->transform()->position(), {0, 0.5f, 7 * 4.0f / 30.0f});
        RunFrames(1);
        EXPECT_EQ(static_cast<bool>(handle), !c.autoDestroy);
        if (handle) {
            ExpectNear(effect->transform()->position(), {0, 0.5f, 1});
            engine::Object::DestroyImmediate(effect);
        }
    }

    // The target goes away mid-flight: the effect stays where it is.
    engine::GameObject* effect = engine::GameObject::Create("Effect");
    auto* mover = effect->AddComponent<MoveFromToWithTransform>();
    mover->to = victim->transform();
    RunFrames(2);
    engine::Object::DestroyImmediate(victim);
    const Vector3 at = effect->transform()->position();
    RunFrames(3);
    EXPECT_EQ(effect->transform()->position(), at);
}

} // namespace
} // namespace rpg
