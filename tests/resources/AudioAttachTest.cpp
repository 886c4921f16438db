/*
 * Runs sound emitters through simulated frames and looks at the requests they leave in AudioProxy.
 * An emitter is instantiated from a prefab built in memory, queues requests as frames pass, and
 * adds a cancel entry when it is disabled. AudioProxy is a single instance, so what one emitter
 * queued is still there for the next unless it is cleared. The last test fills the proxy directly,
 * without an emitter, to reach its limits.
 */
#include "resources/AudioAttach.h"

#include "resources/AudioProxy.h"
#include "resources/ComponentTypes.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace rpg {
namespace {

class AudioAttachTest : public rpgtest::FoundationTest {
protected:
    // The prefab names its component by the string AudioAttach, so the type has to be registered
    // before a test makes a prefab.
    void SetUp() override {
        FoundationTest::SetUp();
        RegisterResourcesComponentTypes();
    }

    // An emitter as content brings it: a prefab with its settings, instantiated.
    static AudioAttach* Emitter(const std::string& clip, float delay, float minInterval, float maxInterval,
                                int countLimit) {
        // The blanks around the package name make the trimming visible. Likewise repeat is true
        // here, so a request with repeat off shows that the emitter itself turned it off.
        const nlohmann::json prefab = {{"name", "Emitter"},
                                       {"components",
                                        {{{"type", "AudioAttach"},
                                          {"properties",
                                           {{"clipName", clip},
                                            {"clipPackageName", " Fight "},
                                            {"repeat", true},
                                            {"delayTime", delay},
                                            {"minInterval", minInterval},
                                            {"maxInterval", maxInterval},
                                            {"countLimit", countLimit}}}}}}};
        auto* templ = static_cast<engine::GameObject*>(engine::internal::MakeAsset(
            engine::AssetKind::Prefab, "Assets/Content/Prefabs/Emitter.prefab", prefab.dump()));
        if (templ == nullptr) {
            // ASSERT macros return without a value and cannot be used in a function that has a
            // result. The failure is recorded here instead, and callers stop on the null with
            // ASSERT_NE.
            ADD_FAILURE() << "the emitter prefab did not load";
            return nullptr;
        }
        return engine::Object::Instantiate(templ)->GetComponent<AudioAttach>();
    }

