/*
 * Pins the JSON forms of the battle parameter records: positional arrays for buffs, marks, body
 * parts and hair colour, and a keyed object for the fashion record that holds the last two.
 * Vectors and colours travel as scaled integers cut toward zero, so digits are lost in the first
 * writing. Reading goes through FromJson functions that report a misfit, and the tests prefill the
 * target record to see that it then stays untouched. No tables or singletons are loaded, so each
 * test stands alone.
 */
#include "actors/BuffParam.h"
#include "actors/FashionParam.h"
#include "actors/GvGMark.h"
#include "actors/SkillParam.h"
#include "battle/BattleRecorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace rpg {
namespace {

using nlohmann::json;

// Making a record splits the fourth argument, while reading one keeps both places as they stand. A
// written array already has the two numbers apart, so a split on reading would cut the type a
// second time.
TEST(BuffParam, TheCombinedTypeIsSplitWhenMadeAndKeptWhenRead) {
    struct Case {
        BuffParam param;
        int type;
        int casterType;
    };
    // The argument is divided by 100: 207 gives type 207 % 100 = 7 and caster type 207 / 100 = 2,
    // and a plain 7 leaves the caster type at 0.
    const Case cases[] = {
        {BuffParam(5, 30, 150, 207), 7, 2},
        {BuffParam(5, 30, 150, 7), 7, 0},
        {BuffParam(12, 50, 300, 103, "fun"), 3, 1},
        {BuffParam(12, 50, 300, -103, 4, "fun"), -3, -1}, // integer division truncates toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.param.type, c.type) << c.param.ToJson();
        EXPECT_EQ(c.param.casterType, c.casterType) << c.param.ToJson();
    }
    EXPECT_EQ(BuffParam(5, 30, 150, 7).ToJson(), json::parse(R"([5, 30, 150, 7, 0, "", 0])"));
    // The array order is not the constructor's: 9, passed before the text, is written after it.
    EXPECT_EQ(BuffParam(1, 2, 3, 304, 9, "a:b").ToJson(), json::parse(R"([1, 2, 3, 4, 3, "a:b", 9])"));

    BuffParam read;
    ASSERT_TRUE(BuffParam::FromJson(json::parse(R"([5, 30, 150, 207, 0, "x", 4])"), read));
    EXPECT_EQ(read.type, 207);
    EXPECT_EQ(read.casterType, 0);
    EXPECT_EQ(read.funStr, "x");
    EXPECT_EQ(read.extendPara, 4);
    EXPECT_EQ(BuffParam::FromJson(read.ToJson(), read), true);
}

TEST(BattleParams, MalformedJsonLeavesTheRecordAsItWas) {
    const char* badBuffs[] = {
        R"([5, 30, 150, 7, 0, ""])",            // too short
        R"([5, 30, 150, 7, 0, 3, 0])",          // the text is a number
        R"([5, 30, 150, 7, 0, "", "0"])",       // a number is a text
        R"([5, 30.5, 150, 7, 0, "", 0])",       // not an integer
        R"([5, 3000000000, 150, 7, 0, "", 0])", // beyond 32 bits
        R"({"buffId": 5})",
        "null",
    };
    for (const char* text : badBuffs) {
        // The split leaves 9 as type 9 with caster type 0, and comparing the whole record shows up
        // a reader that stores early fields before it meets the bad one.
        BuffParam kept(9, 9, 9, 9);
        EXPECT_FALSE(BuffParam::FromJson(json::parse(text), kept)) << text;
        EXPECT_EQ(kept, BuffParam(9, 9, 9, 9)) << text;
    }
    // The large number is 2^64 - 1, which would turn into -1 if it were cast to a signed integer
    // without a range check.
    for (const char* text : {"[1]", R"([1, "2"])", "[1, 18446744073709551615]", "{}"}) {
        GvGMark mark(3, 4);
        EXPECT_FALSE(GvGMark::FromJson(json::parse(text), mark)) << text;
        EXPECT_EQ(mark.m_nMarkid, 3);
    }
    GvGMark mark;
    // Entries after the second are ignored on reading and are not written back.
    ASSERT_TRUE(GvGMark::FromJson(json::parse("[7, 2, 99]"), mark));
    EXPECT_EQ(mark.m_nMarkid, 7);
    EXPECT_EQ(mark.m_nMarkNum, 2);
    EXPECT_EQ(mark.ToJson(), json::parse("[7, 2]"));
}

TEST(BattleRecorder, VectorsAndColoursAsWholeThousandthsAnd255ths) {
    // 0.12345 × 1000 = 123.45 is cut to 123; nothing is rounded up.
    EXPECT_EQ(BattleRecorder::Vector3ToJson({0.12345f, 1.5f, -2.0f}, 1000), json::parse("[123, 1500, -2000]"));
    // -1.9 is cut to -1, not floored to -2, and a product beyond 32 bits stops at the largest int.
    EXPECT_EQ(BattleRecorder::Vector3ToJson({-0.0019f, 0.0f, 1e30f}, 1000), json::parse("[-1, 0, 2147483647]"));
    EXPECT_EQ(BattleRecorder::Vector2ToJson({0.5f, -0.25f}, 1000), json::parse("[500, -250]"));
    // Colours scale by 255: 0.5 gives 127.5, cut to 127, and 0.25 gives 63.75, cut to 63.
    EXPECT_EQ(BattleRecorder::ColorToJson({1.0f, 0.5f, 0.25f, 1.0f}), json::parse("[255, 127, 63, 255]"));

    const auto v = BattleRecorder::Vector3FromJson(json::parse("[123, 1500, -2000]"), 0.001);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->x, 0.123f);
    EXPECT_EQ(v->y, 1.5f);
    EXPECT_EQ(v->z, -2.0f);
    const auto c = BattleRecorder::ColorFromJson(json::parse("[255, 0, 51, 255]"));
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.0f);
    EXPECT_FLOAT_EQ(c->b, 0.2f);

    // A vector needs its full number of entries, each of them an integer: 3.5 is refused, not cut.
    for (const char* bad : {"[1, 2]", "[1, 2, \"3\"]", "[1, 2, 3.5]", "{}", "7"}) {
        EXPECT_FALSE(BattleRecorder::Vector3FromJson(json::parse(bad), 0.001)) << bad;
    }
    EXPECT_FALSE(BattleRecorder::ColorFromJson(json::parse("[1, 2, 3]")));
    EXPECT_FALSE(BattleRecorder::Vector2FromJson(json::parse("[1]"), 0.001));
}

