/*
 * Follows a Singleton from its creation on first use, through a single Init, to its teardown by
 * DestroyInstance or DestroyAllSingletons. Probe writes what its Init and UnInit saw into statics,
 * which the fixture clears before each test. SlowInit stretches Init so that threads racing for
 * the first use overlap with it. Some tests begin by expecting no Probe, so none may be left over
 * from an earlier one.
 */
#include "foundation/Singleton.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace rpg {
namespace {

struct Counters {
    int constructed = 0;
    int inits = 0;
    int uninits = 0;
};

// Results go into statics and not members, because the tests read them after the object has been
// destroyed.
class Probe : public Singleton<Probe> {
public:
    static inline Counters counters;
    static inline Probe* seenInInit = nullptr;
    static inline bool instanceDuringUnInit = false;

    Probe() { ++counters.constructed; }
    void Init() override {
        ++counters.inits;
        // Asking for the instance from within Init must give back the object being set up, without
        // waiting on itself or building a second one.
        seenInInit = &Instance();
    }
    void UnInit() override {
        ++counters.uninits;
        // HasInstance is asked first, so that with no instance registered the && stops before
        // Instance, which could otherwise create a new object in the middle of a teardown.
        instanceDuringUnInit = HasInstance() && &Instance() == this;
    }
};

// Slow to initialise, so that racing first users overlap with Init.
class SlowInit : public Singleton<SlowInit> {
public:
    // Atomic so that the count would be right even if several threads did construct at once.
    static inline std::atomic<int> constructed{0};
    std::atomic<bool> initDone{false};

    SlowInit() { ++constructed; }
    void Init() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        initDone = true;
    }
};

class SingletonTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Probe::counters = {};
        Probe::seenInInit = nullptr;
        Probe::instanceDuringUnInit = false;
    }
};

TEST_F(SingletonTest, InstanceIsCreatedOnceAndInitSeesItself) {
    EXPECT_FALSE(Probe::HasInstance());
    Probe& first = Probe::Instance();
    Probe& second = Probe::GetInstance();
    // With an instance already there this must change nothing; the counts of 1 below prove it.
    Probe::CreateInstance();

    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Probe::seenInInit, &first);
    EXPECT_EQ(Probe::counters.constructed, 1);
    EXPECT_EQ(Probe::counters.inits, 1);
    EXPECT_EQ(Probe::SharedInstance().get(), &first);
    EXPECT_TRUE(Probe::HasInstance());
}

TEST_F(SingletonTest, DestroyRunsUnInitOnceAndAllowsAFreshInstance) {
    // Destroying before any use must not create an object merely to tear it down.
    Probe::DestroyInstance();
    EXPECT_EQ(Probe::counters.uninits, 0);
    EXPECT_FALSE(Probe::HasInstance());

    Probe::Instance();
    Probe::DestroyInstance();
    Probe::DestroyInstance();
    EXPECT_EQ(Probe::counters.uninits, 1);
    EXPECT_TRUE(Probe::instanceDuringUnInit);
    EXPECT_FALSE(Probe::HasInstance());

    Probe::Instance();
    EXPECT_EQ(Probe::counters.constructed, 2);
    EXPECT_EQ(Probe::counters.inits, 2);
}

TEST_F(SingletonTest, SharedHandleOutlivesDestroy) {
    std::shared_ptr<Probe> held = Probe::SharedInstance();
    Probe::DestroyInstance();
    EXPECT_FALSE(Probe::HasInstance());
    EXPECT_EQ(held.use_count(), 1);
    // held keeps the old object's memory in use, so the new one cannot land on the same address
    // and the comparison means something.
    EXPECT_NE(&Probe::Instance(), held.get());
}

TEST_F(SingletonTest, RacingFirstUsersShareOneInitialisedObject) {
    // The fixture resets only Probe's statics, so this count is cleared here.
    SlowInit::constructed = 0;
    constexpr int kThreads = 8;
    std::vector<SlowInit*> seen(kThreads, nullptr);
    std::vector<int> sawInitDone(kThreads, 0); // not vector<bool>: threads write neighbouring entries
    // A starting gate: the threads spin on it until all have been created, so they reach Instance
    // close together.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            while (!go) {
                std::this_thread::yield();
            }
            SlowInit& s = SlowInit::Instance();
            seen[i] = &s;
            sawInitDone[i] = s.initDone.load();
        });
    }
    go = true;
    // The two result vectors hold plain values, so they may be read only after the joins.
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(SlowInit::constructed.load(), 1);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_TRUE(sawInitDone[i]) << "thread " << i << " saw the object before Init finished";
    }
}

TEST_F(SingletonTest, DestroyAllResetsEveryCreatedType) {
    Probe::Instance();
    SlowInit::Instance();
    internal::DestroyAllSingletons();
    EXPECT_FALSE(Probe::HasInstance());
    EXPECT_FALSE(SlowInit::HasInstance());
    EXPECT_EQ(Probe::counters.uninits, 1);
}

} // namespace
} // namespace rpg
