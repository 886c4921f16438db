// The one list of the system's statics: it covers every source file that keeps state in a
// static, and what it resets comes back as a fresh process has it.
#include "app/StaticState.h"

#include "app/DeviceInfo.h"
#include "app/StepDownloadHelper.h"
#include "fighter/Fighter.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "presentation/CameraImageMirror.h"
#include "presentation/Effect.h"
#include "resources/AudioProxy.h"
#include "resources/MusicMgr.h"
#include "resources/Tree.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = RPG_SOURCE_DIR;
// Folders that do not exist are skipped by the scan, so a name may be listed before its folder is
// there.
const char* const kSubsystems[] = {"foundation", "resources",    "actors",  "fighter", "skills",
                                   "battle",     "presentation", "network", "app",     "ui"};
// The registries the list calls into: their types join by themselves.
const std::set<std::string> kRegistries = {"foundation/Singleton.h", "foundation/Singleton.cpp",
                                           "foundation/SingletonComponent.h", "foundation/SingletonComponent.cpp"};

// A static that holds state: a static data member or a function-local static, not a constant,
// a function or a lock.
bool DeclaresState(const std::string& line) {
    // Reads a line as static, a type, a separator, a name and then =, { or ;. A function has (
    // after its name and so does not match, while the lookahead drops const and constexpr, also
    // behind inline. In "static KeyConfig config;" the type is KeyConfig, the name is config and
    // the end is the semicolon.
    static const std::regex declaration(
        R"(^\s*static\s+(?!(inline\s+)?(const|constexpr)\b)(inline\s+)?[A-Za-z_][\w:<>,\s]*[\s\*&]+\w+\s*(=|\{|;))");
    // These words are looked for anywhere in the line, before the pattern is tried.
    if (line.find("thread_local") != std::string::npos || line.find("mutex") != std::string::npos) {
        return false;
    }
    return std::regex_search(line, declaration);
}

TEST(StaticStateTest, EveryFileThatKeepsStaticStateHasItsHeaderInTheList) {
    const std::string list = rpgtest::ReadFile(kSource / "app" / "StaticState.cpp");
    // With an empty list, every file that keeps state would be reported as missing; stopping here
    // names the real cause.
    ASSERT_FALSE(list.empty());
    std::vector<std::string> missing;
    int files = 0;
    for (const char* subsystem : kSubsystems) {
        if (!fs::is_directory(kSource / subsystem)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(kSource / subsystem)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".h" && path.extension() != ".cpp") {
                continue;
            }
            const std::string relative = path.lexically_relative(kSource).generic_string();
            if (kRegistries.contains(relative)) {
                continue;
            }
            std::istringstream lines(rpgtest::ReadFile(path));
            std::string line;
            bool keepsState = false;
            // keepsState is tested before the next line is read, so after a match the variable
            // still holds the declaration, which the failure message prints.
            while (!keepsState && std::getline(lines, line)) {
                keepsState = DeclaresState(line);
            }
            if (!keepsState) {
                continue;
            }
            ++files;
            // State in a source file counts for the header of the same name: app/Foo.cpp needs
            // app/Foo.h in the list.
            const std::string header =
                (path.parent_path() / (path.stem().string() + ".h")).lexically_relative(kSource).generic_string();
            // The search includes the quotes and the full relative path, so a header of the same
            // name in another folder does not count.
            if (list.find("#include \"" + header + "\"") == std::string::npos) {
                missing.push_back(relative + " (" + line + ")");
            }
        }
    }
    // Without this, a wrong source root or a pattern that matches nothing would leave the list of
    // missing files empty and pass.
    EXPECT_GT(files, 10) << "the scan finds the state the system is known to keep";
    EXPECT_TRUE(missing.empty()) << "state without a reset in app/StaticState.cpp:\n"
                                 << ::testing::PrintToString(missing);
}

TEST(StaticStateTest, TheScanTellsStateFromConstantsFunctionsAndLocks) {
    struct Case {
        const char* line;
        bool state;
    };
    // The first six lines are state in its various forms: with and without inline, a plain object,
    // a pointer, a template type and brace initialization. The rest each fail for a reason of
    // their own, such as const behind inline, a parenthesis after the name, or static_cast, where
    // no space follows static.
    const Case cases[] = {
        {"    static inline std::string music_battle;", true},
        {"    static inline std::uint64_t s_AudioAttackOrder = 1;", true},
        {"    static KeyConfig config;", true},
        {"    static LoggerState* state = new LoggerState();", true},
        {"    static std::optional<Shaders> shaders;", true},
        {"    static inline engine::Color red{1.0f, 0.3f, 0.2f, 1.0f};", true},
        {"    static inline const std::string UIPath = \"Assets\";", false},
        {"    static constexpr int kMax = 3;", false},
        {"    static const bool registered = (Register(), true);", false},
        {"    static void ResetStatics();", false},
        {"    [[nodiscard]] static std::string s_path();", false},
        {"    static std::string TypeName() { return Name(); }", false},
        {"    static std::mutex lock;", false},
        {"    thread_local bool t_reporting = false;", false},
        {"    return static_cast<int>(x);", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeclaresState(c.line), c.state) << c.line;
    }
}

