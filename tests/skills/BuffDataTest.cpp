/*
 * Checks how a BuffData is built from configuration: the fixture lays out two tables and a
 * timeline document, each test loads them, and the constructor turns a buff id into columns,
 * function records and timeline events. Malformed cells are the main subject, as they must fall
 * back to defaults or be skipped without spoiling their neighbours. Missing rows and timelines
 * leave a usable object and a log entry, which the tests look up by its text. The later tests also
 * change a built buff through its level, its function text and its disposal.
 */
#include "skills/BuffData.h"

#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

class BuffDataTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        // Row 3001 is mostly well formed, and the others each bend a few cells. Changing a cell
        // here moves the expectations of several tests.
        Table(
            "BuffCfg",
            "id,Desc,Icon,TargetType,FilterType,HitType,DamageType,Effectiveness,IgnoreMultiHurt,RemoveFunWhenStop,"
            "Function,ExtendFunction,Mark,MarkExtend\n"
            "3001,Slash,icon_slash,2,1;3,1,2,2500,1,0,5001:100_10:3_0.5,10:3002;5:;7;,1:1:2,3:4001;5;2:4002:9;4:4003\n"
            "3002,,,,2;1;4,,,x,0,1,,,1:1,3:4001\n"
            "3003,,,,2;5;1;4,,,,,,,,0:1:2,3:4001\n"
            "3004,,,,1;2;3;4;5,,,,,,,,1:1:2:3,\n"
            "3005,,,,,,,,,,,,-2:5:1,3:4001\n"
            // Mark-extend entries that are not two integers, among two that are.
            "3006,,,,,,,,,,,,1:1:2,3:4001;x:4002;3:y;:4004;4:4003;\n");
        // Only function 5001 has a row, so another id in a function entry takes the missing-row
        // path.
        Table("FunctionCfg",
              "id,FunctionType,BuffType,HurtStop,ForbidMove,ForbidAttack,ForbidSkill,Dodge,Icon,Effect,EndEffect,Word,"
              "Group\n"
              "5001,78,1,1,0,0,1,1,icon_dot,11,12,burn,2\n");
        // The events are out of start order on purpose, with two at frame 12, to show the sorting.
        // Buff 3005 has a general timeline first and one for a gender and job after it.
        Xml("buff_3001", R"(<FrameEvent>
  <timeline id="3001" endFrame="40">
    <event startFrame="0" endFrame="20" type="44"/>
    <event startFrame="12" type="46"><param name="damagePercent" value="100" valueType="int"/></event>
    <event startFrame="18" type="47" affectBySing="true"/>
    <event startFrame="5" endFrame="-1" type="44"/>
    <event startFrame="12" type="4"/>
    <event startFrame="30" type="46"/>
  </timeline>
  <timeline id="3005" endFrame="10"><event type="2"/></timeline>
  <timeline id="3005" endFrame="11" gender="1" jobType="4"><event type="2"/></timeline>
</FrameEvent>)");
    }
};

TEST_F(BuffDataTest, RowColumns) {
    Load();
    const BuffData buff(3001, 2, 0, 0, 0);
    EXPECT_EQ(buff.buffID, 3001);
    EXPECT_EQ(buff.buffDescription, "Slash");
    EXPECT_EQ(buff.icon, "icon_slash");
    EXPECT_EQ(buff.funTargetType, 2);
    EXPECT_EQ(buff.hitType, 1);
    EXPECT_EQ(buff.damageType, 2);
    // The column counts in ten-thousandths: 2500 reads as 0.25.
    EXPECT_EQ(buff.rate, 2500.0f / 10000.0f);
    EXPECT_TRUE(buff.ignoreMultiHurt);
    EXPECT_FALSE(buff.removeFunAfterStop);
    // The raw text is kept beside the parsed pairs. Those hold the second number first, so 10:3002
    // becomes {3002, 10}, while the mark-extend pairs keep the order of the text.
    EXPECT_EQ(buff.extendFunStr, "10:3002;5:;7;");
    // An empty piece reads 0; entries with fewer than two numbers are skipped.
    EXPECT_EQ(buff.extendBuffs, (std::vector<ValType>{{3002, 10}, {0, 5}}));
    EXPECT_EQ(buff.mBuffLevel, 1);

    // An effectiveness that is not a number reads as 0.
    const BuffData other(3002, 2, 0, 0, 0);
    EXPECT_EQ(other.rate, 0.0f);
    EXPECT_TRUE(other.removeFunAfterStop);
    EXPECT_TRUE(other.extendBuffs.empty());
}

