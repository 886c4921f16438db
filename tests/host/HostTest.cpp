// The host program, run as a user runs it: a configuration file in, exit code and output out.
#include "tests/fixtures/FileHelpers.h"
#include "tests/host/HostFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using rpgtest::ReadFile;
using ::testing::HasSubstr;
using ::testing::Not;
using Outcome = rpgtest::HostOutcome;

// Gives each test two scenes to choose from with "firstScene": Main, which quits by itself after
// half a second, and Idle, which ticks until a limit ends the run. Tests that run the sample use
// its own content and ignore both.
class HostTest : public rpgtest::HostFixture {
protected:
    void SetUp() override {
        temp.Write("content/Assets/Scenes/Main.scene", R"({"objects": [{"name": "Root", "components": [
            {"type": "SampleTicker", "properties": {"message": "main ticking", "quitAfterSeconds": 0.5}}]}]})");
        WriteIdleScene();
    }
};

TEST_F(HostTest, RunsToAFrameLimitAndPrintsOneSummaryLine) {
    const Outcome run = RunHost(Config(R"(, "firstScene": "Idle", "frameTime": 0.1, "limits": {"frames": 25})"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The first line break must also be the last character. Empty output would pass this check
    // too, since both sides would then be npos; the summary checks below rule that out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out; // exactly one line
    EXPECT_THAT(run.out, HasSubstr("25 frames, 2.500 s simulated"));
    EXPECT_THAT(run.out, HasSubstr("(frame limit)"));
    // Frame 20 at 0.1 s a frame is 2.00 s. The ticker's lines are looked for on the error stream,
    // which keeps standard output to the single summary line.
    EXPECT_THAT(run.err, HasSubstr("idle ticking: 2.00 s of simulated time (frame 20)"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "persistent"));
}

TEST_F(HostTest, StopsAtASimulatedTimeLimitWithTheDefaultFrameTime) {
    // No "frameTime" is given, so 60 frames for 2 seconds pin the default at a thirtieth of a
    // second. Without "firstScene" the run starts from the listed scene.
    const Outcome run = RunHost(Config(R"(, "scenes": ["Assets/Scenes/Idle.scene"], "limits": {"seconds": 2})"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("60 frames, 2.000 s simulated"));
    EXPECT_THAT(run.out, HasSubstr("(time limit)"));
}

TEST_F(HostTest, EndsWhenTheApplicationQuits) {
    // Main asks the application to quit after half a second.
    const Outcome run = RunHost(Config(R"(, "firstScene": "Main", "frameTime": 0.1, "limits": {"frames": 1000})"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Half a second at 0.1 s a frame is 5 frames. The limit of 1000 is far enough away that only
    // the quit can have ended the run.
    EXPECT_THAT(run.out, HasSubstr("5 frames, 0.500 s simulated"));
    EXPECT_THAT(run.out, HasSubstr("(the application quit)"));
    EXPECT_THAT(run.err, HasSubstr("main ticking: application quit"));
}

TEST_F(HostTest, TheEngineTakesTheGameLayersFromTheConfiguration) {
    // A scene naming a layer of the game loads once the configuration names that layer.
    temp.Write("content/Assets/Scenes/Layered.scene", R"({"objects": [{"name": "Hero", "layer": "Fighter",
        "components": [{"type": "SampleTicker", "properties": {"quitAfterSeconds": 0.2}}]}]})");
    // Both runs share this text and differ only in "layers", so the failure of the second can only
    // come from the missing layer name.
    const std::string layered = R"(, "firstScene": "Layered", "frameTime": 0.1, "limits": {"frames": 10})";
    const Outcome named = RunHost(Config(layered + R"(, "layers": {"8": "Fighter", "9": "Hide"})"));
    EXPECT_EQ(named.exitCode, 0) << named.err;
    const Outcome unnamed = RunHost(Config(layered));
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_THAT(unnamed.err, HasSubstr("unknown layer 'Fighter'"));
}

TEST_F(HostTest, ConfiguredPreferencesFillOnlyKeysTheStoreDoesNotHold) {
    const std::string config = Config(
        R"(, "firstScene": "Idle", "limits": {"frames": 2}, "preferences": {"musicVolume": 30, "lang": "en", "gamma": 1.5})");
    // The first run starts without a stored file, so all three configured values must be written.
    ASSERT_EQ(RunHost(config).exitCode, 0);
    const auto prefs = temp.path() / "persistent" / "playerprefs.json";
    std::string saved = ReadFile(prefs);
    EXPECT_THAT(saved, HasSubstr("\"musicVolume\""));
    EXPECT_THAT(saved, HasSubstr("\"en\""));
    EXPECT_THAT(saved, HasSubstr("1.5"));

    // A value saved by an earlier run stays.
    temp.Write("persistent/playerprefs.json",
               R"({"format": 1, "entries": {"musicVolume": {"type": "int", "value": 55}}})");
    // The file now holds only musicVolume, so the same configuration must leave 55 in place and
    // add lang again.
    ASSERT_EQ(RunHost(config).exitCode, 0);
    saved = ReadFile(prefs);
    EXPECT_THAT(saved, HasSubstr("55"));
    // This searches the whole file, so no other stored value may contain the digits 30.
    EXPECT_THAT(saved, Not(HasSubstr("30")));
    EXPECT_THAT(saved, HasSubstr("\"lang\""));
}

// Hosts sharing one persistent root keep each other's changes: each save merges its own keys
// into the file as it is then, under a lock.
TEST_F(HostTest, HostsRunningAtOnceOnOnePersistentRootLoseNoPreference) {
    constexpr int kHosts = 8;
    std::vector<std::unique_ptr<rpgtest::HostProgram>> hosts;
    for (int i = 0; i < kHosts; ++i) {
        const std::string name = "host" + std::to_string(i);
        // Every host reads a configuration file of its own, because the runs overlap and a shared
        // host.json would be overwritten before some had read it. Host 3, for example, gets
        // "key3": 103.
        const auto config = temp.Write(
            name + ".json", Config(R"(, "firstScene": "Idle", "limits": {"frames": 3}, "preferences": {"key)" +
                                   std::to_string(i) + R"(": )" + std::to_string(100 + i) + "}"));
        hosts.push_back(std::make_unique<rpgtest::HostProgram>(config, temp.path(), name));
    }
    // All hosts are started before the first wait. Starting and waiting in one loop would run them
    // one after another, and their saves could never meet.
    for (const auto& host : hosts) {
        host->Start();
    }
    for (const auto& host : hosts) {
        const Outcome run = host->Wait();
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string saved = ReadFile(temp.path() / "persistent" / "playerprefs.json");
    for (int i = 0; i < kHosts; ++i) {
        // One missing key means that a host wrote back a file it had read before another host's
        // save. The quotes make each key match whole.
        EXPECT_THAT(saved, HasSubstr("\"key" + std::to_string(i) + "\"")) << saved;
    }
}

// Runs the prepared sample package and checks the order of the start-up on the error stream, then
// the sample's reports on standard output. Most expected numbers come from the sample content, so
// a change to its tables or scenes has to be carried over here. The four team lines are matched as
// one block, so nothing may be printed between them.
TEST_F(HostTest, TheSampleStartsStepByStepThenRunsItsBattleScene) {
    const Outcome run = RunHost(SampleConfig(std::string(RPG_BINARY_DIR) + "/sample-package"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each step starts from the previous one's callback or event, so the order is fixed.
    const char* steps[] = {
        "bundle dependencies ready: mapping file and manifest read",
        "resident bundles ready",
        "configuration ready: event 3 with 1, 23 tables",
        "resident resource list read: 1 directory, 1 asset",
        "camera manager ready: event 17 with 1, UI camera 'UICamera'",
        "scene ready: event 30 with Battle_Forest",
        "music started: bgm_forest, 2 fight sounds preloaded",
        "sample scene running: 2.00 s of simulated time",
    };
    // Each search begins where the previous step was found, so a step logged too early counts as
    // missing. The steps must therefore stay listed in the order in which they are logged.
    std::size_t at = 0;
    for (const char* step : steps) {
        const std::size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.err;
        at = found;
    }
    // 加载 means "load": no error line that starts with this word may appear.
    EXPECT_THAT(run.err, Not(HasSubstr("[Error] 加载")));
    // The sample owner's skills, each with its buffs' timelines: hers where her gender or job has one.
    EXPECT_THAT(run.out,
                HasSubstr("rpg-host: skill 1001 (normal) level 1 valid; buff 10011: 22 frames, events 12,46\n"));
    // This text has no closing line break, unlike the one for skill 1001, so more may follow on
    // the same line.
    EXPECT_THAT(run.out,
                HasSubstr("rpg-host: skill 1002 (slot 1) level 1 valid; buff 10021: 26 frames, events 0,4 8,47"));
    EXPECT_THAT(run.out, HasSubstr("rpg-host: skill 1005 (passive) level 1 valid"));
    // The sample team table as the player's team: the main hero with its pet, then the fellow.
    EXPECT_THAT(run.out,
                HasSubstr("rpg-host: team hero 1 level 5: life 9768.0, attack 68.0, defence 34.6\n"
                          "rpg-host: team pet 501 level 5 (pet of hero 1): life 1292.0, attack 61.2, defence 30.0\n"
                          "rpg-host: team fellow 301 level 4: life 10584.0, attack 47.8, defence 20.0\n"
                          "rpg-host: team JSON 2183 characters for 2 members; battle copies identical\n"));
    // The culled decorations rely on the layers that SampleConfig copies from the sample's own
    // configuration, which name the "Hide" layer.
    EXPECT_THAT(
        run.out,
        HasSubstr("scene Battle_Forest loaded from its bundle; 5 decorations (4 culled), 2 out of the camera's view"));
    // If a texture could not be read, the host would print "not in place" with a count instead, so
    // this line also shows that the textures were read.
    EXPECT_THAT(run.out, HasSubstr("runway tile lightmaps in place: 2 entries for 2 renderers"));
    // Loaded as a battle loads its scene: the camera rig, its camera and the coming camera found.
    EXPECT_THAT(run.out, HasSubstr("rpg-host: battle scene Battle_Forest loaded: camera rig camera_target with camera "
                                   "BattleRigCamera, coming camera Camera_on-off\n"));
    EXPECT_THAT(run.out, HasSubstr("rpg-host: music bgm_town; settings saved"));
    // The sample map's level, the spawn groups of its scene and the versus fields.
    EXPECT_THAT(run.out, HasSubstr("rpg-host: level 1 level_forest_1: monsters 9001 at 1, 9002 at 2 (level 3); boss "
                                   "9003 level 5 at 2, rage buff 10201"));
    EXPECT_THAT(run.out, HasSubstr("rewards for 120 minutes: exp 120, partner exp 60, krel 5, cruise 15, gold 125"));
    EXPECT_THAT(run.out,
                HasSubstr("rpg-host: spawn group 3: boss at (0, 0, 100), 2 points (no NPC), ready distance 8"));
    EXPECT_THAT(run.out, HasSubstr("rpg-host: versus field 2: at (30, 0, 80) facing (1, 0, 0)"));
}

// The skirmish is a mode of the host, chosen with "sampleBattle": "skirmish"; the normal battle is
// the default. Three seconds are too short for the skirmish's end, so the host reports it
// unfinished at quit.
TEST_F(HostTest, TheSkirmishRunsWhenTheConfigurationChoosesIt) {
    std::string config = SampleConfig(std::string(RPG_BINARY_DIR) + "/sample-package");
    // The plain configuration runs first, to show that no skirmish line appears unless one is
    // asked for.
    const Outcome normal = RunHost(config);
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_THAT(normal.out, Not(HasSubstr("rpg-host: skirmish")));
    // The last character of the configuration is its closing brace, so inserting before it adds a
    // key to the outermost object. The text must begin with a comma.
    config.insert(config.size() - 1, R"(, "sampleBattle": "skirmish")");
    const Outcome skirmish = RunHost(config);
    ASSERT_EQ(skirmish.exitCode, 0) << skirmish.err;
    EXPECT_THAT(skirmish.out, HasSubstr("rpg-host: skirmish 1 s: hero 1 (left) Idle at (-1.50, 0.00, -2.50)"));
    EXPECT_THAT(skirmish.out, HasSubstr("rpg-host: skirmish unfinished: "));
    EXPECT_THAT(skirmish.out, HasSubstr("rpg-host: battle scene Battle_Forest loaded"));
}

// The skirmish begins once the sample's preload has ended (its end clears the caches the
// skirmish fills): every buff it casts has its row, and the sample seed gives its hash.
TEST_F(HostTest, TheSkirmishBeginsAfterThePreloadWithEveryRow) {
    std::string config = SampleConfig(std::string(RPG_BINARY_DIR) + "/sample-package");
    // Must match SampleConfig's text exactly. If it were not found, replace would get npos as its
    // position and throw std::out_of_range, and the test would fail here, before the host runs.
    const std::string fourSeconds = R"("limits": {"seconds": 4})";
    config.replace(config.find(fourSeconds), fourSeconds.size(), R"("limits": {"seconds": 60})");
    // A fixed seed makes the fight repeatable, which is what allows an exact hash to be expected
    // below.
    config.insert(config.size() - 1, R"(, "sampleBattle": "skirmish", "randomSeed": 20240101)");
    const Outcome run = RunHost(config);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Of the 933 steps 900 are fighting, which leaves 33 outside the fight. A change to the
    // skirmish's rules or its sample data can alter these counts and the hash, and the expected
    // text must then be updated with it.
    EXPECT_THAT(run.out, HasSubstr("rpg-host: skirmish 933 steps (900 fighting), 1 death, no winner, hash "
                                   "4a11756ac3fdcb00\n"));
    // The two Chinese texts mean "configuration does not exist" and "does not exist in the buff
    // table". Either would show that the skirmish looked up a row that was not there.
    EXPECT_THAT(run.err, Not(HasSubstr("配置不存在")));
    EXPECT_THAT(run.err, Not(HasSubstr("在buff配表中不存在"))) << "the function points have their rows";
}

// As the README says: an empty game server host leaves the game server out, the local peer too.
TEST_F(HostTest, AnEmptyGameServerHostLeavesTheGameServerOut) {
    std::string config = SampleConfig(std::string(RPG_BINARY_DIR) + "/sample-package");
    // The path of the local peer is given on purpose: the test shows that the host setting alone
    // decides, even with a peer configured.
    config.insert(config.size() - 1, R"(, "network": {"gameServerHost": "", "gameServerPeer": ")" +
                                         std::string(RPG_BINARY_DIR) + R"(/rpg-gameserver"})");
    const Outcome run = RunHost(config);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both streams are searched at once, so the words "game server" may not appear in any message
    // of this run, not even one saying that it was skipped.
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("game server")));
    EXPECT_THAT(run.out, HasSubstr("rpg-host: battle scene Battle_Forest loaded"));
}