// A fixture of its own, because gtest does not allow TEST and TEST_F to share one suite name, and
// the tests above need no fixture.
class StaticStateResetTest : public rpgtest::FoundationTest {};

// Does nothing: the listener case only needs a function to bind, and looks at whether it is
// registered.
void Record(const CoreEvent<int>&) {}

TEST_F(StaticStateResetTest, TheListPutsEveryKindOfStateBack) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // Must only look and not create anything. The singleton case therefore asks HasInstance,
        // since Instance would make the object it is checking for.
        std::function<bool()> fresh;
    };
    // Each row takes one piece of state, gives it a value other than its starting one, and knows
    // the value a fresh process has. The rows stand for kinds of state, such as constants,
    // counters, names, lists, listeners and singletons. The expected values are written out here,
    // so a changed default has to be changed here as well.
    const Case cases[] = {
        {"a writable constant", [] { Constants::gravity = 1.0f; }, [] { return Constants::gravity == 20.0f; }},
        {"a frame-event key", [] { Constants::s_skillaction_frame_key_rate = "x"; },
         [] { return Constants::s_skillaction_frame_key_rate == "rate"; }},
        {"the resource version", [] { Config::CurrentResVersion = "9.9"; },
         [] { return Config::CurrentResVersion == "0.0.0.0"; }},
        {"the language key", [] { ConfigMgr::set_CurLangKey("_en"); }, [] { return ConfigMgr::CurLangKey() == "_cn"; }},
        {"the day length", [] { DateTimeUtil::ONE_DAY = 5; }, [] { return DateTimeUtil::ONE_DAY == 86400; }},
        {"an event listener",
         [] {
             EventMgr::AddEventListener<int>(ECoreEventType::EID_ConfigMgrInit,
                                             EventMgr::CoreEventDelegate<int>::Bind<&Record>());
         },
         [] { return !EventMgr::HasEventListeners(ECoreEventType::EID_ConfigMgrInit); }},
        {"the node numbers", [] { Tree::nodeInstanceId = 50; }, [] { return Tree::nodeInstanceId == 1; }},
        {"the sound order", [] { AudioProxy::s_AudioAttackOrder = 7; },
         [] { return AudioProxy::s_AudioAttackOrder == 1; }},
        {"a music name", [] { MusicMgr::music_battle = "forest"; }, [] { return MusicMgr::music_battle.empty(); }},
        {"the fighter numbers", [] { Fighter::AutoIncreaseInstanceID = 40; },
         [] { return Fighter::AutoIncreaseInstanceID == 0; }},
        {"the effect numbers", [] { Effect::mAutoIncInstanceId = 40; }, [] { return Effect::mAutoIncInstanceId == 1; }},
        {"the post-effect width", [] { PostEffectHelper::renderTextureWidth = 1; },
         [] { return PostEffectHelper::renderTextureWidth == 640; }},
        {"the device tier", [] { DeviceInfo::m_DeviceState = BAD_DEVICE; },
         [] { return DeviceInfo::m_DeviceState == GOOD_DEVICE; }},
        {"the download lists", [] { StepDownloadHelper::downloadingList.push_back("a.qbx3d"); },
         [] { return StepDownloadHelper::downloadingList.empty(); }},
        {"a singleton", [] { (void)ConfigMgr::Instance(); }, [] { return !ConfigMgr::HasInstance(); }},
    };
    // All changes are made before any check, so the single reset below has to undo them together.
    for (const Case& c : cases) {
        c.change();
    }
    for (const Case& c : cases) {
        // Proves that each change took effect. Otherwise a row whose change did nothing would pass
        // after the reset without testing it.
        EXPECT_FALSE(c.fresh()) << c.what << " did not change";
    }
    ResetAllStatics();
    for (const Case& c : cases) {
        // A failure here names the kind of state that the reset list does not restore.
        EXPECT_TRUE(c.fresh()) << c.what;
    }
}

} // namespace
} // namespace rpg