    // The simulated seconds (in frames of 0.1 s) at which requests were queued.
    static std::vector<int> RequestTenths(int frames) {
        std::vector<int> at;
        // Starting from the current size leaves out requests queued before the call. Requests are
        // noticed by the growth of the queue, so this works only while it is below
        // AudioProxy::kMaxQueued, where the size stops rising.
        std::size_t seen = AudioProxy::Instance().audioClips().size();
        for (int i = 1; i <= frames; ++i) {
            RunFrames(1, 0.1f);
            // A frame that queues two requests enters its number twice. Frame 10 stands for 1.0 s.
            for (const std::size_t now = AudioProxy::Instance().audioClips().size(); seen < now; ++seen) {
                at.push_back(i);
            }
        }
        return at;
    }
};

TEST_F(AudioAttachTest, EmittersRequestAfterTheirDelayUpToTheirCount) {
    struct Case {
        const char* what;
        float minInterval, maxInterval;
        int countLimit;
        std::size_t requests;
        bool repeat;
    };
    // The run lasts 15 s and the first delay is 1 s. With intervals of up to 4 s, three requests
    // are out by about 9 s, so the limit is what stops them. A maximum of 0 below the minimum
    // means a fixed interval, and a count limit of 0 means none: seven requests, 2 s apart, reach
    // about 13 s. Without an interval the limit of 3 plays no part.
    const Case cases[] = {
        {"intervals of 2 to 4 s, at most 3", 2.0f, 4.0f, 3, 3, false},
        {"a fixed interval without limit", 2.0f, 0.0f, 0, 7, false},
        {"no interval plays once", 0.0f, 0.0f, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioProxy::Instance().Clear();
        AudioAttach* emitter = Emitter("hit", 1.0f, c.minInterval, c.maxInterval, c.countLimit);
        ASSERT_NE(emitter, nullptr);
        const std::vector<int> at = RequestTenths(150);
        ASSERT_EQ(at.size(), c.requests);
        EXPECT_NEAR(at.front(), 10, 1) << "the first request comes about 1 s after the enabling";
        for (std::size_t i = 1; i < at.size(); ++i) {
            // In tenths of a second, 20 is the shortest interval of 2 s, and 42 is the longest of
            // 4 s plus two frames of slack, since a request can only fall on a frame.
            EXPECT_GE(at[i] - at[i - 1], 20);
            EXPECT_LE(at[i] - at[i - 1], 42);
        }
        const AudioItem& last = AudioProxy::Instance().audioClips().back();
        EXPECT_EQ(last.clipName, "hit");
        EXPECT_EQ(last.clipPackageName, "Fight") << "names are trimmed when woken";
        EXPECT_EQ(last.repeat, c.repeat) << "only a single-play emitter repeats";
        EXPECT_EQ(emitter->mClipOrder, last.ReqOrder());
        // Without this, the emitter that has no count limit would go on queueing during the frames
        // of the next case.
        engine::Object::DestroyImmediate(emitter->gameObject());
    }
}

TEST_F(AudioAttachTest, EachEnablingStartsAgainAndDisablingCancelsUnlessTheSoundContinues) {
    AudioAttach* emitter = Emitter("door", 0.0f, 0.0f, 0.0f, 0);
    ASSERT_NE(emitter, nullptr);
    RunFrames(3, 0.1f);
    // Disabling adds "door" to the cancel list but leaves the first request in the queue, so
    // enabling again brings the queue to two clips beside one cancel entry.
    emitter->gameObject()->SetActive(false);
    emitter->gameObject()->SetActive(true);
    RunFrames(3, 0.1f);
    EXPECT_EQ(AudioProxy::Instance().audioClips().size(), 2u) << "one request per enabling";
    EXPECT_EQ(AudioProxy::Instance().cancelClips(), std::vector<std::string>{"door"});

    // With this flag set, destroying the active emitter adds no cancel entry, and the one from the
    // earlier disabling stays alone.
    emitter->continuePlayAfterDestroy = true;
    engine::Object::DestroyImmediate(emitter->gameObject());
    EXPECT_EQ(AudioProxy::Instance().cancelClips().size(), 1u);

    auto* silent = Emitter("", 0.0f, 0.0f, 0.0f, 0);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->enabled()) << "an emitter without a clip switches itself off";
}

TEST_F(AudioAttachTest, TheProxyQueueIsBoundedAndKeepsTheNewestRequests) {
    AudioProxy& proxy = AudioProxy::Instance();
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    // 50 more than fit, so the 50 oldest entries of both the request queue and the cancel queue
    // must drop out.
    const std::size_t total = AudioProxy::kMaxQueued + 50;
    for (std::size_t i = 0; i < total; ++i) {
        last = proxy.Add("clip" + std::to_string(i), "", false);
        // 0 marks that no number has been taken yet. The start value is not assumed, because only
        // the distance between the first and last number is checked.
        first = first == 0 ? last : first;
        proxy.Cancel("clip" + std::to_string(i));
    }
    EXPECT_EQ(last - first, total - 1) << "order numbers rise by one";
    ASSERT_EQ(proxy.audioClips().size(), AudioProxy::kMaxQueued);
    EXPECT_EQ(proxy.audioClips().back().ReqOrder(), last);
    // If the numbers began at 1, the last would be kMaxQueued + 50 and the oldest one kept 51.
    EXPECT_EQ(proxy.audioClips().front().ReqOrder(), last - AudioProxy::kMaxQueued + 1);
    ASSERT_EQ(proxy.cancelClips().size(), AudioProxy::kMaxQueued);
    EXPECT_EQ(proxy.cancelClips().back(), "clip" + std::to_string(total - 1));
}

} // namespace
} // namespace rpg