TEST(FashionParam, PartsAndHairColourThroughJson) {
    // The rotation uses the same thousandths as the position, so 90 is written as 90000.
    const BodyPartParam part(static_cast<int>(BodyPart::Cloth), "Cloth_01", "Bip001", {0.12345f, 1.5f, -2.0f},
                             {0, 90, 0}, {1, 1, 1});
    EXPECT_EQ(part.ToJson(),
              json::parse(R"([4, "Cloth_01", "Bip001", [123, 1500, -2000], [0, 90000, 0], [1000, 1000, 1000]])"));
    const HairColorParam hair({1.0f, 0.5f, 0.25f, 1.0f}, {0.25f, 0.0f});
    EXPECT_EQ(hair.ToJson(), json::parse("[[255, 127, 63, 255], [250, 0]]"));

    const FashionParam dressed(std::vector<BodyPartParam>{part}, hair);
    const json written = dressed.ToJson();
    // Comparing the dumped text also fixes the key order: nlohmann's default object sorts its
    // keys, and the capital P comes before the small h.
    EXPECT_EQ(written.dump(), R"({"Parts":[[4,"Cloth_01","Bip001",[123,1500,-2000],[0,90000,0],[1000,1000,1000]]],)"
                              R"("hairColor":[[255,127,63,255],[250,0]]})");
    FashionParam back;
    ASSERT_TRUE(FashionParam::FromJson(written, back));
    ASSERT_TRUE(back.parts);
    ASSERT_EQ(back.parts->size(), 1u);
    EXPECT_EQ((*back.parts)[0].modelPrefab, "Cloth_01");
    EXPECT_EQ((*back.parts)[0].pos.x, 0.123f);
    EXPECT_EQ((*back.parts)[0].pos.z, -2.0f);
    EXPECT_FLOAT_EQ(back.hairClrParam.clr.g, 127.0f / 255.0f);
    EXPECT_EQ(back.hairClrParam.uvOffset.x, 0.25f);
    // Writing the record again must not lose a further step: 123 reads as 0.123 and has to come
    // out as 123.
    EXPECT_EQ(back.ToJson(), written);

    // Without parts only the hair colour is written; an empty object reads as no parts and a
    // zero colour.
    EXPECT_EQ(FashionParam(std::nullopt, hair).ToJson().dump(), R"({"hairColor":[[255,127,63,255],[250,0]]})");
    // The record starts out filled, so the checks below see absent keys clear the old values.
    FashionParam empty(std::vector<BodyPartParam>{part}, hair);
    ASSERT_TRUE(FashionParam::FromJson(json::object(), empty));
    EXPECT_FALSE(empty.parts);
    EXPECT_EQ(empty.hairClrParam.clr.r, 0.0f);
    EXPECT_EQ(empty.hairClrParam.clr.a, 0.0f);
    EXPECT_EQ(empty.hairClrParam.uvOffset.y, 0.0f);

    // A key that is there must hold its form; the record stays as it was.
    for (const char* bad : {R"({"Parts": 3})", R"({"Parts": [[4, "a", "b", [1, 2, 3], [1, 2, 3]]]})",
                            R"({"hairColor": [[1, 2, 3, 4]]})", R"({"hairColor": [[1, 2, 3], [1, 2]]})", "[]"}) {
        // The inputs are a number for the list, a part of five entries instead of six, a hair
        // colour without its offset, a colour of three numbers and an array at the top. The red of
        // 1 marks the old record.
        FashionParam kept(std::nullopt, hair);
        EXPECT_FALSE(FashionParam::FromJson(json::parse(bad), kept)) << bad;
        EXPECT_EQ(kept.hairClrParam.clr.r, 1.0f) << bad;
    }
}

} // namespace
} // namespace rpg