TEST_F(BuffDataTest, FilterAndMarkForms) {
    Load();
    struct Case {
        int id;
        TargetFilterRule filter;
        std::optional<TriggerMarkParam> mark;
        std::vector<ValType> markExtend;
    };
    // A filter takes two or four numbers; three, five or none give the default rule. A mark needs
    // three numbers, and 0 or -2 in first place gives none. Without a mark the extend list stays
    // empty, even though row 3002 has 3:4001. In row 3001 the entries 5 and 2:4002:9 are skipped,
    // as they are not pairs.
    const Case cases[] = {
        {3001, TargetFilterRule(1, 3), TriggerMarkParam(1, 1, 2), {{3, 4001}, {4, 4003}}},
        {3002, TargetFilterRule(), std::nullopt, {}},
        {3003, TargetFilterRule(2, 5, 1, 4), std::nullopt, {}},
        {3004, TargetFilterRule(), std::nullopt, {}},
        {3005, TargetFilterRule(), std::nullopt, {}},
        {3006, TargetFilterRule(), TriggerMarkParam(1, 1, 2), {{3, 4001}, {4, 4003}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const BuffData buff(c.id, 2, 0, 0, 0);
        EXPECT_EQ(buff.filterRule, c.filter);
        EXPECT_EQ(buff.markData, c.mark);
        EXPECT_EQ(buff.markExtendList, c.markExtend);
    }
    // Each skipped entry is named with its buff; none reads as layer 0 casting buff 0.
    for (const char* entry : {"x:4002", "3:y", ":4004"}) {
        EXPECT_TRUE(log.Has(LogType::Warning, std::string("3006 buff: the MarkExtend entry \"") + entry + "\""))
            << entry;
    }
}

TEST_F(BuffDataTest, FunctionEntries) {
    Load();
    BuffData buff(3001, 2, 0, 0, 0);
    ASSERT_EQ(buff.BuffFunList().size(), 1u);
    const BuffFunctionData& dot = *buff.BuffFunList()[0];
    EXPECT_EQ(dot.id, 5001);
    EXPECT_EQ(dot.functionType, 78);
    EXPECT_EQ(dot.buffType, 1);
    EXPECT_TRUE(dot.canHurtStop);
    EXPECT_FALSE(dot.forbidMove);
    EXPECT_TRUE(dot.forbidSkill);
    EXPECT_TRUE(dot.canIgnoreDodge);
    EXPECT_EQ(dot.icon, "icon_dot");
    EXPECT_EQ(dot.effectId, 11);
    EXPECT_EQ(dot.endeffectId, 12);
    EXPECT_EQ(dot.word, "burn");
    EXPECT_EQ(dot.Group(), 2);
    EXPECT_EQ(dot.fromAttr, std::vector<std::int32_t>{0});
    EXPECT_EQ(dot.value(), 100.0f);
    EXPECT_EQ(dot.duration(), 3.0f);
    // The level reaches records that are already built. Each level above the first adds the step
    // after the underscore: 100 + 10 x 2 = 120 and 3 + 0.5 x 2 = 4.
    buff.SetLevel(3);
    EXPECT_EQ(buff.BuffLevel(), 3);
    EXPECT_EQ(dot.SkillLv(), 3);
    EXPECT_EQ(dot.value(), 120.0f);
    EXPECT_EQ(dot.duration(), 4.0f);
    EXPECT_FALSE(dot.IsInstantFunc());

    // The new text replaces the whole list, so the reference taken from the old one is not read
    // after this call. Seven pieces give four records; the empty piece and the one whose id is not
    // a number are among those dropped.
    buff.SetFunData("5001:100_10:3_0.5:7_8_x:1.5:2:extra:with:colons;;5001;x:1;5001::;9999:5;5001:1:0");
    const auto& list = buff.BuffFunList();
    ASSERT_EQ(list.size(), 4u);
    // A piece that is not a number reads as attribute 0 and keeps its place.
    EXPECT_EQ(list[0]->fromAttr, (std::vector<std::int32_t>{7, 8, 0}));
    EXPECT_EQ(list[0]->intervalTime, 1.5f);
    EXPECT_EQ(list[0]->TargetType(), 2);
    // The seventh field takes the rest of the entry, so its own colons survive.
    EXPECT_EQ(list[0]->extendParam, "extra:with:colons");
    EXPECT_EQ(list[0]->SkillLv(), 1); // new records start at level 1
    EXPECT_EQ(list[1]->id, 5001);
    EXPECT_EQ(list[1]->BaseValue(), 0.0f);
    EXPECT_EQ(list[1]->BaseDuration(), 0.0f);
    EXPECT_EQ(list[1]->fromAttr, std::vector<std::int32_t>{0});
    // A missing "FunctionCfg" row keeps every default but still joins the list.
    EXPECT_EQ(list[2]->id, 0);
    EXPECT_EQ(list[2]->BaseValue(), 0.0f);
    EXPECT_EQ(list[2]->functionType, 0);
    // A duration of 0 makes the function instant, unlike the 4 seconds checked above.
    EXPECT_TRUE(list[3]->IsInstantFunc());

    // An empty text leaves the list as it was; it does not clear it.
    buff.SetFunData("");
    EXPECT_EQ(buff.BuffFunList().size(), 4u);
}

TEST_F(BuffDataTest, TimelineEvents) {
    Load();
    const BuffData buff(3001, 2, 0, 0, 0);
    EXPECT_EQ(buff.totalFrame, 40);
    std::vector<std::string> names;
    for (const auto& event : buff.ActionFrameEvents()) {
        // The name is the start frame and the type, which is enough to tell these events apart.
        names.push_back(event->name);
        EXPECT_EQ(event->skillid, 3001);
    }
    // Ordered by start frame; equal starts keep document order.
    EXPECT_EQ(names, (std::vector<std::string>{"0,44", "5,44", "12,46", "12,4", "18,47", "30,46"}));
    // The last sing event in document order.
    ASSERT_NE(buff.SingFrameEvent, nullptr);
    EXPECT_EQ(buff.SingFrameEvent->initStartFrame, 5);
    // The events at 12, 18 and 30 count; the one of type 4 at frame 12 does not. The interval is
    // the gap between the first two, 18 - 12 = 6 frames at 30 a second.
    EXPECT_EQ(buff.multiHurtCnt, 3);
    EXPECT_EQ(buff.multiHurtIntervalTime, 6.0f / 30.0f);

    const auto& hit = *buff.ActionFrameEvents()[2];
    EXPECT_EQ(hit.initStartTime.RawValue(), 1638); // 12 / 30 in fixed point
    EXPECT_EQ(hit.initEndTime.RawValue(), 0);
    EXPECT_EQ(hit.GetN("damagePercent"), 100);
    // An end frame of -1 is converted like any other: -4096 / 30 is -136.5, cut toward zero.
    EXPECT_EQ(buff.ActionFrameEvents()[1]->initEndTime.RawValue(), -136);
    EXPECT_TRUE(buff.ActionFrameEvents()[4]->bAffectBySing);
    EXPECT_FALSE(hit.bAffectBySing);
}

TEST_F(BuffDataTest, TimelineForGenderAndJob) {
    Load();
    // The timeline naming this gender and job wins over the general one, although that comes first
    // in the document. With gender 2 it no longer matches and the general one is used.
    EXPECT_EQ(BuffData(3005, 1, 4, 0, 0).totalFrame, 11);
    EXPECT_EQ(BuffData(3005, 2, 4, 0, 0).totalFrame, 10);
}

TEST_F(BuffDataTest, MissingRowsAndTimelines) {
    Load();
    const BuffData missing(4242, 2, 0, 0, 0);
    // The id stays 0 and does not echo the one asked for, so a caller can tell that the row was
    // missing.
    EXPECT_EQ(missing.buffID, 0);
    EXPECT_TRUE(missing.BuffFunList().empty());
    EXPECT_TRUE(missing.ActionFrameEvents().empty());
    EXPECT_EQ(missing.totalFrame, 0);
    EXPECT_TRUE(log.Has(LogType::Warning, "4242 buff 在buff配表中不存在"));

    // The row exists here and only the timeline is missing: the columns are still read, and the
    // log entry is an error instead of a warning.
    const BuffData untimed(3002, 2, 0, 0, 0);
    EXPECT_EQ(untimed.buffID, 3002);
    EXPECT_TRUE(untimed.ActionFrameEvents().empty());
    EXPECT_EQ(untimed.SingFrameEvent, nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "LoadEventsData:中没有buffID = 3002"));
}

TEST_F(BuffDataTest, DisposeDropsTheEvents) {
    Load();
    BuffData buff(3001, 2, 0, 0, 0);
    // The pointer is copied before Dispose empties the list, so the event can still be looked at
    // afterwards.
    const auto first = buff.ActionFrameEvents()[0];
    buff.Dispose();
    EXPECT_TRUE(buff.ActionFrameEvents().empty());
    EXPECT_TRUE(first->mbDisposed);
    EXPECT_EQ(first->ParamCount(), 0u);
}

} // namespace
} // namespace rpg
