// Ambient scene events: path walking on the simulated clock, showing by time, and their
// placement at event points by chance.
#include "resources/SceneEvent.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::GameObject;
using engine::Vector3;

// Builds events, points and paths in code, so each test controls every distance and time itself.
// The helpers return raw pointers to engine objects and the tests free none of them.
class SceneEventTest : public rpgtest::EngineTest {
protected:
    // An event whose target is a child figure with an animator.
    static SceneEvent* MakeEvent(int id, SceneEventType type) {
        GameObject* go = GameObject::Create("Event" + std::to_string(id));
        // The target is an object of its own, which lets a test tell the figure's position and
        // activity from the state and parent of the event that moves it.
        GameObject* figure = GameObject::Create("Figure");
        figure->transform()->SetParent(go->transform(), false);
        figure->AddComponent<engine::Animator>();
        SceneEvent* event = go->AddComponent<SceneEvent>();
        event->EventId = id;
        event->EventType = type;
        event->EventTarget = figure->transform();
        return event;
    }

    static engine::Transform* Point(Vector3 at) {
        GameObject* go = GameObject::Create("Point");
        go->transform()->set_position(at);
        return go->transform();
    }

    // Paths P0..P(n-1): from (10k, 0, 0) to (10k, 0, 5).
    static std::vector<SceneEventMovePath> Paths(int n, float speed = 10.0f, float pause = 0.5f) {
        // With n = 3 the paths start at x = 0, 10 and 20 and each runs 5 units along z. The
        // spacing of 10 is what Walk divides by to get the index back, so the two must change
        // together.
        std::vector<SceneEventMovePath> paths;
        for (int k = 0; k < n; ++k) {
            const float x = 10.0f * static_cast<float>(k);
            paths.push_back({Point({x, 0, 0}), Point({x, 0, 5}), speed, pause});
        }
        return paths;
    }

    // "P<k>>" for a path walked forwards from its start, "P<k><" backwards from its end.
    static std::string Walk(const SceneEvent& e) {
        const int k = static_cast<int>(e.curMovePath.startPoint->position().x / 10.0f);
        // Choosing a path must also put the target at the end it starts from: the start point when
        // walking forwards, the end point when walking back. Call this right after MoveNextPath,
        // because a frame in between would move the target.
        const Vector3 placed = e.start2End ? e.curMovePath.startPoint->position() : e.curMovePath.endPoint->position();
        EXPECT_EQ(e.EventTarget->position(), placed);
        return "P" + std::to_string(k) + (e.start2End ? ">" : "<");
    }
};

// Ping-pong repeats the path at each turn: P2 forwards is followed by P2 backwards, and P0
// backwards by P0 forwards. Circle goes from P2 straight to P0. The lists are long enough to pass
// each turn.
TEST_F(SceneEventTest, PathsRepeatByTheirMoveType) {
    struct Case {
        SceneMoveType type;
        std::vector<std::string> walks;
    };
    const Case cases[] = {
        {SceneMoveType::PingPong, {"P0>", "P1>", "P2>", "P2<", "P1<", "P0<", "P0>", "P1>"}},
        {SceneMoveType::Circle, {"P0>", "P1>", "P2>", "P0>", "P1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SceneEvent* e = MakeEvent(1, SceneEventType::Movable);
        e->MoveType = c.type;
        e->MovePaths = Paths(3);
        std::vector<std::string> walks;
        for (std::size_t i = 0; i < c.walks.size(); ++i) {
            // Called directly without running frames, so the order of paths is checked apart from
            // walking speed and rests.
            e->MoveNextPath();
            walks.push_back(Walk(*e));
        }
        EXPECT_EQ(walks, c.walks);
    }
}

TEST_F(SceneEventTest, WalksRestsAndTurnsBackOnTheClock) {
    constexpr float dt = 0.125f; // one unit per frame at speed 8
    SceneEvent* e = MakeEvent(1, SceneEventType::Movable);
    e->MovePaths = Paths(1, 8.0f, 0.5f);
    // Two frames pass while the event is hidden. They must not count as walking: after Show, the
    // first frame still begins at the start of the path.
    e->Hide();
    RunFrames(2, dt);
    e->Show();
    RunFrames(1, dt); // the first path begins at its start
    EXPECT_EQ(e->EventTarget->position(), Vector3(0, 0, 0));
    // One unit per frame puts the target at z = 3 after three frames, and two more bring it to the
    // end at z = 5.
    RunFrames(3, dt);
    EXPECT_EQ(e->EventTarget->position(), Vector3(0, 0, 3));
    RunFrames(2, dt); // lands exactly on the end and rests
    EXPECT_EQ(e->EventTarget->position(), Vector3(0, 0, 5));
    EXPECT_TRUE(e->pause);
    // The rest of 0.5 seconds lasts four frames of 0.125. After three of them 0.375 seconds have
    // passed and it still rests; the fourth ends the rest and turns the walk round.
    RunFrames(3, dt);
    EXPECT_TRUE(e->pause) << "rests for its pause time";
    RunFrames(1, dt);
    EXPECT_FALSE(e->pause);
    EXPECT_FALSE(e->start2End) << "ping-pong walks the path back";
    RunFrames(2, dt);
    EXPECT_EQ(e->EventTarget->position(), Vector3(0, 0, 3));
    EXPECT_TRUE(e->isActiveAndEnabled()) << "a movable event is never hidden by time";
    // One entry per change of state, not per frame: running, resting, then running again on the
    // way back.
    const auto* animator = e->EventTarget->gameObject()->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"f_run", "f_idle", "f_run"}));
}

