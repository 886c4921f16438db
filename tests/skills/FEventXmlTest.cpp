/*
 * Checks the XML form of skill events: the exact element each kind writes, how it is read back,
 * and whether the battle's own reader takes the same values from it. Single tests cover rounding,
 * defaults, missing or odd parameters and childless elements. A table then holds one configured
 * event per class with its expected parameters. All rows are saved into one timeline, passed as
 * text to SkillActionEventCfgMgr, compared by position, and finally loaded and saved again by the
 * event classes. The last two tests cover the order of events on a track and the rule that battle
 * sources do not include the authoring headers.
 */
#include "skills/FEvent.h"
#include "skills/FEventAnim.h"
#include "skills/FEventBullet.h"
#include "skills/FEventCamera.h"
#include "skills/FEventEffect.h"
#include "skills/FEventHit.h"
#include "skills/FEventValues.h"
#include "skills/SkillActionEventCfgMgr.h"

#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::FrameRange;
using engine::Vector3;

// Adds nothing to its base; it only gives these tests a suite name of their own.
class FEventXmlTest : public rpgtest::SkillsTest {};

// The element as text, without indentation or declaration.
std::string Text(const pugi::xml_node& node) {
    std::ostringstream out;
    // Raw output has no line breaks, so elements can be compared as whole strings. The order of
    // attributes and children counts in such a comparison.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// Saves the event alone and gives its element back from a document of its own.
struct Saved {
    // A pugixml node is only a handle into its document. Both are kept together so that the node
    // stays valid as long as the struct does.
    pugi::xml_document doc;
    pugi::xml_node node;
};

// Fills the caller's object instead of returning one, because a pugixml document cannot be copied.
void Save(const FEvent& event, Saved& saved) {
    saved.node = event.SaveToXml(saved.doc);
}

TEST_F(FEventXmlTest, TheHitPointExampleWritesItsExactElementAndReadsBack) {
    auto* hit = FEvent::Create<FSkillHitEvent>(FrameRange{12, 20});
    ASSERT_NE(hit, nullptr);
    hit->SetHitEffectId(3001);
    hit->SetTriggerBuffId(0);
    hit->SetTriggerBuffRate(0);
    hit->SetMoveType(1);
    // Speeds and distances are stored as whole hundredths. 1.239 becomes 123, and the last digit
    // is cut off rather than rounded.
    hit->SetInitSpeed(1.239f);
    hit->SetAcceleration(0.0f);
    hit->SetMoveDistance(2.0f);
    Saved saved;
    Save(*hit, saved);
    EXPECT_EQ(Text(saved.node), R"(<event startFrame="12" endFrame="20" type="46">)"
                                R"(<param name="hiteffect" value="3001" valueType="int"/>)"
                                R"(<param name="buffid" value="0" valueType="int"/>)"
                                R"(<param name="rate" value="0" valueType="int"/>)"
                                R"(<param name="moveType" value="1" valueType="int"/>)"
                                R"(<param name="initSpeed" value="123" valueType="int"/>)"
                                R"(<param name="acceleration" value="0" valueType="int"/>)"
                                R"(<param name="moveDist" value="200" valueType="int"/>)"
                                R"(</event>)")
        << "the empty link is left out; no affectBySing";

    // Starts from a fresh event, so the values checked below can only come from the element. The
    // speed returns as 1.23 and not 1.239, which means that saving loses what lies below a
    // hundredth.
    auto* back = FEvent::Create<FSkillHitEvent>(FrameRange{0, 1});
    back->LoadFromXml(saved.node);
    EXPECT_FLOAT_EQ(back->InitSpeed(), 1.23f);
    EXPECT_FLOAT_EQ(back->MoveDistance(), 2.0f);
    EXPECT_EQ(back->HitEffectId(), 3001);
    EXPECT_EQ(back->MoveType(), 1);
    EXPECT_EQ(back->HitEffectLink(), "");
    ASSERT_TRUE(back->EventParams().has_value());
    // Seven parameters for eight settings: the link was never set and so is not written, and it
    // reads back as an empty string.
    EXPECT_EQ(back->EventParams()->size(), 7u);
}

TEST_F(FEventXmlTest, HundredthsTruncateTowardZeroAndSaturate) {
    // 0.999 gives 99 and -1.999 gives -199, so both signs are cut toward zero. 1e10 times 100 lies
    // far outside 32 bits and has to be limited before the conversion, since casting such a float
    // to int is undefined in C++.
    const std::vector<std::pair<float, const char*>> cases = {
        {1.239f, "123"},   {-0.5f, "-50"},        {0.999f, "99"},
        {-1.999f, "-199"}, {1e10f, "2147483647"}, {-1e10f, "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        auto* move = FEvent::Create<FMoveEvent>(FrameRange{0, 5});
        move->SetInitSpeed(value);
        Saved saved;
        Save(*move, saved);
        // Looks the parameter up by name, so its position among the others does not matter. A
        // missing one would give an empty string and fail the comparison.
        EXPECT_STREQ(saved.node.find_child_by_attribute("param", "name", "initSpeed").attribute("value").value(), text);
    }
}

TEST_F(FEventXmlTest, EventsWithoutParametersWriteNoChildrenAndReadNone) {
    // Neither class has values to save, so the element closes itself and carries just the range
    // and the type number.
    const std::vector<std::pair<FEvent*, const char*>> cases = {
        {FEvent::Create<FPlaySoundEvent>(FrameRange{3, 9}), R"(<event startFrame="3" endFrame="9" type="2"/>)"},
        {FEvent::Create<FSelectTargetEvent>(FrameRange{0, 1}), R"(<event startFrame="0" endFrame="1" type="49"/>)"},
    };
    for (const auto& [event, text] : cases) {
        SCOPED_TRACE(text);
        Saved saved;
        Save(*event, saved);
        EXPECT_EQ(Text(saved.node), text);
        event->LoadFromXml(saved.node);
        EXPECT_FALSE(event->EventParams().has_value()) << "a childless element leaves the list unset";
    }

    // Nor does a childless element replace a list read before.
    pugi::xml_document doc;
    // pugixml accepts several top-level elements, so one string supplies both the element with a
    // parameter and the childless one after it.
    ASSERT_TRUE(doc.load_string(R"(<event><param name="npcId" value="4" valueType="int"/></event><event/>)"));
    auto* summon = FEvent::Create<FSummonEvent>(FrameRange{0, 1});
    summon->LoadFromXml(doc.first_child());
    summon->LoadFromXml(doc.first_child().next_sibling());
    ASSERT_TRUE(summon->EventParams().has_value());
    EXPECT_EQ(summon->GetNParam("npcId"), 4);
}

TEST_F(FEventXmlTest, ParametersReadTheirTypeFallbackAndTheFirstOfTwoNames) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<event startFrame="1" endFrame="4" type="6">)"
                                R"(<param name="npcId" value="7" valType="int"/>)"
                                R"(<param name="npcPos" value="2" valueType="" valType="int"/>)"
                                R"(<param name="npcPos" value="9" valueType="int"/>)"
                                R"(<param name="junk" value="x1" valueType="int"/>)"
                                R"(<param name="v" value="1;2.5;-3" valueType="string"/>)"
                                R"(<param name="v2" value="1;2" valueType="string"/>)"
                                R"(</event>)"));
    auto* summon = FEvent::Create<FSummonEvent>(FrameRange{0, 1});
    summon->LoadFromXml(doc.first_child());
    const auto& params = summon->EventParams();
    ASSERT_TRUE(params.has_value());
    // Both entries named npcPos stay in the list. Only the lookup by name stops at the first,
    // which is why 2 is read below and not 9.
    ASSERT_EQ(params->size(), 6u);
    EXPECT_EQ((*params)[0].valType, "int") << "valType stands in for a missing valueType";
    EXPECT_EQ((*params)[1].valType, "int") << "and for an empty one";
    EXPECT_EQ((*params)[2].valType, "int");
    EXPECT_EQ(summon->NpcId(), 7);
    EXPECT_EQ(summon->NpcPos(), 2) << "the first of two names wins";
    // Text that is not a number reads as 0, just like a parameter that is not there. A caller
    // cannot tell the two apart through the integer getter.
    EXPECT_EQ(summon->GetNParam("junk"), 0);
    EXPECT_EQ(summon->GetNParam("absent"), 0);
    // The string getter does report absence, with an empty optional.
    EXPECT_EQ(summon->GetSParam("absent"), std::nullopt);
    EXPECT_EQ(summon->GetVParam("v"), (Vector3{1.0f, 2.5f, -3.0f}));
    // A vector needs its three parts. With two, the result is zero as a whole and not (1, 2, 0).
    EXPECT_EQ(summon->GetVParam("v2"), Vector3::zero());
    // A list is no number: the result is 0, not the leading 1.
    EXPECT_FLOAT_EQ(summon->GetFParam("v"), 0.0f);
}

