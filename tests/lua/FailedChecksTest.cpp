// The fixture's named checks: a helper that always answered "all held" would pass every Lua
// test that uses it, so it is shown to report what fails.
#include "tests/lua/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FailedChecksTest = LuaTest;

TEST_F(FailedChecksTest, NamesTheChecksThatDoNotHoldAndReportsErrorsAndEmptyChunks) {
    struct Case {
        const char* checks;
        std::string failed;
    };
    const Case cases[] = {
        {"expect('a', true) expect('b', 1 == 1)", ""},
        {"expect('a', false) expect('b', true) expect('c', nil)", "a, c"},
        {"local x = 2\nexpect('x is two', x == 2)\nreturn 'ignored'", ""},
        {"for i = 1, 3 do expect('step ' .. i, i ~= 2) end", "step 2"},
        {"local t = {}", "no checks ran"},
        {"expect('a', true)\nlocal y = nil\nexpect('b', y.z)", "checks:3: attempt to index local 'y' (a nil value)"},
        {"expect('a', true) error('stop')", "checks:1: stop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailedChecks(c.checks), c.failed) << c.checks;
    }
}

} // namespace
