/*
 * Checks how Lua tables become C++ maps, lists and optionals and how maps return as tables. SetUp
 * binds small host functions whose results show what arrived: doubled values, an entry count, or a
 * weighted sum of ids. The tests then pass good, empty, nil and malformed tables through them and
 * compare either the number or the error text.
 */
#include "LuaFixture.h"

#include "platform/lua/Class.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Tag {
    int id = 0;
};

class MapTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // Takes floats and returns doubles, so one call covers the conversion in both directions
        // with different value types.
        luabind::Function(state, "maps.Doubled", [](const std::map<int, float>& values) {
            std::map<int, double> out;
            for (const auto& [id, v] : values) out[id] = 2.0 * v;
            return out;
        });
        luabind::Function(state, "maps.Count", [](const std::optional<std::map<std::string, int>>& values) {
            // Returns -1 for nil, so an absent table can be told from an empty one, which gives 0.
            return values ? static_cast<int>(values->size()) : -1;
        });
        luabind::Class<Tag>(state, "Tag").Constructor<>().Field("id", &Tag::id);
        luabind::Function(state, "maps.Ids",
                          [](const std::optional<std::vector<Tag>>& list, const std::map<int, Tag>& byKey) {
                              int sum = 0;
                              // An absent list counts as empty.
                              for (const Tag& t : list.value_or(std::vector<Tag>{})) sum += t.id;
                              // Weighting by the key makes a lost or swapped key change the sum.
                              for (const auto& [key, t] : byKey) sum += key * t.id;
                              return sum;
                          });
    }
};

TEST_F(MapTest, TablesOfKeysAndValuesCrossBothWays) {
    EXPECT_TRUE(Run<bool>(R"(
        local out = maps.Doubled({[71] = 0.25, [9] = 3})
        local n = 0
        for _ in pairs(out) do n = n + 1 end
        return n == 2 and out[71] == 0.5 and out[9] == 6)"));
    // Text keys are read from a copy, so a number key next to them does not derail the walk.
    EXPECT_EQ(Run<int>("return maps.Count({a = 1, b = 2, [3] = 4})"), 3);
    EXPECT_EQ(Run<int>("return maps.Count(nil)"), -1);
    EXPECT_EQ(Run<int>("return maps.Count({})"), 0);

    const std::map<int, double> back = Run<std::map<int, double>>("return {[7] = 1.5, [8] = -2}");
    EXPECT_EQ(back, (std::map<int, double>{{7, 1.5}, {8, -2.0}}));
}

// Host objects inside lists and maps are read from the stack top, a relative index.
TEST_F(MapTest, ObjectsInsideListsAndMaps) {
    // The list gives 2 + 5 and the map 10 * 2 + 100 * 5, so the total is 7 + 520 = 527.
    EXPECT_EQ(Run<int>(R"(
        local a, b = Tag.New(), Tag.New()
        a.id, b.id = 2, 5
        return maps.Ids({a, b}, {[10] = a, [100] = b}))"),
              527);
    EXPECT_EQ(Run<int>("return maps.Ids(nil, {})"), 0);
    EXPECT_NE(Fails("maps.Ids({1}, {})").find("element 1: Tag expected"), std::string::npos);
}

TEST_F(MapTest, ABadEntryRaisesLuaWording) {
    EXPECT_NE(Fails("maps.Doubled({[1] = 'x'})").find("bad argument #1 to 'Doubled' (entry: number expected"),
              std::string::npos);
    // Here the key is at fault: text where an int key is required.
    EXPECT_NE(Fails("maps.Doubled({a = 1})").find("entry: number expected, got string"), std::string::npos);
    EXPECT_NE(Fails("maps.Doubled(5)").find("table expected"), std::string::npos);
    // The state is usable afterwards: the walk left nothing on the stack.
    EXPECT_EQ(Run<int>("return maps.Count({x = 1})"), 1);
}

} // namespace
