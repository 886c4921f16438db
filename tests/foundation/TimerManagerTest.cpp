/*
 * Exercises the timer service through its two clocks: engine frames advance the normal list and
 * UpdateLogic the frame-synchronised one. Handlers append their sequence to a shared record, so
 * the tests can compare both how often and in what order timers fire. A walk goes from the newest
 * timer to the oldest, and a used-up or removed timer is first marked finished and dropped by a
 * later step, which is why many checks accept or expect a finished timer that can still be found.
 * Tests that loop over cases destroy the singletons first, so that each case starts with an empty
 * service.
 */
#include "foundation/TimerManager.h"

#include "app/GameMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Handler = Timer::OnTimeUpHandler;

// A callback owner: counts its firings by sequence.
struct Listener {
    // Sequences in firing order, so a test can tell which of several timers bound to the same
    // listener ran.
    std::vector<int> fired;
    void OnTimeUp(int sequence) { fired.push_back(sequence); }
};

// The root object's frame step drives the normal list.
class TimerManagerTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    }

    // Looked up anew on each call, because some tests destroy the service and go on using it.
    static TimerManager& Timers() { return TimerManager::Instance(); }

    static void Frame(float seconds) { engine::Engine::RunFrame(seconds); }

    // A handler that records into `fired` and then runs `then`.
    Handler Record(std::function<void(int)> then = {}) {
        // The follow-up is captured by value, since the handler outlives this call. The sequence
        // is recorded before the follow-up runs, so a firing counts even if the follow-up throws
        // or destroys the service.
        return Handler([this, then](int seq) {
            fired.push_back(seq);
            if (then) {
                then(seq);
            }
        });
    }

    // Belongs to the fixture rather than to the service, so it survives a callback that destroys
    // the service.
    std::vector<int> fired;
};

TEST_F(TimerManagerTest, OneShotAtSixteenMillisecondFramesFiresOnTheSixtyThirdAndIsGoneTwoLater) {
    // 62 frames of 16 ms give 992, just short of 1000, and the 63rd gives 1008.
    const int seq = Timers().AddTimer(1000, 1, Record());
    for (int frame = 1; frame <= 62; ++frame) {
        Frame(0.016f);
    }
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 992);

    Frame(0.016f); // accumulated 1008
    EXPECT_EQ(fired, std::vector<int>{seq});
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 0) << "overshoot is dropped";

    // Dropping takes two more walks: this one marks the used-up timer finished, and the next takes
    // it out of the list.
    Frame(0.016f);
    ASSERT_NE(Timers().GetTimer(seq), nullptr);
    EXPECT_TRUE(Timers().GetTimer(seq)->IsFinished());
    Frame(0.016f);
    EXPECT_EQ(Timers().GetTimer(seq), nullptr);
    EXPECT_EQ(fired.size(), 1u);
}

// One counter serves both lists, so a sequence alone names a timer without saying which list holds
// it. Init empties both lists and starts again at 1, so sequences kept from before it may name new
// timers.
TEST_F(TimerManagerTest, SequencesAreConsecutiveAcrossListsAndRestartAfterInit) {
    EXPECT_EQ(Timers().AddTimer(10, 1, Record()), 1);
    EXPECT_EQ(Timers().AddTimer(10, 1, Record(), true), 2);
    EXPECT_EQ(Timers().AddTimer(10, 1, Timer::OnTimeUpWithParamsHandler([](int, stTimerParams) {}), {}), 3);

    Timers().Init();
    EXPECT_EQ(Timers().GetTimer(1), nullptr);
    EXPECT_EQ(Timers().GetTimer(2), nullptr);
    EXPECT_EQ(Timers().AddTimer(10, 1, Record()), 1);
}

