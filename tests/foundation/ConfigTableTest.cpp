/*
 * Table-driven checks of ConfigTable: a text is parsed under the name "T", dumped back to one line
 * and compared with the expected rows, line count and number of empty-key warnings. Further tests
 * look cells up by id and key, read a required column through an error object and turn cell text
 * into numbers. In these texts the first line is a description and the second holds the keys, and
 * the key line is itself stored as a row, which is why the dumps with rows start with "id{".
 */
#include "foundation/ConfigTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rpg {
namespace {

// The rows in file order as "id{key=cell,...}" separated by blanks.
std::string Dump(const ConfigTable& table) {
    std::string out;
    for (std::size_t i = 0; i < table.RowCount(); ++i) {
        const ConfigRow row = table.RowAt(i);
        out += (i == 0 ? "" : " ") + std::string(row.Id()) + "{";
        bool first = true;
        // Entries() yields just the cells a row has, so an empty cell shows as "v=" while a
        // missing one leaves no trace.
        for (const auto& [key, cell] : row.Entries()) {
            out += (first ? "" : ",") + std::string(key) + "=" + std::string(cell);
            first = false;
        }
        out += "}";
    }
    return out;
}

struct ParseCase {
    // Becomes part of the gtest name, so it must be unique and hold letters, digits or underscores
    // only.
    const char* name;
    std::string_view text;
    const char* rows;
    // The key line counts, and so do skipped and repeated rows, but not the description: "id,v",
    // ",lost" and "7,kept" make 3.
    int lineCount;
    int emptyKeyWarnings;
};

// In the quotes case the comma inside the quotes still splits, so v gets "a with its opening
// quote, w gets b with its closing one, and the blank-padded c falls past the key line.
const ParseCase kCases[] = {
    {"RowsUpToTheFirstEmptyLineWithTheKeyLineAsARow", "desc\nid,name,hp\n1,a,10\n2,b\n\n3,c,30\n",
     "id{name=name,hp=hp} 1{name=a,hp=10} 2{name=b}", 3, 0},
    {"FirstRowOfAnIdWins", "desc\nid,v\n5,first\n5,second\n", "id{v=v} 5{v=first}", 3, 0},
    {"EmptyIdIsSkippedButCounted", "desc\nid,v\n,lost\n7,kept", "id{v=v} 7{v=kept}", 3, 0},
    {"QuotesAndBlanksAreOrdinaryText", "desc\nid,v,w\n1,\"a,b\", c ", "id{v=v,w=w} 1{v=\"a,w=b\"}", 2, 0},
    {"CellsPastTheKeyLineAreIgnored", "desc\nid,v\n1,a,extra,more", "id{v=v} 1{v=a}", 2, 0},
    {"EmptyCellIsPresentMissingCellAbsent", "desc\nid,v,w\n1,,x\n2", "id{v=v,w=w} 1{v=,w=x} 2{}", 3, 0},
    {"AllLineEndings", "desc\r\nid,v\r1,a\r\n2,b\n3,c\r", "id{v=v} 1{v=a} 2{v=b} 3{v=c}", 4, 0},
    {"EmptyFirstStoredKeyLeavesThatColumnOut", "desc\nid,,w\n1,x,y\n2", "id{w=w} 1{w=y} 2{}", 3, 2},
    {"RepeatedKeyKeepsTheFirstColumn", "desc\nid,v,v\n1,a,b", "id{v=v} 1{v=a}", 2, 0},
    {"LaterEmptyKeyIsStoredAsEmptyKeyOnce", "desc\nid,v,,\n1,a,b,c", "id{v=v,=} 1{v=a,=b}", 2, 0},
    {"IdColumnKeyMayReturnLater", "desc\nid,v,id\n1,a,b", "id{v=v,id=id} 1{v=a,id=b}", 2, 0},
    {"OnlyTheDescriptionLine", "desc\n", "", 0, 0},
    {"EmptyText", "", "", 0, 0},
    {"EmptyKeyLineEndsBeforeAnyRow", "desc\n\nid,v\n1,a", "", 0, 0},
    {"EmptyFirstLineEndsAtOnce", "\nid,v\n1,a", "", 0, 0},
};

class ConfigTableParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigTableParse, Rows) {
    const ParseCase& c = GetParam();
    int warnings = 0;
    const auto table = ConfigTable::Parse("T", std::string(c.text), {}, [&](std::string_view name, int column) {
        EXPECT_EQ(name, "T");
        // Columns count from 0 with the id column first, so 1 is the empty key in "id,,w". Its
        // rows "id" and "1" have a cell there and "2" has none, which fits the two expected
        // warnings.
        EXPECT_EQ(column, 1);
        ++warnings;
    });
    EXPECT_EQ(Dump(*table), c.rows);
    EXPECT_EQ(table->LineCount(), c.lineCount);
    EXPECT_EQ(warnings, c.emptyKeyWarnings);
}

