/*
 * Checks how key presses and releases become per-frame state: calls made between frames are
 * visible after the next RunFrames(1), and W's down and up edges are gone one frame later.
 */
#include "platform/engine/Input.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::KeyCode;

class InputTest : public rpgtest::EngineTest {};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::PressKey(KeyCode::W);
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "takes effect in the next frame";
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));

    Input::PressKey(KeyCode::W); // already down: no second edge
    Input::ReleaseKey(KeyCode::W);
    Input::PressKey(KeyCode::S);
    Input::ReleaseKey(KeyCode::S); // a tap within one frame
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
    // Both keys finish the frame released, so nothing counts as held although S still reports its
    // down edge.
    EXPECT_FALSE(Input::anyKey());
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
}

} // namespace