TEST_F(SceneEventTest, ShownEventsHideAfterTheirTimeUnlessMovable) {
    struct Case {
        const char* what;
        SceneEventType type;
        bool hidden;
    };
    const Case cases[] = {
        {"unmovable", SceneEventType::Unmovable, true},
        {"movable without paths", SceneEventType::Movable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneEvent* e = MakeEvent(1, c.type);
        // One second is eight frames of 0.125. The first check comes after five frames (0.625 s),
        // the second after fifteen (1.875 s), so neither sits on the edge.
        e->showTime = 1.0f;
        e->EventTarget->set_position({1, 2, 3});
        e->Show();
        RunFrames(5, 0.125f);
        EXPECT_TRUE(e->EventTarget->gameObject()->activeSelf());
        RunFrames(10, 0.125f);
        EXPECT_EQ(!e->EventTarget->gameObject()->activeSelf(), c.hidden);
        EXPECT_EQ(!e->enabled(), c.hidden);
        // Holds for both cases: neither the hiding nor a movable event without paths may shift the
        // target.
        EXPECT_EQ(e->EventTarget->position(), Vector3(1, 2, 3));
    }
}

// Adds the object that places events at points. Its tests look at where an event hangs and whether
// it is shown as two separate questions.
class SceneEventCfgTest : public SceneEventTest {
protected:
    SceneEventCfg* MakeCfg(std::vector<SceneEventPoint> points, std::vector<SceneEvent*> events) {
        SceneEventCfg* cfg = GameObject::Create("Cfg")->AddComponent<SceneEventCfg>();
        cfg->sceneEventPoints = std::move(points);
        for (SceneEvent* e : events) cfg->sceneEvents.emplace_back(e);
        return cfg;
    }

    // Needs both halves, since hiding an event disables the component and deactivates its target.
    static bool Shown(const SceneEvent* e) { return e->enabled() && e->EventTarget->gameObject()->activeSelf(); }
};

TEST_F(SceneEventCfgTest, FixedEventsShowByTheirPointsRate) {
    for (const int rate : {100, 1, 50}) {
        for (int seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("rate " + std::to_string(rate) + ", seed " + std::to_string(seed));
            SceneEvent* e = MakeEvent(4, SceneEventType::Unmovable);
            engine::Transform* at = Point({1, 0, 1});
            SceneEventCfg* cfg = MakeCfg({{at, SceneEventPointType::Fixed, 4, rate}}, {e});
            // Allows no free-point placement, so the fixed point alone decides the outcome.
            cfg->AvaliablePointNum = 0;
            engine::Random::InitState(seed);
            // Predicts the chance: the seed is set, one number is drawn, and the same seed is set
            // again so SetSceneEvent draws that number too. It works as long as the point's draw
            // is the first one made there.
            const int draw = engine::Random::Range(1, 100);
            engine::Random::InitState(seed);
            cfg->SetSceneEvent();
            // The comparison is strict: a draw of 1 fails against rate 1, so that event stays
            // hidden, while rate 100 needs each draw to stay below 100 in order to show always.
            EXPECT_EQ(Shown(e), draw < rate);
            if (rate == 100) {
                EXPECT_TRUE(Shown(e));
            }
            if (rate == 1) {
                EXPECT_FALSE(Shown(e));
            }
            // Checked whatever the draw was: the rate decides whether the event is seen, not
            // whether it is placed. A hidden event still hangs at its point and counts as
            // arranged.
            EXPECT_EQ(e->transform()->parent(), at);
            EXPECT_EQ(e->transform()->localPosition(), Vector3::zero());
            EXPECT_EQ(e->EventPointPos(), 0);
            EXPECT_TRUE(e->IsArrange());
        }
    }
}

TEST_F(SceneEventCfgTest, PlacementOverFixedAndFreePoints) {
    // Two fixed points naming one event: it ends at the later one, and both count as used.
    SceneEvent* twice = MakeEvent(7, SceneEventType::Unmovable);
    engine::Transform* first = Point({0, 0, 0});
    engine::Transform* second = Point({5, 0, 0});
    SceneEventCfg* cfg =
        MakeCfg({{first, SceneEventPointType::Fixed, 7, 100}, {second, SceneEventPointType::Fixed, 7, 100}}, {twice});
    cfg->SetSceneEvent();
    EXPECT_EQ(twice->transform()->parent(), second);
    EXPECT_EQ(twice->EventPointPos(), 1);
    EXPECT_EQ(cfg->mArrangedPoints, (std::set<int>{0, 1}));
    EXPECT_FALSE(cfg->ExistIdlePoint());

    struct Case {
        int available;
        int placed;
    };
    // Placements are limited by the allowed number and by the free points: 0 gives none, 1 gives
    // one, and 5 gives two because there are only two points. The fixed point with id 99 finds no
    // event and is used like a free one.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 2}}) {
        SCOPED_TRACE("available " + std::to_string(c.available));
        // Three events for two free points, one of them a fixed point whose id matches nothing.
        std::vector<SceneEvent*> events{MakeEvent(1, SceneEventType::Unmovable), MakeEvent(2, SceneEventType::Movable),
                                        MakeEvent(3, SceneEventType::Unmovable)};
        engine::Transform* free = Point({0, 0, 9});
        engine::Transform* unmatched = Point({9, 0, 9});
        SceneEventCfg* random = MakeCfg(
            {{free, SceneEventPointType::Random, 0, 0}, {unmatched, SceneEventPointType::Fixed, 99, 100}}, events);
        random->AvaliablePointNum = c.available;
        random->SetSceneEvent();
        int placed = 0;
        std::set<int> points;
        // Which events get chosen is left to chance, so the loop checks that each event is
        // consistent with itself and collects the points in use instead of expecting particular
        // ids.
        for (const SceneEvent* e : events) {
            if (e->IsArrange()) {
                ++placed;
                points.insert(e->EventPointPos());
                EXPECT_TRUE(Shown(e));
                EXPECT_EQ(e->transform()->parent(), random->sceneEventPoints[e->EventPointPos()].point.get());
            } else {
                EXPECT_FALSE(Shown(e));
            }
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(points, random->mArrangedPoints);
        // Two placed events must hold two different points; had they shared one, the set would
        // have a single member.
        if (c.placed == 2) {
            EXPECT_EQ(points, (std::set<int>{0, 1}));
        }
    }
}

TEST_F(SceneEventCfgTest, StartShowsTargetsThenPlacesAndALaterPlacementStartsOver) {
    SceneEvent* e = MakeEvent(1, SceneEventType::Unmovable);
    SceneEventCfg* cfg = MakeCfg({{Point({3, 0, 3}), SceneEventPointType::Random, 0, 0}}, {e});
    cfg->AvaliablePointNum = 1;
    // The target is switched off before the first frame, so it can only be visible afterwards if
    // starting the configuration shows it again and then places it.
    e->EventTarget->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(Shown(e));
    EXPECT_EQ(e->EventPointPos(), 0);

    cfg->sceneEvents.clear();
    cfg->SetSceneEvent();
    EXPECT_EQ(e->EventPointPos(), 0) << "without events nothing is reset";
    cfg->sceneEvents.emplace_back(e);
    // The event is back in the list but nothing may be placed, so this run has to undo the earlier
    // placement: the event is hidden, its point forgotten and the set of used points emptied.
    cfg->AvaliablePointNum = 0;
    cfg->SetSceneEvent();
    EXPECT_FALSE(e->IsArrange());
    EXPECT_FALSE(Shown(e));
    EXPECT_TRUE(cfg->mArrangedPoints.empty());
}

} // namespace
} // namespace rpg
