/*
 * Checks how EditorConfigCSV turns raw text into a table of rows keyed by their first cell, and
 * which problems it logs on the way instead of stopping. The fixture's Info level lets these
 * warnings reach the engine log.
 */
#include "foundation/EditorConfigCSV.h"

#include "foundation/DebugHelper.h"
#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::LogType;

class EditorConfigCSVTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        DebugHelper::set_LogLevel(LogLevel::Info);
    }
};

TEST_F(EditorConfigCSVTest, StricterReadingWithEveryProblemLogged) {
    const EditorConfigCSV reader;
    const EditorConfigCSV::Table table = reader.GetData("Cfg", "desc\r\n"
                                                               "id,name,,name,hp\r\n"
                                                               "1,a,x,dup,10\r\n"
                                                               "\r\n"
                                                               "2,b\nc@3,c,,,30,extra\r\n"
                                                               "1,again\r\n"
                                                               ",orphan");
    // Lines end at a carriage return with line feed or at @, so the row of 3 splits off from that
    // of 2. The key row is the second line, after the description.
    ASSERT_EQ(table.size(), 4u); // the key row, 1, 2 and 3: the empty line does not end the table
    EXPECT_EQ(table.at("id"), (EditorConfigCSV::Row{{"name", "name"}, {"hp", "hp"}}));
    // The second name column and the later row with index 1 are passed over, so the first value of
    // each stays.
    EXPECT_EQ(table.at("1"), (EditorConfigCSV::Row{{"name", "a"}, {"hp", "10"}}));
    EXPECT_EQ(table.at("2"), (EditorConfigCSV::Row{{"name", "b\nc"}})); // a lone "\n" is no line end
    EXPECT_EQ(table.at("3"), (EditorConfigCSV::Row{{"name", "c"}, {"hp", "30"}}));

    // Lines and columns count from 0: 3 is the empty line, 7 the one without an index, and key 2
    // the blank heading.
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr. GetData] Empty Index Cfg 3"));
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr. GetData] Empty Index Cfg 7"));
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr. GetData] Empty key Cfg 2"));
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr. GetData] Cfg name"));
    // Six cells stand here against five in the key row, and the warning quotes the line.
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr. GetData] Cfg 6 3,c,,,30,extra"));
}

// A first line below 0 is read as 0, as the game's table reader does.
TEST_F(EditorConfigCSVTest, AFirstLineBelowZeroIsTheFirstLine) {
    const std::string text = "id,name\r\n1,a\r\n1,again";
    EditorConfigCSV atZero;
    atZero.linestart = 0;
    for (const int linestart : {-1, -1000}) {
        SCOPED_TRACE(linestart);
        EditorConfigCSV reader;
        reader.linestart = linestart;
        EXPECT_EQ(reader.GetData("Cfg", text), atZero.GetData("Cfg", text));
    }
    EXPECT_EQ(atZero.GetData("Cfg", text).at("1"), (EditorConfigCSV::Row{{"name", "a"}}));
}

TEST_F(EditorConfigCSVTest, TheOtherLookupsKeepNothing) {
    EditorConfigCSV reader;
    EXPECT_EQ(reader.GetData(nullptr), std::nullopt);
    // T hands back its key; the name it was given is what TableName then returns.
    EXPECT_EQ(reader.T("key", "filed", "SkillCfg"), "key");
    EXPECT_EQ(reader.TableName(), "SkillCfg");
    EXPECT_EQ(reader.GetValue("1", "name", "SkillCfg"), std::nullopt);
    EXPECT_TRUE(reader.GetId2Key("name", "a", "SkillCfg").empty());
}

} // namespace
} // namespace rpg
