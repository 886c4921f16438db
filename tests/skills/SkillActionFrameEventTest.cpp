/*
 * Checks a frame event's parameters, its text form, its ordering and the attack info built from
 * it. Int, Text and Float each fill one value field and leave the others at their defaults, which
 * shows which field a reader looks at. Hit makes a fresh sample event on each call, so changes
 * made through the setters stay within one test.
 */
#include "skills/SkillActionFrameEvent.h"

#include "skills/SkillActionAttackInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpg {
namespace {

FrameEventParam Int(const std::string& name, int value) {
    FrameEventParam p;
    p.name = name;
    p.nValue = value;
    return p;
}

FrameEventParam Text(const std::string& name, const std::string& value) {
    FrameEventParam p;
    p.name = name;
    p.sValue = value;
    return p;
}

FrameEventParam Float(const std::string& name, float value) {
    FrameEventParam p;
    p.name = name;
    p.fValue = value;
    return p;
}

std::unique_ptr<SkillActionFrameEvent> Hit() {
    auto hit = std::make_unique<SkillActionFrameEvent>(3001);
    SkillActionFrameEvent& event = *hit;
    event.initStartFrame = 12;
    event.eventType = 46;
    // The order counts: this one is found by the empty name, and "sound" is found at index 1.
    event.AddParam(Int("damagePercent", 150));
    event.AddParam(Text("sound", "hit_01"));
    event.AddParam(Float("scale", 1.5f));
    event.AddParam(Int("rangeX", 0));
    return hit;
}

TEST(SkillActionFrameEvent, ParametersByNameAndIndex) {
    const auto hit = Hit();
    SkillActionFrameEvent& event = *hit;
    EXPECT_EQ(event.GetN("damagePercent"), 150);
    EXPECT_EQ(event.GetN(""), 150); // the first parameter
    EXPECT_EQ(event.GetStr("sound"), "hit_01");
    EXPECT_EQ(event.GetStr(std::size_t{1}), "hit_01");
    // A float parameter is invisible to both readers.
    EXPECT_EQ(event.GetN("scale"), 0);
    EXPECT_EQ(event.GetStr("scale"), "");
    EXPECT_EQ(event.GetN("Sound"), 0); // names match exactly
    EXPECT_EQ(event.GetN(std::size_t{9}), 0);
    // With no parameters there is no first one either, and the result is 0.
    EXPECT_EQ(SkillActionFrameEvent(1).GetN(""), 0);

    event.SetN("damagePercent", 200);
    event.SetStr("effect_name", "spark");
    // Unlike GetN, SetN does not take the empty name for the first parameter: damagePercent stays
    // 200 and nothing is added. The count of 5 is the four from Hit plus effect_name.
    event.SetN("", 5);
    EXPECT_EQ(event.GetN("damagePercent"), 200);
    EXPECT_EQ(event.GetStr("effect_name"), "spark");
    EXPECT_EQ(event.ParamCount(), 5u);
}

TEST(SkillActionFrameEvent, TextForm) {
    // A float and an integer of 0 both print as nothing after the colon, since only a text or a
    // nonzero integer is written.
    EXPECT_EQ(Hit()->ToString(), R"(12,46 : {"damagePercent":150,"sound":"hit_01","scale":,"rangeX":})");

    SkillActionFrameEvent bare(1);
    bare.initStartFrame = 3;
    bare.eventType = 2;
    EXPECT_EQ(bare.ToString(), "3,2 : {}");

    // Without names when the first parameter's name is empty or its own text.
    SkillActionFrameEvent list(1);
    list.AddParam(Text("a", "a"));
    list.AddParam(Int("b", 4));
    EXPECT_EQ(list.ToString(), R"(0,0 : {"a",4})");
}

TEST(SkillActionFrameEvent, OrderByInitialStartFrame) {
    SkillActionFrameEvent early(1);
    SkillActionFrameEvent late(1);
    early.initStartFrame = 5;
    late.initStartFrame = 9;
    // The result is a sign and not the distance: 9 against 5 gives 1, not 4.
    EXPECT_EQ(late.CompareTo(early), 1);
    EXPECT_EQ(early.CompareTo(late), -1);
    EXPECT_EQ(early.CompareTo(early), 0);
}

TEST(SkillActionAttackInfo, DefaultsAndFactors) {
    SkillActionFrameEvent event(1);
    event.AddParam(Int("rangeX", 0));
    event.AddParam(Int("rangeY", -5));
    event.AddParam(Int("rangeZ", 0));
    event.AddParam(Int("multihit", 0));
    event.AddParam(Int("damagePercent", 155));
    event.AddParam(Int("hitframe", 250));
    event.AddParam(Int("initSpeed", 1250));
    event.AddParam(Int("reselecttarget", 2));
    event.AddParam(Int("normalizerange", 1));
    event.AddParam(Text("fromskill", "1001;1002"));
    const auto info = event.CreateAttackInfo();
    // The range defaults differ in when they apply: rangeY gives way to its default at -5, while
    // rangeZ does so at 0 but keeps -40 as -0.4 further down.
    EXPECT_EQ(info->rangeX, 3.0f);
    EXPECT_EQ(info->rangeY, 1.0f);
    EXPECT_EQ(info->rangeZ, 0.5f);
    EXPECT_EQ(info->multiHitCount, 1);
    // EXPECT_EQ compares floats exactly, so the expected values repeat the arithmetic, a division
    // here and a product with 0.01f for the speed. A rounded literal could differ in the last bit.
    EXPECT_EQ(info->damagePercent, 155.0f / 100.0f);
    EXPECT_EQ(info->hitFrame, 0.25f);
    EXPECT_EQ(info->hitMoveInitSpeed, 1250.0f * 0.01f);
    // The flag is set by 1 and not by just any nonzero value, so 2 leaves it off.
    EXPECT_FALSE(info->reselectTarget);
    EXPECT_TRUE(info->normalizeRangeDir);
    EXPECT_EQ(info->fromSkills, "1001;1002");
    // Built once and kept.
    EXPECT_EQ(event.CreateAttackInfo(), info);

    SkillActionFrameEvent negative(1);
    negative.AddParam(Int("rangeZ", -40));
    negative.AddParam(Int("multihit", -2));
    const auto other = negative.CreateAttackInfo();
    EXPECT_EQ(other->rangeZ, -0.4f);
    // Only a count of 0 is raised to 1; a negative one passes through unchanged.
    EXPECT_EQ(other->multiHitCount, -2);
}

} // namespace
} // namespace rpg
