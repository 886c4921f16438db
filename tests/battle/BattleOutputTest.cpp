// The battle log: keys by type and side, the skill text and the value, the colour runs, the one
// wrap at 50 display bytes with the colour tags kept on both halves, and the 200-line cap.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattleOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;
using Lines = std::vector<std::string>;

// The fixture sets up two fighters on opposite sides and a table whose templates print their own
// arguments, so a log line shows which key was chosen and where each argument landed.
class BattleOutputTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        // The tags F4, F9, F10 and E12 tell the keys apart in the output. The arguments are {0}
        // the clock's text, {1} the first fighter, {2} the skill, {3} the second fighter and {4}
        // the value.
        Table("LanguagePackage_cn", "id,Language\n"
                                    "BattleOutput_SkillName,[{0}]\n"
                                    "BattleOutput_001,{0}\n"
                                    "BattleOutput_002,end {0}\n"
                                    "BattleOutput_004,F4|{0}|{1}|{2}|{3}|{4}\n"
                                    "BattleOutput_009,F9|{1}|{2}|{3}|{4}\n"
                                    "BattleOutput_010,F10|{1}|{3}|{4}\n"
                                    "BattleOutput_012,E12|{0}|{1}|{2}|{3}|{4}\n");
        Load();
        // The last argument is the side. With side 0 acting, damage takes key 004; with side 1
        // acting it takes 012.
        friendly = Sync(Actor(Kind::Hero, 1), 0);
        enemy = Sync(Actor(Kind::Npc, 2), 1);
        // The clock reads the member when a line is written, so a test changes the stamp by
        // assigning time.
        out.clock = [this] { return time; };
    }

    // The line the begin key gives: the clock's text itself.
    Lines Wrap(const std::string& text) {
        // One log serves all the wrap cases, so the lines of the case before must go first.
        out.Clean();
        time = text;
        out.Begin();
        return out.OutputList();
    }

    BattleOutput out;
    std::string time = "T";
    std::shared_ptr<Fighter> friendly;
    std::shared_ptr<Fighter> enemy;
};

TEST_F(BattleOutputTest, KeysBySideWithTheSkillTextAndTheValue) {
    out.Output(OutputType::Damage, friendly, enemy, std::string("Slash"), 120);
    out.Output(OutputType::Damage, enemy, friendly, std::nullopt, 5);
    // No first fighter, an empty skill and no value each leave their field empty. The skill's
    // brackets go too, and the line falls under the enemy key.
    out.Output(OutputType::Damage, nullptr, friendly, std::string(), std::nullopt);
    out.Output(OutputType::Break, friendly, enemy, std::string("Bolt"), std::string("Sing"));
    out.Output(OutputType::Vertigo, friendly, enemy, std::nullopt, 2.5f);
    // Types 11 and 0 add no line, so the eight calls leave six lines.
    out.Output(static_cast<OutputType>(11), friendly, enemy, std::nullopt, 1);
    out.Output(static_cast<OutputType>(0), friendly, enemy, std::nullopt, 1);
    out.End();
    const Lines expected = {"F4|T|actor1|[Slash]|actor2|120", "E12|T|actor2||actor1|5", "E12|T|||actor1|",
                            "F9|actor1|[Bolt]|actor2|Sing",   "F10|actor1|actor2|2.5",  "end T"};
    EXPECT_EQ(out.OutputList(), expected);
}

