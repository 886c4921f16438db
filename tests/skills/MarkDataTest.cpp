/*
 * Checks how a row of the MarkCfg table becomes a MarkData and which display kinds that data lets
 * its mark appear for. Both tests write the table as text, load it and then construct MarkData by
 * id, so Load has to run before the first construction.
 */
#include "skills/MarkData.h"

#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace rpg {
namespace {

using engine::LogType;

class MarkDataTest : public rpgtest::SkillsTest {};

TEST_F(MarkDataTest, Columns) {
    Table("MarkCfg", "id,Icon,MaxLayer,Duration,Overlay,EffectId,FunList,FunIncList,ShowTypes\n"
                     "1,mark_flame,3,5.5,1,21,57:10;58:2.5;9;57:x,57:5,2\n"
                     "2,,x,,0,,,,\n"
                     "3\n");
    Load();
    const MarkData flame(1);
    EXPECT_TRUE(flame.Valid());
    EXPECT_EQ(flame.markId, 1);
    EXPECT_EQ(flame.markIcon, "mark_flame");
    EXPECT_EQ(flame.maxLayer, 3);
    EXPECT_EQ(flame.duration, 5.5f);
    EXPECT_TRUE(flame.isOverlay);
    EXPECT_EQ(flame.effectId, 21);
    // A piece with fewer than two parts is skipped; an unparsable value reads 0.
    EXPECT_EQ(flame.funList, (std::vector<FValType>{{57, 10.0f}, {58, 2.5f}, {57, 0.0f}}));
    EXPECT_EQ(flame.funIncList, (std::vector<FValType>{{57, 5.0f}}));
    EXPECT_EQ(flame.ShowTypes, 2);

    // Validity depends on the row being found, not on its contents: row 2 has x for MaxLayer,
    // which reads 0, and row 3 holds nothing but its id.
    const MarkData plain(2);
    EXPECT_TRUE(plain.Valid());
    EXPECT_EQ(plain.maxLayer, 0);
    EXPECT_FALSE(plain.isOverlay);
    EXPECT_TRUE(plain.funList.empty());
    EXPECT_TRUE(MarkData(3).Valid());

    const MarkData missing(9);
    EXPECT_FALSE(missing.Valid());
    EXPECT_EQ(missing.markId, 0);
    EXPECT_TRUE(log.Has(LogType::Error, "印记 9 没有配置"));
}

TEST_F(MarkDataTest, ShownUnlessHiddenForTheDisplayKind) {
    Table("MarkCfg", "id,ShowTypes\n10,0\n11,1\n12,2\n13,3\n");
    Load();
    struct Case {
        int id;
        std::vector<bool> shownForKind; // kinds 0, 1, 2, 3
    };
    const Case cases[] = {
        {10, {true, true, true, true}},
        {11, {true, false, true, true}},
        {12, {true, true, false, true}},
        {13, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        const MarkData data(c.id);
        for (int kind = 0; kind < 4; ++kind) {
            // Equality alone does not decide: ShowTypes 0 shows even kind 0, 1 and 2 hide the kind
            // of the same number, and 3 hides all four kinds.
            EXPECT_EQ(data.IsShow(kind), c.shownForKind[static_cast<std::size_t>(kind)])
                << "ShowTypes " << data.ShowTypes << " kind " << kind;
        }
    }
}

} // namespace
} // namespace rpg
