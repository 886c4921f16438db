/*
 * Follows the root object through its first steps: waking sets the instance and the log level, and
 * the first frame's start opens the log file. Later calls then show which steps repeat and which
 * do not. The tests check the log path, the file counter and the number of logger components.
 */
#include "app/GameMgr.h"

#include "foundation/DebugHelper.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rpg {
namespace {

namespace fs = std::filesystem;

using GameMgrTest = rpgtest::FoundationTest;

TEST_F(GameMgrTest, WakingMakesItTheRootAndRaisesTheLogLevelToErrorsOnly) {
    // The starting level is asserted first, so that the change to Error below is known to come
    // from waking. No frame is run: adding the component is enough.
    ASSERT_EQ(DebugHelper::LogLevel(), static_cast<int>(LogLevel::Warning));
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    GameMgr* mgr = root->AddComponent<GameMgr>();

    EXPECT_EQ(GameMgr::instance().get(), mgr);
    EXPECT_EQ(DebugHelper::LogLevel(), static_cast<int>(LogLevel::Error));
    EXPECT_TRUE(root->survivesSceneLoads());
}

TEST_F(GameMgrTest, StartBeginsFileLoggingOnceWithOneLoggerComponent) {
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    GameMgr* mgr = root->AddComponent<GameMgr>();
    RunFrames(1);

    ASSERT_EQ(root->GetComponents<DebugHelper>().size(), 1u);
    EXPECT_EQ(DebugHelper::instance().get(), root->GetComponent<DebugHelper>());
    const fs::path first = DebugHelper::GetLogerPath(SLogCategory::Normal);
    EXPECT_EQ(first.parent_path(), temp.path() / "persistent" / "Log");
    EXPECT_TRUE(first.filename().string().ends_with("_normal.log_1"));

    // An error line is used because it still passes at the level that waking has set.
    DebugHelper::LogError("from a frame");
    RunFrames(1);
    // The writer has to be drained before the size is read, or the line might not have reached the
    // file yet.
    ASSERT_TRUE(rpgtest::DrainLogWriter());
    EXPECT_GT(fs::file_size(first), 0u);

    // A second start does nothing; a second StartLog moves on to the next file, with the same logger.
    mgr->Start();
    // The counter is already one ahead of the open file: log_1 is in use, and 2 is the number the
    // next StartLog takes.
    EXPECT_EQ(DebugHelper::logCnt(), 2);
    mgr->StartLog();
    EXPECT_EQ(root->GetComponents<DebugHelper>().size(), 1u);
    EXPECT_TRUE(DebugHelper::GetLogerPath(SLogCategory::Normal).ends_with("_normal.log_2"));
}

} // namespace
} // namespace rpg