INSTANTIATE_TEST_SUITE_P(Rules, ConfigTableParse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(ConfigTable, LookupsByIdAndKey) {
    auto table = ConfigTable::Parse("T", "desc\nid,name,hp\n1,a,10\n2,b\n", {});
    EXPECT_EQ(table->TryGetValue("1", "hp"), std::optional<std::string_view>("10"));
    // Row 2 exists but ends before hp, and row 3 does not exist; both give the same empty result.
    EXPECT_EQ(table->TryGetValue("2", "hp"), std::nullopt);
    EXPECT_EQ(table->TryGetValue("3", "name"), std::nullopt);
    EXPECT_EQ(table->TryGetValue("1", "id"), std::nullopt); // the id column is not stored in the row
    EXPECT_EQ(table->TryGetValue("id", "hp"), std::optional<std::string_view>("hp"));

    // A row keeps its table alive after every other holder has let go.
    const std::optional<ConfigRow> row = table->TryGetRow("1");
    ASSERT_TRUE(row);
    table.reset();
    EXPECT_EQ(row->TryGetValue("name"), std::optional<std::string_view>("a"));
    // Two cells, name and hp; the id is not counted.
    EXPECT_EQ(row->Count(), 2u);
}

TEST(ConfigTable, ARequiredColumnThatARowLacksNamesTableAndColumn) {
    const auto table = ConfigTable::Parse("SkillCfg", "desc\nid,Name,Icon\n1,a,\n2,b\n", {});
    ConfigReadError error;
    // An empty cell is present.
    EXPECT_EQ(table->TryGetRow("1")->GetRequired("Icon", error), std::optional<std::string_view>(""));
    EXPECT_FALSE(error.Failed());

    // The error object is used again: the successful read above left it clear, so what it holds
    // from here on comes from this call.
    EXPECT_EQ(table->TryGetRow("2")->GetRequired("Icon", error), std::nullopt);
    EXPECT_TRUE(error.Failed());
    EXPECT_EQ(error.where, "SkillCfg.Icon");
    EXPECT_NE(error.message.find("'Icon'"), std::string::npos);
}

TEST(ConfigTable, ALineBreakCannotSeparateCells) {
    ConfigTable::Options options;
    options.separator = '\n';
    EXPECT_THROW((void)ConfigTable::Parse("T", "desc\nid,v\n", options), std::invalid_argument);
}

struct NumberCase {
    std::string_view text;
    std::optional<std::int32_t> asInt;
    std::optional<float> asFloat;
};

TEST(ConfigTable, CellNumbers) {
    // An integer out of range gives no value instead of wrapping, while the float parser still
    // takes it. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an
    // int literal.
    const NumberCase cases[] = {
        {"12", 12, 12.0f},
        {" -7\t", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"1.5", std::nullopt, 1.5f},
        {".25", std::nullopt, 0.25f},
        {"2e3", std::nullopt, 2000.0f},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1x", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"-2147483648", -2147483647 - 1, -2147483648.0f},
    };
    for (const NumberCase& c : cases) {
        // Exact comparison works for the floats too, since the expected values all have an exact
        // binary form.
        EXPECT_EQ(ParseConfigInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(ParseConfigFloat(c.text), c.asFloat) << c.text;
    }
}

} // namespace
} // namespace rpg
