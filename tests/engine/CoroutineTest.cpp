/*
 * Checks in which frame, and at which point of it, a waiting coroutine goes on, and when its frame
 * is freed. The routines write labelled notes into one shared list, each stamped with the frame
 * count, so a single comparison covers both order and timing. StartCoroutine runs a routine up to
 * its first co_yield at once; later steps come from RunFrames. Stopping a routine, deactivating
 * its object or destroying it ends the routine early.
 */
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Coroutine;
using engine::Engine;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using engine::YieldInstruction;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared by the routines, callbacks and handlers of a test; it lives outside the engine, so it
// must be cleared by hand before each test or case.
std::vector<std::string> g_notes;

void Note(const std::string& what) {
    g_notes.push_back(what + "@" + std::to_string(Time::frameCount()));
}

// Counts how many routine frames were torn down without running to their end.
struct FrameGuard {
    // Points at a counter in the test, which must outlive the routine because the destructor
    // writes to it.
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

// Finishes at the end of the given number of frames.
class CountdownOperation final : public engine::AsyncOperation {
public:
    static std::shared_ptr<CountdownOperation> Make(int frames) {
        // The constructor is private, so std::make_shared cannot be used. The operation is owned
        // by a shared pointer before Begin hands it to the engine.
        std::shared_ptr<CountdownOperation> op(new CountdownOperation(frames));
        Begin(op);
        return op;
    }

private:
    explicit CountdownOperation(int frames) : m_left(frames) {}
    // Called once a frame; true means finished. With 2 frames the count goes to 1, then 0, so the
    // second call ends it. Progress is left at 0.5 here and becomes 1 only through completion.
    bool Advance() override {
        set_progress(0.5f);
        return --m_left <= 0;
    }
    int m_left;
};

class Runner : public engine::Component {
public:
    // Both parameters are taken by value, because a coroutine's frame outlives the call: a
    // reference to a temporary would dangle after the first co_yield.
    Routine WaitThenNote(YieldInstruction wait, std::string label) {
        co_yield wait;
        Note(label);
    }
    Routine Forever(int* destroyed) {
        // The guard lives in the coroutine's frame. As the loop has no end, its destructor runs
        // only when the frame is destroyed from outside.
        FrameGuard guard{destroyed};
        while (true) {
            co_yield nullptr;
            Note("tick");
        }
    }
    Routine TwoFrames() {
        co_yield nullptr;
        co_yield nullptr;
        Note("inner done");
    }
    Routine Outer() {
        // Yielding the started coroutine makes this one wait until the inner one has ended.
        co_yield StartCoroutine(TwoFrames());
        Note("outer resumed");
    }
    Routine Throws() {
        co_yield nullptr;
        throw std::runtime_error("routine broke");
    }

    bool startAtEndOfFrame = false;
    bool noteLate = false;
    void Update() override {
        if (!startAtEndOfFrame) return;
        // Cleared before the start, so the routine is started in one frame only, though Update
        // runs in each.
        startAtEndOfFrame = false;
        Note("update");
        StartCoroutine(WaitThenNote(engine::WaitForEndOfFrame{}, "end of frame"));
    }
    void LateUpdate() override {
        if (noteLate) Note("late");
    }
};

class CoroutineTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_notes.clear();
        runner = GameObject::Create("Runner")->AddComponent<Runner>();
    }
    static void Frames(int n) { RunFrames(n, 0.1f); }
    Runner* runner = nullptr;
};

