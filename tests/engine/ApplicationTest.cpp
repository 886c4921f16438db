// Host-set application, quality and screen settings.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "tests/fixtures/EngineTest.h"

namespace engine {
namespace {

using ApplicationTest = rpgtest::EngineTest;

TEST_F(ApplicationTest, StreamingAssetsFollowThePackageUnlessSet) {
    // Setting the data path alone is enough: the streaming path is put together from it on
    // reading, as a jar URL pointing at the package's assets folder.
    Application::set_dataPath("/opt/game/package");
    EXPECT_EQ(Application::streamingAssetsPath(), "jar:file:///opt/game/package!/assets");
    // A path set by the host replaces the derived one entirely, without the jar form.
    Application::set_streamingAssetsPath("/srv/streaming");
    EXPECT_EQ(Application::streamingAssetsPath(), "/srv/streaming");
    // Reset clears the data path as well and brings back the Android platform.
    Application::Reset();
    EXPECT_EQ(Application::dataPath(), "");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());
}

TEST_F(ApplicationTest, QuitIsOnlyRecordedAndResetClearsIt) {
    EXPECT_FALSE(Application::IsQuitRequested());
    // Quit returns to its caller, so code after it still runs and can ask to quit again.
    Application::Quit(3);
    Application::Quit(7); // a later request does not change the first one's code
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 3);
    Application::Reset();
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 0);
}

TEST_F(ApplicationTest, QualityValuesAreClampedToTheirRanges) {
    const int last = static_cast<int>(QualitySettings::names().size()) - 1;
    // Level 4 must exist for the in-range check below; otherwise it would be clamped and the
    // comparison would fail for the wrong reason.
    ASSERT_GE(last, 4);
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    // Quality levels are indexes into names(), so 99 lands on the last name and -1 on the first.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), last);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::set_vSyncCount(0);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    // The vertical sync count is held to at most 4.
    QualitySettings::set_vSyncCount(9);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
}

TEST_F(ApplicationTest, SafeAreaAndResolutionsFollowTheScreenUntilSet) {
    // No host value is set yet, so the safe area covers the whole screen and the list of
    // resolutions holds just the current one.
    Screen::SetSize(2400, 1080);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2400, 1080));
    ASSERT_EQ(Screen::resolutions().size(), 1u);
    EXPECT_EQ(Screen::resolutions()[0], (Resolution{2400, 1080, 60}));

    Screen::set_safeArea(Rect(80, 0, 2240, 1080));
    // The size changes after the safe area was set, which shows that a set area is not recomputed
    // or cut to the narrower screen.
    Screen::SetResolution(1680, 756, true);
    EXPECT_EQ(Screen::width(), 1680);
    EXPECT_EQ(Screen::height(), 756);
    EXPECT_EQ(Screen::safeArea(), Rect(80, 0, 2240, 1080)); // the host's value stands
    Screen::set_resolutions({{1280, 720, 60}, {1920, 1080, 60}});
    EXPECT_EQ(Screen::resolutions().size(), 2u);

    // Width and height are each raised to at least 1, so no later division by the size meets a
    // zero.
    Screen::SetResolution(0, -5, false);
    EXPECT_EQ(Screen::currentResolution(), (Resolution{1, 1, 60}));
    Screen::Reset();
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    // Reset drops the host's area, which follows the size again; the size is read back here so
    // that the test does not depend on the default.
    EXPECT_EQ(Screen::safeArea(),
              Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

TEST_F(ApplicationTest, SystemInfoTakesHostValues) {
    SystemInfo::Values v;
    v.graphicsDeviceName = "Mali-G76";
    v.systemMemorySize = 3000;
    v.processorCount = 6;
    SystemInfo::Set(v);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Mali-G76");
    EXPECT_EQ(SystemInfo::systemMemorySize(), 3000);
    EXPECT_EQ(SystemInfo::processorCount(), 6);
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Headless");
    // The processor count is tested just for being at least 1, since its default is not a fixed
    // number here.
    EXPECT_GE(SystemInfo::processorCount(), 1);
}

} // namespace
} // namespace engine