TEST_F(FEventXmlTest, AnimationSpeedAndShakeCyclesHaveTheirDefaults) {
    // Each parameter text is loaded into both an animation and a shake event, so one case covers
    // the two defaults.
    struct Case {
        const char* params;
        int animSpeed;
        int cycle;
    };
    // The defaults differ on zero. An animation speed that is missing, 0 or unreadable becomes
    // 100, while a cycle count becomes 1 only when it is missing and an explicit 0 stays 0.
    const std::vector<Case> cases = {
        {R"(<param name="x" value="1" valueType="int"/>)", 100, 1},
        {R"(<param name="animSpeed" value="0" valueType="int"/><param name="cycle" value="0" valueType="int"/>)", 100,
         0},
        {R"(<param name="animSpeed" value="50" valueType="int"/><param name="cycle" value="4" valueType="int"/>)", 50,
         4},
        {R"(<param name="animSpeed" value="fast" valueType="int"/>)", 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        pugi::xml_document doc;
        // load_string works on its own copy of the text, so the temporary string may go away at
        // the end of the statement.
        ASSERT_TRUE(doc.load_string((std::string("<event>") + c.params + "</event>").c_str()));
        auto* anim = FEvent::Create<FPlayAnimEvent>(FrameRange{0, 1});
        // Sets an odd value first. If loading left the field alone, 7 would remain and the cases
        // that expect 100 would fail.
        anim->SetAnimSpeed(7);
        anim->LoadFromXml(doc.first_child());
        EXPECT_EQ(anim->AnimSpeed(), c.animSpeed);
        auto* shake = FEvent::Create<FCameraShakeEvent>(FrameRange{0, 1});
        shake->LoadFromXml(doc.first_child());
        EXPECT_EQ(shake->Cycle(), c.cycle);
    }
}

// One row per authored class: its values, and what the battle's reader must read of them.
struct Expected {
    const char* key;
    // Chooses which of the next two fields is compared. The other one must then hold its empty
    // value in what the reader returns: an empty string or 0.
    bool isInt;
    // The number as stored in the file, so for speeds and distances this is already hundredths,
    // such as 50 for 0.5.
    std::int32_t n;
    const char* s;
};
struct Row {
    // The class name without its namespace; FEvent::Create finds the class by it.
    const char* cls;
    SkillActionFrameEventType type;
    const char* label;
    // Takes the base type so that all rows share one signature. Each function casts to the class
    // of its own row.
    std::function<void(FEvent&)> configure;
    // In the order in which the event writes them, since the comparison goes by index. An empty
    // list means an element without children.
    std::vector<Expected> expected;
};

std::vector<Row> Rows() {
    // Shared by the rows with vectors. The functions capture them by value because they are called
    // after this one has returned.
    const Vector3 v{1.5f, -2.25f, 0.0f};
    const Vector3 w{0.0f, 3.0f, 40.0f};
    return {
        {"FCameraShakeEvent",
         SkillActionFrameEventType::FE_ShakeCamera,
         "震屏",
         [](FEvent& e) {
             // A cast to a reference throws if Create built another class, so a wrong name fails
             // here rather than setting values on the wrong type. The same goes for the rows
             // below.
             auto& x = dynamic_cast<FCameraShakeEvent&>(e);
             x.SetLeftRightValue(0.5f);
             x.SetUpDownValue(-0.25f);
             x.SetForwardbackward(1.0f);
             // The time is scaled like the distances, 0.25 to 25, while the cycle count after it
             // is written as it is.
             x.SetShakeTime(0.25f);
             x.SetCycle(3);
         },
         {{"leftright", true, 50, ""},
          {"updown", true, -25, ""},
          {"forwardbackward", true, 100, ""},
          {"time", true, 25, ""},
          {"cycle", true, 3, ""}}},
        {"FChangeSkillEvent",
         SkillActionFrameEventType::FE_SWITCH_SKILL,
         "切换技能",
         [](FEvent& e) {
             auto& x = dynamic_cast<FChangeSkillEvent&>(e);
             // The ids form one string with semicolons, which is passed through without being
             // split.
             x.SetFromSkillId("101;102");
             x.SetToSkillId("201;202");
         },
         {{"fromskill", false, 0, "101;102"}, {"toskill", false, 0, "201;202"}}},
        {"FCloneEvent",
         SkillActionFrameEventType::FE_Clone,
         "克隆",
         [v, w](FEvent& e) {
             auto& x = dynamic_cast<FCloneEvent&>(e);
             x.SetNpcId(9001);
             x.SetNpcPos(2);
             x.SetBornEffectId(77);
             // Vectors are written as three numbers joined by semicolons, without trailing zeros:
             // -2.25 keeps its decimals and 0.0 becomes a plain 0.
             x.SetBornPos(v);
             x.SetBornRot(w);
         },
         {{"npcId", true, 9001, ""},
          {"npcPos", true, 2, ""},
          {"effect", true, 77, ""},
          {"position", false, 0, "1.5;-2.25;0"},
          {"rotation", false, 0, "0;3;40"}}},
        {"FMoveEvent",
         SkillActionFrameEventType::FE_Move,
         "移动",
         [](FEvent& e) {
             auto& x = dynamic_cast<FMoveEvent&>(e);
             x.SetMoveType(2);
             x.SetInitSpeed(12.5f);
             x.SetAcceleration(-4.0f);
             x.SetMoveDistance(3.0f);
             // The orientation is a whole number and stays 90, unlike the speed above, where 12.5
             // becomes 1250.
             x.SetMoveOrientation(90);
         },
         {{"moveType", true, 2, ""},
          {"initSpeed", true, 1250, ""},
          {"acceleration", true, -400, ""},
          {"moveDist", true, 300, ""},
          {"moveOrientation", true, 90, ""}}},
        {"FPlayAnimEvent",
         SkillActionFrameEventType::FE_PlaySkillAnim,
         "播放动作",
         [](FEvent& e) {
             auto& x = dynamic_cast<FPlayAnimEvent&>(e);
             x.SetAnimName("skill_01");
             // Already a percentage, so it is not multiplied again.
             x.SetAnimSpeed(150);
         },
         {{"animName", false, 0, "skill_01"}, {"animSpeed", true, 150, ""}}},
        {"FPlayEffectEvent",
         SkillActionFrameEventType::FE_PlayEffect,
         "播放特效",
         [](FEvent& e) {
             auto& x = dynamic_cast<FPlayEffectEvent&>(e);
             x.SetEffectId(5005);
             x.SetEffectLink("weapon");
         },
         {{"effect", true, 5005, ""}, {"effectLink", false, 0, "weapon"}}},
        {"FPlaySoundEvent", SkillActionFrameEventType::FE_PlaySound, "播放声音", [](FEvent&) {}, {}},
        {"FSelectTargetEvent", SkillActionFrameEventType::FE_SELECT_TARGET, "重新选择目标", [](FEvent&) {}, {}},
        {"FSkillCastingEvent",
         SkillActionFrameEventType::FE_Repeat_Caster,
         "引导动作",
         [](FEvent& e) {
             auto& x = dynamic_cast<FSkillCastingEvent&>(e);
             x.SetAnimName("cast_loop");
             // Stored as hiteffect here, although the setter has the same name as in the
             // play-effect row, where the key is effect. The battle side looks for these exact
             // keys.
             x.SetEffectId(31);
             x.SetEffectLink("hand_r");
         },
         {{"animName", false, 0, "cast_loop"}, {"hiteffect", true, 31, ""}, {"effectLink", false, 0, "hand_r"}}},
        {"FSkillDelayHurtEvent",
         SkillActionFrameEventType::FE_Delay_Hurt,
         "延迟伤害",
         [](FEvent& e) {
             auto& x = dynamic_cast<FSkillDelayHurtEvent&>(e);
             x.SetDelayHurtCount(3);
             x.SetDelayHurtInterval(5);
             x.SetHurtDelayFrame(10);
             // The reverse of the casting row: the setter speaks of a hit effect, but the keys are
             // effect and effectLink.
             x.SetHitEffectId(88);
             x.SetHitEffectLink("chest");
         },
         {{"delay_hurt_count", true, 3, ""},
          {"delay_hurt_interval", true, 5, ""},
          {"hurt_delay_frame", true, 10, ""},
          {"effect", true, 88, ""},
          {"effectLink", false, 0, "chest"}}},
        {"FSkillHitEvent",
         SkillActionFrameEventType::FE_Hit,
         "打击点",
         [](FEvent& e) {
             auto& x = dynamic_cast<FSkillHitEvent&>(e);
             x.SetHitEffectId(3001);
             x.SetHitEffectLink("head");
             x.SetTriggerBuffId(10020);
             x.SetTriggerBuffRate(60);
             x.SetMoveType(5);
             x.SetInitSpeed(6.0f);
             // Negative values keep their sign when scaled: -9.75 is stored as -975.
             x.SetAcceleration(-9.75f);
             x.SetMoveDistance(1.5f);
         },
         {{"hiteffect", true, 3001, ""},
          {"hitEffectLink", false, 0, "head"},
          {"buffid", true, 10020, ""},
          {"rate", true, 60, ""},
          {"moveType", true, 5, ""},
          {"initSpeed", true, 600, ""},
          {"acceleration", true, -975, ""},
          {"moveDist", true, 150, ""}}},
        {"FSkillSingEvent",
         SkillActionFrameEventType::FE_Skill_Sing,
         "吟唱",
         [](FEvent& e) {
             auto& x = dynamic_cast<FSkillSingEvent&>(e);
             x.SetAnimName("sing");
             // No link is set, so the expected list has no effectLink entry.
             x.SetEffectId(32);
         },
         {{"animName", false, 0, "sing"}, {"hiteffect", true, 32, ""}}},
        {"FSummonEvent",
         SkillActionFrameEventType::FE_Summon,
         "召唤",
         [](FEvent& e) {
             auto& x = dynamic_cast<FSummonEvent&>(e);
             x.SetNpcId(4002);
             x.SetNpcPos(-1);
             // The start offset has no entry in the expected list below. It is set here to show
             // that it does not reach the file.
             x.SetStartOffset(2.0f);
         },
         {{"npcId", true, 4002, ""}, {"npcPos", true, -1, ""}}},
        {"FTriggerBuffEvent",
         SkillActionFrameEventType::FE_Buff,
         "触发buff",
         [](FEvent& e) {
             auto& x = dynamic_cast<FTriggerBuffEvent&>(e);
             x.SetBuffId(10031);
             x.SetRate(100);
         },
         {{"buffid", true, 10031, ""}, {"rate", true, 100, ""}}},
        {"FTriggerBulletEvent",
         SkillActionFrameEventType::FE_Bullet,
         "发射子弹",
         [v, w](FEvent& e) {
             auto& x = dynamic_cast<FTriggerBulletEvent&>(e);
             x.SetBulletId(601);
             x.SetBulletLink("muzzle");
             x.SetBulletTargetLink("chest");
             // The bullet's own durations are written as decimal text, so 0.5 stays "0.5". The
             // knock-back speed further down has the same value but is stored as the integer 50.
             x.SetBulletFlyDuration(0.5f);
             x.SetBulletInitVelocity(w);
             x.SetBulletAcceleration(v);
             x.SetBulletAccelerationTime(0.25f);
             // A whole component loses its decimals, so 1.0 is written as 1 within the list.
             x.SetRange(Vector3{0.5f, 1.0f, 0.5f});
             x.SetHitEffectId(3002);
             x.SetHitEffectLink("head");
             x.SetTriggerBuffId(1);
             x.SetTriggerBuffRate(2);
             x.SetMoveType(1);
             x.SetInitSpeed(0.5f);
             x.SetAcceleration(0.25f);
             // A negative distance is kept as well and comes out as -100.
             x.SetMoveDistance(-1.0f);
         },
         {{"bulletid", true, 601, ""},
          {"bulletLink", false, 0, "muzzle"},
          {"bulletTargetLink", false, 0, "chest"},
          {"bulletFlyDuration", false, 0, "0.5"},
          {"bulletInitVelocity", false, 0, "0;3;40"},
          {"bulletAcceleration", false, 0, "1.5;-2.25;0"},
          {"bulletAccelerationTime", false, 0, "0.25"},
          {"range", false, 0, "0.5;1;0.5"},
          {"hiteffect", true, 3002, ""},
          {"hitEffectLink", false, 0, "head"},
          {"buffid", true, 1, ""},
          {"rate", true, 2, ""},
          {"moveType", true, 1, ""},
          {"initSpeed", true, 50, ""},
          {"acceleration", true, 25, ""},
          {"moveDist", true, -100, ""}}},
    };
}

TEST_F(FEventXmlTest, EveryAuthoredKindReadsBackThroughTheBattleReader) {
    const std::vector<Row> rows = Rows();
    // Guards the table: a class added to or dropped from it has to be matched here on purpose.
    ASSERT_EQ(rows.size(), 15u);
    pugi::xml_document doc;
    // Wraps the events in the nesting that the battle reader gets to read: a FrameEvent root with
    // a timeline, whose id is the key for the lookup below.
    pugi::xml_node timeline = doc.append_child("FrameEvent").append_child("timeline");
    timeline.append_attribute("id").set_value(10099);
    timeline.append_attribute("endFrame").set_value(90);
    std::vector<FEvent*> events;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i runs from frame i to i + 5, so the start frames differ and a swapped or lost
        // element shows up in the frame checks.
        FEvent* event = FEvent::Create(rows[i].cls, FrameRange{static_cast<int>(i), static_cast<int>(i) + 5});
        ASSERT_NE(event, nullptr) << rows[i].cls;
        // The game object gets its name from the class, with the namespace in front, which the
        // name given to Create does not have.
        EXPECT_EQ(event->gameObject()->name(), std::string("rpg::") + rows[i].cls);
        EXPECT_EQ(event->EventType(), rows[i].type);
        EXPECT_EQ(event->Text(), rows[i].label);
        rows[i].configure(*event);
        // Saving appends to the timeline, so the elements stand in row order. The comparisons by
        // index further down rely on it.
        event->SaveToXml(timeline);
        events.push_back(event);
    }
    std::ostringstream text;
    // The reader receives text and not the document, so writing and parsing are both part of the
    // check.
    doc.save(text);
    SkillActionEventCfgMgr& reader = SkillActionEventCfgMgr::Instance();
    ASSERT_TRUE(reader.ReadBuffEventFile(text.str()));
    const auto data = reader.GetActionEventData(10099, 2, 0, 0, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TotalFrame(), 90);
    // Has to be an assertion that ends the test, because the loop below indexes this list by row.
    ASSERT_EQ(data->ActionEventList.size(), rows.size());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.cls);
        const ActionEventParam& read = data->ActionEventList[i];
        EXPECT_EQ(read.startFrame, static_cast<int>(i));
        EXPECT_EQ(read.endFrame, static_cast<int>(i) + 5);
        EXPECT_EQ(read.eventType, static_cast<int>(row.type));
        // The events never write that attribute, so its absence has to read as false.
        EXPECT_FALSE(read.bAffectBySing);
        ASSERT_EQ(read.frameParams.size(), row.expected.size());
        for (std::size_t p = 0; p < row.expected.size(); ++p) {
            const Expected& want = row.expected[p];
            const FrameEventParam& got = read.frameParams[p];
            EXPECT_EQ(got.name, want.key);
            // A parameter fills only one of the two values. Text such as "0.5" must leave the
            // number at 0, and an integer must leave the string empty.
            if (want.isInt) {
                EXPECT_EQ(got.nValue, want.n) << want.key;
                EXPECT_EQ(got.sValue, "") << want.key;
            } else {
                EXPECT_EQ(got.sValue, want.s) << want.key;
                EXPECT_EQ(got.nValue, 0) << want.key;
            }
        }

        // Read back by the editor, the event writes the same element again.
        FEvent* again = FEvent::Create(row.cls, FrameRange{static_cast<int>(i), static_cast<int>(i) + 5});
        pugi::xml_node element = timeline.child("event");
        // Moves on to the i-th event element: row 0 skips none, row 14 skips fourteen.
        for (std::size_t skip = 0; skip < i; ++skip) element = element.next_sibling("event");
        again->LoadFromXml(element);
        pugi::xml_document redoc;
        // The text includes startFrame and endFrame, so the new event was created with the same
        // range as the first one. Equal text shows that loading and saving again loses nothing
        // more.
        EXPECT_EQ(Text(again->SaveToXml(redoc)), Text(element));
    }
}

