/*
 * Checks that fields bound as read-only can be read from Lua while assignments raise an error.
 */
#include "LuaFixture.h"

#include "platform/lua/Class.h"

#include <string>
#include <vector>

namespace {

// The defaults are what the script expects from a fresh Row.
struct Row {
    int id = 7;
    std::string name = "wolf";
    std::vector<int> attrs = {1, 2};
};

class ReadOnlyFieldTest : public LuaTest {};

TEST_F(ReadOnlyFieldTest, LuaReadsButCannotWrite) {
    luabind::Class<Row>(state, "Row")
        .Constructor<>()
        .ReadOnlyField("id", &Row::id)
        .ReadOnlyField("name", &Row::name)
        .ReadOnlyField("attrs", &Row::attrs);
    // Lua counts from 1, so attrs[2] is the second element, 2.
    EXPECT_TRUE(Run<bool>("local r = Row.New() return r.id == 7 and r.name == 'wolf' and r.attrs[2] == 2"));
    // The message names both the property and the class.
    EXPECT_NE(Fails("local r = Row.New() r.id = 8").find("property 'id' of Row is read-only"), std::string::npos);
    EXPECT_NE(Fails("local r = Row.New() r.name = 'x'").find("is read-only"), std::string::npos);
    // The table Lua gets is a copy.
    EXPECT_TRUE(Run<bool>("local r = Row.New() local a = r.attrs a[1] = 9 return r.attrs[1] == 1"));
}

} // namespace
