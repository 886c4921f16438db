#include "foundation/FrameDelayManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

// Records which value was handed over in which update.
struct Log {
    int update = 0;
    std::vector<std::pair<int, std::string>> calls;
    void Record(const std::string& v) { calls.emplace_back(update, v); }
};

using Calls = std::vector<std::pair<int, std::string>>;

TEST(FrameDelayManagerTest, NonPositiveDelayHandsOverInsideAdd) {
    for (const int delay : {0, -1, -100}) {
        Log log;
        FrameDelayManager<std::string> mgr([&](std::string v) { log.Record(v); });
        mgr.Add("now", delay);
        EXPECT_EQ(log.calls, (Calls{{0, "now"}})) << "delay " << delay;
        EXPECT_EQ(mgr.Count(), 0u);
    }
}

TEST(FrameDelayManagerTest, EntryWithDelayNArrivesInNthUpdateOldestFirst) {
    Log log;
    FrameDelayManager<std::string> mgr([&](std::string v) { log.Record(v); });
    mgr.Add("three", 3);
    mgr.Add("one-a", 1);
    mgr.Add("one-b", 1);
    mgr.Add("two", 2);
    for (log.update = 1; log.update <= 4; ++log.update) {
        mgr.Update();
    }
    EXPECT_EQ(log.calls, (Calls{{1, "one-a"}, {1, "one-b"}, {2, "two"}, {3, "three"}}));
    EXPECT_EQ(mgr.Count(), 0u);
}

TEST(FrameDelayManagerTest, ClearBetweenUpdatesDropsEverything) {
    Log log;
    FrameDelayManager<std::string> mgr([&](std::string v) { log.Record(v); });
    mgr.Add("a", 1);
    mgr.Add("b", 2);
    mgr.Clear();
    mgr.Update();
    mgr.Update();
    EXPECT_TRUE(log.calls.empty());
}

TEST(FrameDelayManagerTest, EntryAddedByCallbackWaitsForTheNextUpdate) {
    Log log;
    FrameDelayManager<std::string>* self = nullptr;
    FrameDelayManager<std::string> mgr([&](std::string v) {
        log.Record(v);
        if (v == "a") {
            self->Add("added", 1);
        }
    });
    self = &mgr;
    mgr.Add("a", 1);
    mgr.Add("b", 1);
    mgr.Add("c", 2);
    for (log.update = 1; log.update <= 3; ++log.update) {
        mgr.Update();
    }
    EXPECT_EQ(log.calls, (Calls{{1, "a"}, {1, "b"}, {2, "c"}, {2, "added"}}));
}

TEST(FrameDelayManagerTest, ClearFromCallbackEndsTheUpdate) {
    Log log;
    FrameDelayManager<std::string>* self = nullptr;
    FrameDelayManager<std::string> mgr([&](std::string v) {
        log.Record(v);
        self->Clear();
    });
    self = &mgr;
    mgr.Add("a", 1);
    mgr.Add("b", 1);
    mgr.Add("c", 2);
    for (log.update = 1; log.update <= 3; ++log.update) {
        mgr.Update();
    }
    EXPECT_EQ(log.calls, (Calls{{1, "a"}}));
    EXPECT_EQ(mgr.Count(), 0u);
}

// A callback that destroys its manager (which frees the callback's own captures with it) ends
// the walk; nothing of the manager is read afterwards.
TEST(FrameDelayManagerTest, CallbackMayDestroyTheManagerInAnUpdateOrInAdd) {
    for (const int delay : {1, 0}) {
        Log log;
        std::unique_ptr<FrameDelayManager<std::string>> mgr;
        const std::string tag(64, 'x'); // a capture on the heap
        mgr = std::make_unique<FrameDelayManager<std::string>>([&log, &mgr, tag](std::string v) {
            log.Record(v + tag.substr(0, 1));
            mgr.reset();
        });
        mgr->Add("a", delay);
        if (mgr) {
            mgr->Add("b", 1);
            mgr->Update();
        }
        EXPECT_EQ(log.calls, (Calls{{0, "ax"}})) << "delay " << delay;
        EXPECT_EQ(mgr, nullptr);
    }
}

TEST(TimeDelayManagerTest, CallbackMayDestroyTheManager) {
    Log log;
    std::unique_ptr<TimeDelayManager<std::string>> mgr;
    mgr = std::make_unique<TimeDelayManager<std::string>>([&](std::string v) {
        log.Record(v);
        mgr.reset();
    });
    mgr->Add("a", 0.1f);
    mgr->Add("b", 0.1f);
    mgr->Update(0.5f);
    EXPECT_EQ(log.calls, (Calls{{0, "a"}}));
}

// A callback that updates its own manager again: every entry is handed over once, in order.
TEST(FrameDelayManagerTest, CallbackMayUpdateTheManagerAgain) {
    Log log;
    FrameDelayManager<std::string>* self = nullptr;
    FrameDelayManager<std::string> mgr([&](std::string v) {
        log.Record(v);
        if (v == "a") {
            self->Add("added", 1);
            self->Update();
        }
    });
    self = &mgr;
    mgr.Add("a", 1);
    mgr.Add("b", 1);
    mgr.Add("c", 2);
    mgr.Add("d", 3);
    for (log.update = 1; log.update <= 3; ++log.update) {
        mgr.Update();
    }
    // The nested update hands over b and the added entry and counts c and d down; the outer one
    // then goes on with c.
    EXPECT_EQ(log.calls, (Calls{{1, "a"}, {1, "b"}, {1, "added"}, {1, "c"}, {2, "d"}}));
    EXPECT_EQ(mgr.Count(), 0u);
}

TEST(TimeDelayManagerTest, CountsDownByTheOwnersDelta) {
    Log log;
    TimeDelayManager<std::string> mgr([&](std::string v) { log.Record(v); });
    mgr.Add("now", 0.0f);
    mgr.Add("half", 0.5f);
    mgr.Add("fifth", 0.2f);
    for (log.update = 1; log.update <= 4; ++log.update) {
        mgr.Update(0.2f);
    }
    // 0.5 - 0.2 - 0.2 is still above 0 in single precision; the third update hands it over.
    EXPECT_EQ(log.calls, (Calls{{0, "now"}, {1, "fifth"}, {3, "half"}}));
    EXPECT_EQ(mgr.Count(), 0u);
}

} // namespace
} // namespace rpg