TEST_F(FEventXmlTest, CreateOrdersAndPlacesEvents) {
    // An unknown name gives null rather than an exception, so callers that pass a name have to
    // check the result.
    EXPECT_EQ(FEvent::Create("FNoSuchEvent", FrameRange{0, 1}), nullptr);
    EXPECT_EQ(FEvent::Create("BattleBuff", FrameRange{0, 1}), nullptr);
    auto* a = FEvent::Create<FTriggerBuffEvent>(FrameRange{10, 10});
    EXPECT_EQ(a->frameRange(), (FrameRange{10, 11})) << "an event lasts at least one frame";
    auto* b = FEvent::Create<FTriggerBuffEvent>(FrameRange{4, 8});
    // Compare goes by start frame, 4 before 10, and an event equals itself, as a sort needs.
    EXPECT_LT(FEvent::Compare(b, a), 0);
    EXPECT_GT(FEvent::Compare(a, b), 0);
    EXPECT_EQ(FEvent::Compare(a, a), 0);
    // Off a track an event has index -1 and is not the last one either, so IsLastEvent must not be
    // taken to mean that nothing follows.
    EXPECT_EQ(a->index(), -1);
    EXPECT_FALSE(a->IsLastEvent());

    auto* seq = engine::GameObject::Create("Seq")->AddComponent<engine::TimelineSequence>();
    engine::TimelineTrack* track = seq->AddTrack(engine::GameObject::Create("Owner"));
    // The later event is added first on purpose, so index 0 for the other one below can only come
    // from sorting.
    track->Add(a);
    track->Add(b);
    EXPECT_EQ(b->index(), 0) << "kept in start order";
    EXPECT_EQ(a->index(), 1);
    EXPECT_TRUE(a->IsLastEvent());
    EXPECT_FALSE(b->IsLastEvent());
    // Adding also hangs the event's object under the track, and the owner is reached through that
    // track.
    EXPECT_EQ(a->transform()->parent(), track->transform());
    EXPECT_EQ(a->Owner()->name(), "Owner");
}