TEST_F(TimerManagerTest, LoopCountsLengthsAndForeverTimers) {
    struct Case {
        // Lengths and deltas are in milliseconds, and the sync list is used so that each update
        // adds exactly the delta given. The stored loop count is compared only for timers that
        // must still be running.
        int length;
        int loop;
        int delta;
        int updates;
        int firings;
        int storedLoopAfter;
        bool finished;
    };
    // With length 100 and steps of 50 a timer fires on every second update. Three loops are spent
    // after six updates, while the forever timer fires 10 times in 20 and its count goes from -1
    // to -11. The last case fires on updates 3, 6 and 9, taking -7 to -10.
    const Case cases[] = {
        {100, 3, 50, 20, 3, 0, true},     // three firings, then marked finished
        {100, 0, 50, 20, 10, -11, false}, // forever: stored -1 and counting down
        {0, 2, 0, 5, 2, 0, true},         // zero length fires on every update, delta 0 too
        {-5, 0, 0, 4, 4, -5, false},      // negative length likewise
        {30, -7, 10, 9, 3, -10, false},   // a negative loop also repeats forever
    };
    for (const Case& c : cases) {
        internal::DestroyAllSingletons();
        fired.clear();
        const int seq = Timers().AddTimer(c.length, c.loop, Record(), true);
        for (int i = 0; i < c.updates; ++i) {
            Timers().UpdateLogic(c.delta);
        }
        const auto timer = Timers().GetTimer(seq);
        SCOPED_TRACE("length " + std::to_string(c.length) + " loop " + std::to_string(c.loop));
        EXPECT_EQ(static_cast<int>(fired.size()), c.firings);
        if (c.finished) {
            // Enough updates may have passed for the used-up timer to be dropped altogether, so
            // both stages are accepted.
            EXPECT_TRUE(timer == nullptr || timer->IsFinished());
        } else {
            ASSERT_NE(timer, nullptr);
            EXPECT_FALSE(timer->IsFinished());
            EXPECT_EQ(timer->Loop(), c.storedLoopAfter);
        }
    }
}

// Drives Timer directly, without the service, to reach values that would take far too many updates
// otherwise. A forever timer's count falls with each firing, so at the lowest int it has to wrap
// to the highest without signed overflow, which is undefined in C++.
TEST_F(TimerManagerTest, ForeverCountWrapsAtTheIntegerLimitWithoutOverflow) {
    Timer timer(0, std::numeric_limits<int>::min(), 1, Handler([](int) {}));
    EXPECT_TRUE(timer.Update(0));
    EXPECT_EQ(timer.Loop(), std::numeric_limits<int>::max());
    int firings = 0;
    Timer large(std::numeric_limits<int>::max(), 2, 2, Handler([&](int) { ++firings; }));
    // One below the length, so nothing fires yet; two more then pass the largest int and land on
    // the smallest.
    EXPECT_TRUE(large.Update(std::numeric_limits<int>::max() - 1));
    EXPECT_TRUE(large.Update(2)); // the accumulated time wraps below the length
    EXPECT_EQ(large.CurrentTime(), std::numeric_limits<int>::min());
    EXPECT_EQ(firings, 0);
}

// The frame adds 500 to the normal timer alone, and the logic steps add 100 and then 900 to the
// other. Only the synchronised timer reaches 1000.
TEST_F(TimerManagerTest, EachClockAdvancesOnlyItsOwnList) {
    const int normal = Timers().AddTimer(1000, 1, Record());
    const int sync = Timers().AddTimer(1000, 1, Record(), true);
    Frame(0.5f);
    Timers().UpdateLogic(100);
    EXPECT_EQ(Timers().GetTimerCurrent(normal), 500);
    EXPECT_EQ(Timers().GetTimerCurrent(sync), 100);
    Timers().UpdateLogic(900);
    EXPECT_EQ(fired, std::vector<int>{sync});
}

TEST_F(TimerManagerTest, RemovingByHandlerMatchesOwnerAndMethodInOneList) {
    Listener a;
    Listener b;
    // Built separately from the handlers passed below, so a match has to rest on the owner and
    // method, not on sharing one handler object.
    const Handler ofA = Handler::Bind<&Listener::OnTimeUp>(&a);
    Timers().AddTimer(10, 0, Handler::Bind<&Listener::OnTimeUp>(&a));
    Timers().AddTimer(10, 0, Handler::Bind<&Listener::OnTimeUp>(&a));
    const int syncOfA = Timers().AddTimer(10, 0, Handler::Bind<&Listener::OnTimeUp>(&a), true);
    const int ofB = Timers().AddTimer(10, 0, Handler::Bind<&Listener::OnTimeUp>(&b));
    const Handler stored([](int) {});
    const int storedSeq = Timers().AddTimer(10, 0, stored);
    const int lookalike = Timers().AddTimer(10, 0, Handler([](int) {}));

    // Without the sync argument only the normal list is searched, so the synchronised timer of the
    // same owner still fires.
    Timers().RemoveTimer(ofA);
    Timers().RemoveTimer(stored);
    Timers().UpdateLogic(10);
    Frame(0.016f);

    EXPECT_TRUE(a.fired == std::vector<int>{syncOfA});
    EXPECT_EQ(b.fired, std::vector<int>{ofB});
    // The removal marked it finished before the frame, so a single walk was enough to drop it.
    EXPECT_EQ(Timers().GetTimer(storedSeq), nullptr) << "a copy of the stored callable matches";
    ASSERT_NE(Timers().GetTimer(lookalike), nullptr) << "a separately made callable is another callback";
}