TEST_F(CoroutineTest, EachWaitResumesInTheFrameItIsDue) {
    struct Case {
        const char* what;
        YieldInstruction wait;
        float timeScale;
        int resumeFrame; // frames of 0.1 s, the routine started before the first
    };
    const Case cases[] = {
        {"next frame", nullptr, 1.0f, 1},
        {"scaled seconds", engine::WaitForSeconds{0.22f}, 1.0f, 3},
        {"scaled seconds at half speed", engine::WaitForSeconds{0.22f}, 0.5f, 5},
        {"real seconds at half speed", engine::WaitForSecondsRealtime{0.22f}, 0.5f, 3},
        {"zero seconds still waits a frame", engine::WaitForSeconds{0.0f}, 1.0f, 1},
        {"an operation done at the end of frame 2", CountdownOperation::Make(2), 1.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frame counting starts again for each case, so the expected numbers do not depend on
        // earlier cases. The time scale is set, and a new runner made, after the reset.
        Engine::Reset();
        g_notes.clear();
        Time::set_timeScale(c.timeScale);
        auto* r = GameObject::Create("Runner")->AddComponent<Runner>();
        // Made before the reset, the operation case must register again.
        if (c.wait.kind() == YieldInstruction::Kind::Operation) {
            const YieldInstruction fresh = CountdownOperation::Make(2);
            r->StartCoroutine(r->WaitThenNote(fresh, "resumed"));
        } else {
            r->StartCoroutine(r->WaitThenNote(c.wait, "resumed"));
        }
        // Six frames go past the latest expected one, so a second resume would also show up.
        Frames(6);
        EXPECT_THAT(g_notes, ElementsAre("resumed@" + std::to_string(c.resumeFrame)));
    }
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterTheLateFrameCallbacks) {
    Frames(1);
    runner->startAtEndOfFrame = true;
    runner->noteLate = true;
    Frames(2);
    // The routine starts during Update of frame 2 and resumes in that same frame, but after
    // LateUpdate. Frame 3 has only the late note, as nothing was started again.
    EXPECT_THAT(g_notes, ElementsAre("update@2", "late@2", "end of frame@2", "late@3"));
}

TEST_F(CoroutineTest, RoutineWaitingOnAnotherGoesOnInTheFrameTheOtherEnds) {
    runner->StartCoroutine(runner->Outer());
    Frames(4);
    // The outer routine does not lose a frame: it resumes in frame 2, directly after the inner
    // one's last note.
    EXPECT_THAT(g_notes, ElementsAre("inner done@2", "outer resumed@2"));
}

TEST_F(CoroutineTest, OperationCompletionHandlersRunOnceAtTheEndOfTheFrame) {
    auto op = CountdownOperation::Make(2);
    int calls = 0;
    op->AddCompletedHandler([&](engine::AsyncOperation& done) {
        ++calls;
        Note(done.isDone() ? "done" : "not done");
    });
    Frames(1);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    // The operation ends in frame 2; the third frame shows that its handler is not called again.
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // The operation is already done, so this handler runs at once inside the call, with the count
    // still at frame 3.
    op->AddCompletedHandler([&](engine::AsyncOperation&) { Note("late handler"); });
    EXPECT_THAT(g_notes, ElementsAre("done@2", "late handler@3"));
}

TEST_F(CoroutineTest, StoppingEndsRoutinesAndFreesTheirFrames) {
    int destroyed = 0;
    const Coroutine one = runner->StartCoroutine(runner->Forever(&destroyed));
    const Coroutine two = runner->StartCoroutine(runner->Forever(&destroyed));
    Frames(1);
    runner->StopCoroutine(one);
    EXPECT_FALSE(one.IsRunning());
    EXPECT_TRUE(two.IsRunning());
    // The frame is freed within StopCoroutine itself, not at the next engine frame.
    EXPECT_EQ(destroyed, 1);
    Frames(1);
    runner->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(destroyed, 2);
    // Both routines tick in frame 1, only the second in frame 2, and none in frame 3.
    EXPECT_THAT(g_notes, ElementsAre("tick@1", "tick@1", "tick@2"));
}

TEST_F(CoroutineTest, RoutinesEndWithTheirObjectButNotWithTheirComponentBeingDisabled) {
    int destroyed = 0;
    const Coroutine routine = runner->StartCoroutine(runner->Forever(&destroyed));
    runner->set_enabled(false);
    Frames(1);
    EXPECT_TRUE(routine.IsRunning());

    runner->gameObject()->SetActive(false); // deactivation ends them
    EXPECT_FALSE(routine.IsRunning());
    // Activating the object again does not bring back a routine that deactivation ended, so no
    // second tick follows.
    runner->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_THAT(g_notes, ElementsAre("tick@1"));

    // No engine frame passes before the object is destroyed, yet the count reaches 2. The guard
    // already exists because StartCoroutine ran the body up to its first co_yield.
    runner->StartCoroutine(runner->Forever(&destroyed));
    engine::Object::DestroyImmediate(runner->gameObject());
    EXPECT_EQ(destroyed, 2);
    Frames(1);
    EXPECT_THAT(g_notes, ElementsAre("tick@1"));
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectFailsAndAThrowingRoutineIsLogged) {
    runner->gameObject()->SetActive(false);
    // The returned Coroutine tests as false when nothing was started.
    EXPECT_FALSE(runner->StartCoroutine(runner->WaitThenNote(nullptr, "never")));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "inactive"));

    runner->gameObject()->SetActive(true);
    const Coroutine broken = runner->StartCoroutine(runner->Throws());
    // The exception is thrown in the first of these frames. It is logged and ends the routine
    // without leaving RunFrames, so the second frame still runs.
    Frames(2);
    EXPECT_FALSE(broken.IsRunning());
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "routine broke"));
    EXPECT_THAT(g_notes, IsEmpty());
}

} // namespace