// The battle side reads only the XML: no battle source reaches the editor's events or the
// sequencer.
TEST_F(FEventXmlTest, BattleCodeNeverIncludesTheAuthoringEvents) {
    namespace fs = std::filesystem;
    // Collects all matches before judging, so the scan does not end at the first file.
    std::vector<std::string> offenders;
    for (const char* area : {"battle", "fighter", "skills", "presentation", "actors", "app"}) {
        // RPG_SOURCE_DIR comes from the build. If one of the folders is missing, the iterator
        // throws and the test fails instead of passing with nothing scanned.
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(RPG_SOURCE_DIR) / area)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix. It leaves out the event sources
            // themselves, which lie in the scanned skills folder and may include each other.
            if (!entry.is_regular_file() || name.rfind("FEvent", 0) == 0) continue;
            std::ifstream in(entry.path());
            std::string line;
            // Compares plain text line by line, so an include that is commented out counts as
            // well.
            while (std::getline(in, line))
                if (line.find("#include \"skills/FEvent") != std::string::npos ||
                    line.find("#include \"platform/engine/Timeline.h\"") != std::string::npos)
                    offenders.push_back(entry.path().string());
        }
    }
    // Google Test evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(offenders.empty()) << offenders.front();
}

} // namespace
} // namespace rpg