// Goes through the ways a start can be refused: a bad configuration, a first scene that does not
// parse, and wrong command-line arguments. Exit code 2 stands for missing arguments, and 1 for a
// file that was named but could not be used.
TEST_F(HostTest, BadConfigurationGivesAClearMessageAndAFailingExitCode) {
    struct Case {
        const char* what;
        std::string config;
        // Only a part of the expected message. Several cases stop before the allowed range, so the
        // bounds can change without touching the table.
        const char* message;
    };
    // Cases built with Config start from a valid configuration whose content folder SetUp has
    // made, so the added key is the only fault. The number 18446744073709551615 is the largest
    // unsigned 64-bit value: it parses as an integer but does not fit a signed one. 1e999 is
    // beyond the range of a double.
    const Case cases[] = {
        {"not JSON", "{\"content\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "expected a JSON object"},
        {"missing content", R"({"package": "p", "persistentRoot": "q"})", "\"content\": missing"},
        {"content folder absent", R"({"content": "nowhere", "package": "p", "persistentRoot": "q"})", "no such folder"},
        {"frame time not positive", Config(R"(, "frameTime": 0)"), "\"frameTime\": must lie in"},
        {"frame time as text", Config(R"(, "frameTime": "fast")"), "\"frameTime\": expected a number"},
        {"misspelt key", Config(R"(, "frametime": 0.1)"), "\"frametime\": unknown key"},
        {"bad limit", Config(R"(, "limits": {"frames": -3})"), "\"limits.frames\": must lie in"},
        {"unknown orientation", Config(R"(, "screen": {"orientation": "Sideways"})"), "\"screen.orientation\""},
        {"missing scene file", Config(R"(, "scenes": ["Assets/Scenes/Gone.scene"])"), "no such scene file"},
        {"first scene not listed", Config(R"(, "firstScene": "Elsewhere")"), "'Elsewhere' is not among the scenes"},
        {"preference of no stored kind", Config(R"(, "preferences": {"musicVolume": [1]})"),
         "\"preferences.musicVolume\""},
        {"number too large", Config(R"(, "screen": {"dpi": 1e999})"), "at \"screen.dpi\": number out of range: 1e999"},
        {"seed above the signed range", Config(R"(, "randomSeed": 18446744073709551615)"),
         "\"randomSeed\": out of range"},
        {"preference above the signed range", Config(R"(, "preferences": {"token": 18446744073709551615})"),
         "\"preferences.token\": out of range"},
        {"limits without a limit", Config(R"(, "limits": {})"), "\"limits\": give \"frames\" or \"seconds\""},
        {"nested too deep", Config(R"(, "device": )" + std::string(5000, '[') + std::string(5000, ']')),
         "nested deeper than 256 levels"},
        {"layer beyond the table", Config(R"(, "layers": {"32": "Top"})"), "\"layers.32\": expected a layer number"},
        {"layer not a number", Config(R"(, "layers": {"eight": "Fighter"})"), "\"layers.eight\": expected a layer"},
        {"layer without a name", Config(R"(, "layers": {"8": ""})"), "\"layers.8\": expected a non-empty text"},
        {"sample battle of no kind", Config(R"(, "sampleBattle": "boss")"),
         "\"sampleBattle\": expected \"normal\" or \"skirmish\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = RunHost(c.config);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("bad host configuration"));
        EXPECT_THAT(run.err, HasSubstr("host.json: "));
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // A refused configuration never becomes a run, so there is no summary line on standard
        // output.
        EXPECT_TRUE(run.out.empty());
    }

    // Here the configuration is valid and the scene file is at fault, so the message must name the
    // scene and the line instead of host.json.
    temp.Write("content/Assets/Scenes/Main.scene", "{ broken");
    const Outcome broken = RunHost(Config(R"(, "firstScene": "Main")"));
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_THAT(broken.err, HasSubstr("Main.scene: line 1"));
    EXPECT_THAT(broken.err, HasSubstr("the first scene 'Main' could not be loaded"));

    EXPECT_EQ(RunHostWith(std::vector<std::string>{}).exitCode, 2);
    EXPECT_EQ(RunHostWith({(temp.path() / "absent.json").string()}).exitCode, 1);
    const Outcome folder = RunHostWith({temp.path().string()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_THAT(folder.err, HasSubstr("is a folder, not a configuration file"));
    // A folder has to be recognised before parsing; otherwise the user would read about bad JSON
    // in something that is not a file.
    EXPECT_THAT(folder.err, Not(HasSubstr("JSON")));
}

// A first scene that no JSON reader can take whole fails that load with a message, never the
// program (an uncaught exception or a stack overflow).
TEST_F(HostTest, AFirstSceneWithANumberOutOfRangeOrNestedTooDeepFailsCleanly) {
    std::string deep = R"({"objects": [)";
    // Each round opens an object and an array, two levels, so 7000 rounds nest about 14000 deep
    // against a limit of 256. The next loop closes every one of them, which leaves the depth as
    // the only thing wrong with the text.
    for (int i = 0; i < 7000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 7000; ++i) deep += "]}";
    deep += "]}";
    // Column 61 counts from 1 and is where 1e999 begins: the opening bracket of the position array
    // is column 57, followed by "0", a comma and a space.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"objects": [{"name": "Root", "transform": {"position": [0, 1e999, 0]}}]})",
         "Main.scene: line 1, column 61, at \"objects[0].transform.position[1]\": number out of range: 1e999"},
        {deep, "Main.scene: nested deeper than 256 levels"},
    };
    for (const auto& [scene, message] : cases) {
        SCOPED_TRACE(message);
        temp.Write("content/Assets/Scenes/Main.scene", scene);
        // The frame limit ends the run soon if the host should accept the scene after all, so that
        // the test fails on the exit code instead of waiting.
        const Outcome run = RunHost(Config(R"(, "firstScene": "Main", "limits": {"frames": 2})"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr(message));
        EXPECT_THAT(run.err, HasSubstr("the first scene 'Main' could not be loaded"));
    }
}

} // namespace
