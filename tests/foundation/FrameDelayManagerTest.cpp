#include "foundation/FrameDelayManager.h"

#include <gtest/gtest.h>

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