// The removing timer is older and so runs second in the walk. Its own removal must not disturb the
// first pass, and in the second pass only the other timer fires. An unknown sequence is ignored.
TEST_F(TimerManagerTest, RemoveBySequenceFromItsOwnCallbackAndForUnknownSequences) {
    int seq = 0;
    seq = Timers().AddTimer(10, 0, Record([&](int s) { Timers().RemoveTimer(s); }), true);
    const int other = Timers().AddTimer(10, 0, Record(), true);
    Timers().RemoveTimer(12345);
    Timers().UpdateLogic(10);
    Timers().UpdateLogic(10);
    EXPECT_EQ(fired, (std::vector<int>{other, seq, other}));
    EXPECT_EQ(Timers().GetTimer(seq), nullptr);

    // The variable is passed by reference and cleared to 0, so the caller cannot remove the same
    // timer twice by accident. The timer itself is only marked until the next walk.
    int held = other;
    Timers().RemoveTimerSafely(held);
    EXPECT_EQ(held, 0);
    EXPECT_TRUE(Timers().GetTimer(other)->IsFinished());
    Timers().RemoveTimerSafely(held); // 0 stands for no timer
    EXPECT_EQ(held, 0);
}

// The callback pulls the list, or the whole service, from under the walk that is calling it. The
// walk must notice and stop instead of going on to the oldest timer.
TEST_F(TimerManagerTest, CallbackThatEmptiesOrReplacesTheServiceEndsTheWalkSafely) {
    const std::vector<std::pair<std::string, std::function<void()>>> actions = {
        {"RemoveAllTimer(sync)", [] { Timers().RemoveAllTimer(true); }},
        {"RemoveAllTimer()", [] { Timers().RemoveAllTimer(); }},
        {"Init", [] { Timers().Init(); }},
        {"DestroyInstance", [] { TimerManager::DestroyInstance(); }},
    };
    for (const auto& entry : actions) {
        SCOPED_TRACE(entry.first);
        const std::function<void()>& action = entry.second;
        internal::DestroyAllSingletons();
        fired.clear();
        const int first = Timers().AddTimer(10, 1, Record(), true);
        const int second = Timers().AddTimer(10, 1, Record([&](int) { action(); }), true);
        Timers().AddTimer(10, 1, Record(), true);
        Timers().UpdateLogic(10); // the walk goes last to first: third, second, then stops
        EXPECT_EQ(fired.size(), 2u);
        EXPECT_EQ(fired.back(), second);
        // After DestroyInstance this call reaches a newly made service, so the old timers are gone
        // there as well.
        EXPECT_EQ(Timers().GetTimer(first), nullptr);

        // The service goes on working afterwards.
        const int next = Timers().AddTimer(5, 1, Record(), true);
        Timers().UpdateLogic(5);
        EXPECT_EQ(fired.back(), next);
    }
}

