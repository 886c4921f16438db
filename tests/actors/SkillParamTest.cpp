/*
 * Checks the default skill rates of SkillParam and its conversion to and from a JSON array of
 * three integers.
 */
#include "actors/SkillParam.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rpg {
namespace {

TEST(SkillParam, ConstructorsAndJsonForm) {
    EXPECT_EQ(SkillParam(1001, 2).skillRate, 100);
    EXPECT_EQ(SkillParam().skillRate, 0);
    EXPECT_EQ(SkillParam(1001, 2, 30).ToJson(), nlohmann::json::parse("[1001, 2, 30]"));

    SkillParam read;
    // The fourth element, 9, is ignored: extra elements are allowed, missing ones are not.
    ASSERT_TRUE(SkillParam::FromJson(nlohmann::json::parse("[1002, 3, 50, 9]"), read));
    EXPECT_EQ(read, SkillParam(1002, 3, 50));

    // Forms that are not three integers leave the record as it was.
    for (const char* bad : {"[1, 2]", "{\"a\": 1}", "[1, 2, \"3\"]", "[1, 2, 3.5]", "[1, 2, 4294967296]"}) {
        // No input contains a 7, so even a partly written record would show. 4294967296 is 2^32,
        // one more than 32 bits can hold.
        SkillParam kept(7, 7, 7);
        EXPECT_FALSE(SkillParam::FromJson(nlohmann::json::parse(bad), kept)) << bad;
        EXPECT_EQ(kept, SkillParam(7, 7, 7)) << bad;
    }
}

} // namespace
} // namespace rpg
