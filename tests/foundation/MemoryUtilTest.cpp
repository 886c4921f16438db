/*
 * Checks how MemoryUtil frees Lua garbage at once and unused engine assets over the following
 * frames. Two probes show what was collected: a table held only by a weak Lua list, and audio
 * clips watched through engine::Ref. The Lua part depends on LuaMgr existing and having its
 * luaState set, and the frame-by-frame unload in ReleaseMemory on a root object, which the GameMgr
 * component provides.
 */
#include "foundation/MemoryUtil.h"

#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "foundation/DebugHelper.h"
#include "tests/fixtures/LuaScriptTest.h"

#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GC.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::LogType;

// A bare state: the collection is what counts, not what the state holds.
class MemoryUtilTest : public rpgtest::LuaScriptTest {
protected:
    MemoryUtilTest() : LuaScriptTest(Bindings::None) {}
    void SetUp() override {
        LuaScriptTest::SetUp();
        // Stopping the automatic collector means only an explicit collection can clear held[1].
        // Mode 'v' makes the list's values weak, so the list does not keep the table alive.
        ASSERT_TRUE(
            state.DoString("collectgarbage('stop'); held = setmetatable({}, {__mode = 'v'}); held[1] = {}").ok());
    }

    // Whether the table only the weak list held is still there: no full collection has run.
    bool LuaGarbageLeft() { return state.DoString<bool>("return held[1] ~= nil").value(); }

    // The returned Ref turns false once the clip is unloaded and does not itself count as a use of
    // it.
    static engine::Ref<engine::AudioClip> LooseClip(const char* name) {
        return engine::Ref<engine::AudioClip>(engine::AudioClip::Create(name, 1.0f));
    }
};

TEST_F(MemoryUtilTest, ReleaseMemoryUnloadsUnusedAssetsOverTheNextFramesThenCollects) {
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    DebugHelper::set_LogLevel(LogLevel::Info);
    LuaMgr::Instance()->luaState = &state;
    const auto unused = LooseClip("unused");
    const auto used = LooseClip("used");
    // An AudioSource in the scene refers to this clip, which is what protects it from the unload.
    engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>()->clip = used;

    MemoryUtil::ReleaseMemory();
    EXPECT_FALSE(LuaGarbageLeft());
    EXPECT_TRUE(log.Has(LogType::Log, "LuaGC"));
    EXPECT_TRUE(unused); // the unload waits for the next frames
    EXPECT_EQ(engine::GC::CollectionCount(), 0);

    RunFrames(3);
    EXPECT_FALSE(unused);
    EXPECT_TRUE(used);
    // The engine collection runs only after the unload, so its count is still 0 right after the
    // call.
    EXPECT_EQ(engine::GC::CollectionCount(), 1);
}

TEST_F(MemoryUtilTest, CollectLuaMemNeedsALuaManagerAndItsState) {
    MemoryUtil::CollectLuaMem();
    EXPECT_FALSE(LuaMgr::HasInstance()); // never made one
    EXPECT_TRUE(LuaGarbageLeft());

    DebugHelper::set_LogLevel(LogLevel::Info);
    LuaMgr* mgr = LuaMgr::Instance();
    MemoryUtil::CollectLuaMem(); // no state yet: only the log line
    EXPECT_EQ(log.Count(LogType::Log, "LuaGC"), 1);
    EXPECT_TRUE(LuaGarbageLeft());

    mgr->luaState = &state;
    MemoryUtil::CollectLuaMem();
    EXPECT_EQ(log.Count(LogType::Log, "LuaGC"), 2);
    EXPECT_FALSE(LuaGarbageLeft());
}

TEST_F(MemoryUtilTest, WithoutARootObjectOnlyLuaIsCollectedAndTheEngineCanStillBeAsked) {
    LuaMgr::Instance()->luaState = &state;
    const auto unused = LooseClip("unused");

    MemoryUtil::ReleaseMemory();
    EXPECT_TRUE(log.Has(LogType::Warning, "no root object"));
    EXPECT_FALSE(LuaGarbageLeft());
    RunFrames(3);
    EXPECT_TRUE(unused);

    // The direct call needs no root object. It unloads the clip but, unlike the full release, adds
    // no engine collection.
    MemoryUtil::CollectNativeMem();
    RunFrames(1);
    EXPECT_FALSE(unused);
    EXPECT_EQ(engine::GC::CollectionCount(), 0);
}

} // namespace
} // namespace rpg