// Timers a, b, the changing one-shot n, c and d, walked d, c, n, b, a; n's callback changes the
// list being walked. Under every change n fires once and every listed timer at most once per walk.
TEST_F(TimerManagerTest, WalksSurviveAnyChangeOfTheirListMadeByACallback) {
    // The action gets the list in use and the five sequences, and runs inside n's callback. The
    // expected walk covers the outer walk and any nested ones together, in firing order.
    struct Case {
        const char* name;
        std::function<void(bool sync, const std::vector<int>& seqs)> action;
        std::vector<int> firstWalk; // indexes into a, b, n, c, d
    };
    // The normal list is walked again by Update itself, not by another engine frame, so the
    // nesting stays within the service.
    const auto walkAgain = [](bool sync) {
        if (sync) {
            Timers().UpdateLogic(16);
        } else {
            Timers().Update();
        }
    };
    const std::vector<Case> cases = {
        {"a nested walk after removing a and b",
         [&](bool sync, const std::vector<int>& seqs) {
             Timers().RemoveTimer(seqs[0]);
             Timers().RemoveTimer(seqs[1]);
             walkAgain(sync);
         },
         {4, 3, 2}},
        {"a nested walk", [&](bool sync, const std::vector<int>&) { walkAgain(sync); }, {4, 3, 2, 1, 0, 1}},
        {"two nested walks",
         [&](bool sync, const std::vector<int>&) {
             walkAgain(sync);
             walkAgain(sync);
         },
         {4, 3, 2, 1, 0, 1}},
        {"removing the timers not yet walked",
         [](bool, const std::vector<int>& seqs) {
             Timers().RemoveTimer(seqs[0]);
             Timers().RemoveTimer(seqs[1]);
         },
         {4, 3, 2}},
        {"adding many timers",
         [](bool sync, const std::vector<int>&) {
             for (int i = 0; i < 64; ++i) {
                 Timers().AddTimer(1000, 1, Handler([](int) {}), sync);
             }
         },
         {4, 3, 2, 1, 0}},
        {"emptying the list", [](bool sync, const std::vector<int>&) { Timers().RemoveAllTimer(sync); }, {4, 3, 2}},
    };
    for (const bool sync : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sync ? "frame-sync list, " : "normal list, ") + c.name);
            internal::DestroyAllSingletons();
            fired.clear();
            std::vector<int> seqs;
            seqs.push_back(Timers().AddTimer(10, 1, Record(), sync));
            seqs.push_back(Timers().AddTimer(10, 2, Record(), sync));
            // The list of sequences is captured by reference and is still incomplete here; by the
            // time n fires, all five are in it.
            seqs.push_back(Timers().AddTimer(10, 1, Record([&](int) { c.action(sync, seqs); }), sync));
            seqs.push_back(Timers().AddTimer(10, 1, Record(), sync));
            seqs.push_back(Timers().AddTimer(10, 1, Record(), sync));
            const auto walk = [&] {
                if (sync) {
                    Timers().UpdateLogic(16);
                } else {
                    Frame(0.016f);
                }
            };
            walk();
            std::vector<int> expected;
            for (const int index : c.firstWalk) {
                expected.push_back(seqs[static_cast<std::size_t>(index)]);
            }
            EXPECT_EQ(fired, expected);
            // Further walks give n the chance to fire wrongly a second time, and are enough for it
            // to be marked and then dropped.
            for (int i = 0; i < 3; ++i) {
                walk();
            }
            EXPECT_EQ(std::count(fired.begin(), fired.end(), seqs[2]), 1) << "the one-shot fired once";
            EXPECT_EQ(Timers().GetTimer(seqs[2]), nullptr);
        }
    }
}

// The exception is caught and logged, and the rest of that walk is skipped. The firing has already
// been counted by then, otherwise the one-shot would throw again on every walk and the older timer
// would never be reached.
TEST_F(TimerManagerTest, FailingCallbackIsLoggedCountsItsFiringAndEndsTheWalk) {
    const int early = Timers().AddTimer(10, 2, Record(), true);
    const int failing = Timers().AddTimer(10, 1, Record([](int) { throw std::runtime_error("boom"); }), true);
    const int late = Timers().AddTimer(10, 2, Record(), true);

    Timers().UpdateLogic(10);
    EXPECT_EQ(fired, (std::vector<int>{late, failing}));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "boom"));
    EXPECT_EQ(Timers().GetTimerCurrent(early), 0) << "not advanced in the failed walk";

    Timers().UpdateLogic(10);
    // The second walk passes the failed timer, marking it finished, and so reaches the early one,
    // which fires after its first 10 ms.
    EXPECT_EQ(fired, (std::vector<int>{late, failing, late, early}));
    EXPECT_TRUE(Timers().GetTimer(failing)->IsFinished()) << "a one-shot does not fire again";
}