TEST_F(BattleOutputTest, ColourRuns) {
    struct Case {
        const char* text;
        std::vector<HrefInfo> runs;
    };
    // A coloured run always has a plain run before it, empty if no text stands there: two tags
    // side by side give "", "x", "", "". After the last closing tag a plain run follows only if
    // text is left.
    const Case cases[] = {
        {"a<color=#f00>b</color>c", {{std::nullopt, "a"}, {"f00", "b"}, {std::nullopt, "c"}}},
        {"<color=#f00>b</color>", {{std::nullopt, ""}, {"f00", "b"}}},
        {"<color=#1>x</color><color=#2></color>", {{std::nullopt, ""}, {"1", "x"}, {std::nullopt, ""}, {"2", ""}}},
        // The colour is at least one character long and may hold a '>'; a run may hold a line break.
        {"<color=#>x>y</color>", {{std::nullopt, ""}, {">x", "y"}}},
        {"<color=#1>a\nb</color>!", {{std::nullopt, ""}, {"1", "a\nb"}, {std::nullopt, "!"}}},
        // A tag that never closes stays plain text.
        {"a<color=#1>b", {{std::nullopt, "a<color=#1>b"}}},
        {"<color=#1", {{std::nullopt, "<color=#1"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(out.GetOutputText(c.text), c.runs) << c.text;
    }
}

TEST_F(BattleOutputTest, OneWrapAtFiftyDisplayBytes) {
    const std::string a10(10, 'a');
    const std::string b50(50, 'b');
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    };
    // Tags do not count towards the 50. In the colour case 10 a's and 40 b's fill the first line,
    // which gets its own closing tag; the other 10 b's open the same colour again. A run that
    // starts just at the cut moves down whole and leaves no empty tags behind.
    const Case cases[] = {
        {"60 bytes", std::string(60, 'a'), {std::string(50, 'a'), a10}},
        {"50 bytes", std::string(50, 'a'), {std::string(50, 'a')}},
        {"40 bytes", std::string(40, 'a'), {std::string(40, 'a')}},
        {"a cut inside a colour run",
         a10 + "<color=#ff0000>" + b50 + "</color>cc",
         {a10 + "<color=#ff0000>" + std::string(40, 'b') + "</color>",
          "<color=#ff0000>" + std::string(10, 'b') + "</color>cc"}},
        {"a cut at a run's end",
         std::string(50, 'a') + "<color=#1>xyz</color>",
         {std::string(50, 'a'), "<color=#1>xyz</color>"}},
        // An ideograph counts two: the shortest prefix reaching 50 is 51 bytes long.
        {"an ideograph at the cut", std::string(49, 'a') + "中文", {std::string(49, 'a') + "中", "文"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap(c.text), c.lines) << c.name;
    }
}

TEST_F(BattleOutputTest, TheTwoHundredAndFirstLineDropsTheFirst) {
    for (int i = 1; i <= 201; ++i) {
        time = std::to_string(i);
        out.Begin();
    }
    ASSERT_EQ(out.OutputList().size(), BattleOutput::MaxNum);
    EXPECT_EQ(out.OutputList().front(), "2");
    EXPECT_EQ(out.OutputList().back(), "201");
    // A wrapped entry adds two lines, each dropping the oldest.
    time = std::string(60, 'z');
    out.Begin();
    // After 201 entries the log held "2" to "201"; the two halves of the wrapped entry pushed out
    // "2" and "3".
    EXPECT_EQ(out.OutputList().front(), "4");
    EXPECT_EQ(out.OutputList().back(), std::string(10, 'z'));
    out.Clean();
    EXPECT_TRUE(out.OutputList().empty());
}

TEST_F(BattleOutputTest, TheBattleStartsAndEndsItsLog) {
    battle->BattleOut->clock = [] { return std::string("t"); };
    battle->StartOutput();
    battle->Output(OutputType::Damage, friendly, enemy, std::nullopt, 3);
    battle->EndOutput();
    EXPECT_EQ(battle->BattleOut->OutputList(), (Lines{"t", "F4|t|actor1||actor2|3", "end t"}));
    // Without a log both calls must simply return. There is nothing to compare afterwards: getting
    // to the end is the check.
    battle->BattleOut = nullptr;
    battle->StartOutput();
    battle->Output(OutputType::Damage, friendly, enemy, std::nullopt, 3);
}

} // namespace
} // namespace rpg