TEST_F(TimerManagerTest, PauseResumeResetAndLengthChanges) {
    const int seq = Timers().AddTimer(100, 1, Record(), true);
    Timers().UpdateLogic(40);
    Timers().PauseTimer(seq);
    // Time that passes during a pause is lost, not made up on resuming, so 500 ms leave the timer
    // at 40.
    Timers().UpdateLogic(500);
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 40);
    Timers().ResumeTimer(seq);

    Timers().ResetTimerTotalTime(seq, 100);
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 40) << "the same length keeps the accumulated time";
    // A different length starts the count again from 0, unlike the same length just above.
    Timers().ResetTimerTotalTime(seq, 200);
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 0);
    Timers().UpdateLogic(150);
    Timers().ResetTimer(seq);
    EXPECT_EQ(Timers().GetTimerCurrent(seq), 0);
    // Exactly the new length. Had the reset failed, the 150 ms from before would have been counted
    // as well.
    Timers().UpdateLogic(200);
    EXPECT_EQ(fired, std::vector<int>{seq});

    // A paused timer whose firings are used up is not dropped until resumed.
    Timers().PauseTimer(seq);
    Timers().UpdateLogic(1);
    Timers().UpdateLogic(1);
    EXPECT_FALSE(Timers().GetTimer(seq)->IsFinished());
    Timers().ResumeTimer(seq);
    Timers().UpdateLogic(1);
    Timers().UpdateLogic(1);
    EXPECT_EQ(Timers().GetTimer(seq), nullptr);

    // Queries about an unknown sequence answer -1 or null, and the changing calls do nothing. This
    // holds for 0 too, the value that a safe removal leaves behind.
    for (const int unknown : {0, 999}) {
        Timers().PauseTimer(unknown);
        Timers().ResetTimerTotalTime(unknown, 5);
        EXPECT_EQ(Timers().GetTimerCurrent(unknown), -1);
        EXPECT_EQ(Timers().GetLeftTime(unknown), -1);
        EXPECT_EQ(Timers().GetTimer(unknown), nullptr);
    }
}

TEST_F(TimerManagerTest, LeftTimeInWholeSecondsTruncatedTowardZero) {
    struct Case {
        int length;
        int accumulated;
        int seconds;
    };
    // 2500 - 600 leaves 1900 ms, which is 1 second, and 999 ms is already 0, so 0 does not mean
    // the timer is due. -2500 gives -2, where rounding down would give -3.
    for (const Case& c : {Case{2500, 600, 1}, Case{1000, 0, 1}, Case{999, 0, 0}, Case{-2500, 0, -2}}) {
        internal::DestroyAllSingletons();
        const int seq = Timers().AddTimer(c.length, 1, Record(), true);
        // Cases with no accumulated time stay paused, so the remaining time is also read from a
        // paused timer.
        Timers().GetTimer(seq)->Pause();
        if (c.accumulated > 0) {
            Timers().GetTimer(seq)->Resume();
            Timers().UpdateLogic(c.accumulated);
        }
        EXPECT_EQ(Timers().GetLeftTime(seq), c.seconds) << c.length << " - " << c.accumulated;
    }
}

TEST_F(TimerManagerTest, ParameterCallbackGetsItsRecord) {
    std::vector<std::uint64_t> seen;
    const Timer::OnTimeUpWithParamsHandler handler([&](int, stTimerParams p) { seen.push_back(p.commonUInt64); });
    // All 64 bits are set, so a record squeezed through a narrower integer or a double on its way
    // would show.
    const int seq = Timers().AddTimer(10, 1, handler, true, stTimerParams{0xFFFFFFFFFFFFFFFFull});
    Timers().AddTimer(10, 1, handler, stTimerParams{7});
    EXPECT_EQ(Timers().GetTimer(seq)->GetTimerParams(), 0xFFFFFFFFFFFFFFFFull);
    Timers().UpdateLogic(10);
    Frame(0.016f);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0xFFFFFFFFFFFFFFFFull, 7}));

    Timers().AddTimer(10, 1, handler, stTimerParams{8});
    // Removal also works with the handler type that takes a record. It compares the callback and
    // not the record, so the value 8 need not be given.
    Timers().RemoveTimer(handler);
    Frame(0.016f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TimerManagerTest, ServerClockAdvancesByTruncatedFrameTimeAndReportsSeconds) {
    std::vector<int> changes;
    // Kept in a variable because the same delegate is needed again to remove it.
    const TimerManager::ServerTimeChangeFuc onChange([&](int s) { changes.push_back(s); });
    Timers().EvtChangeTime.Add(onChange);
    const std::uint64_t t = 1700000000999ull;
    Timers().SetServerTime(t);
    Frame(0.0167f);
    // 16.7 ms are cut to 16. This takes the clock from 999 to 1015 ms past the second, so the
    // seconds read one higher than the event reported.
    EXPECT_EQ(Timers().serverTime, t + 16);
    EXPECT_EQ(Timers().LuaGetServerTime(), static_cast<int>((t + 16) / 1000));
    // The frame crossed into a new second without a further call: the event comes from
    // SetServerTime, not from the clock running on.
    EXPECT_EQ(changes, std::vector<int>{1700000000});

    Timers().EvtChangeTime.Remove(onChange);
    Timers().SetServerTime(5000);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(Timers().LuaGetServerTime(), 5);
}

} // namespace
} // namespace rpg
