/*
 * Checks that the bundled Lua modules open in the declared order and do real work. The first test
 * wraps the global require before opening them, because the recording only sees calls made after
 * the replacement.
 */
#include "LuaFixture.h"

#include "platform/lua/Modules.h"

#include <string>
#include <vector>

namespace {

using ModulesTest = LuaTest;

TEST_F(ModulesTest, EveryModuleOpensInOrderAndWorks) {
    // Records the top-level requires only; socket and mime require helpers of their own.
    Run(R"(
        opened = {}
        local require0, depth = require, 0
        function require(name)
          if depth == 0 then opened[#opened + 1] = name end
          depth = depth + 1
          local m = require0(name)
          depth = depth - 1
          return m
        end
    )");
    // The returned names are compared with the declared order, and the recorded requires are
    // compared separately below. Nested requires run at a depth above 0 and are not recorded.
    const std::vector<std::string> names = luabind::OpenModules(state);
    EXPECT_EQ(names, std::vector<std::string>(luabind::kModuleOrder.begin(), luabind::kModuleOrder.end()));
    EXPECT_EQ(Run<std::string>("return table.concat(opened, ' ')"),
              "pb.io pb.conv pb.buffer pb.slice pb struct lpeg bit socket mime cjson");
    EXPECT_TRUE(Logs().empty());

    // Each one actually loaded and usable.
    EXPECT_EQ(Run<std::string>("local cjson = require 'cjson' local t = cjson.decode(cjson.encode({a = {1, 2}})) "
                               "return cjson.encode(t.a)"),
              "[1,2]");
    // The pattern needs digits up to the end of the text. A match returns the position after it,
    // so four digits give 5.
    EXPECT_EQ(Run<int>("local lpeg = require 'lpeg' return lpeg.match(lpeg.R('09')^1 * lpeg.P(-1), '2024') or 0"), 5);
    EXPECT_EQ(FailedChecks("local socket = require 'socket' expect('tcp', type(socket.tcp) == 'function') "
                           "expect('gettime', type(socket.gettime()) == 'number')"),
              "");
    EXPECT_EQ(Run<std::string>("return (require('mime').b64('hi'))"), "aGk=");
    EXPECT_EQ(Run<int>("return require('bit').bxor(5, 3)"), 6);
    EXPECT_EQ(Run<int>("return require('struct').size('i4')"), 4);
}

TEST_F(ModulesTest, ProtocolBufferModulesLoadButRefuseWork) {
    (void)luabind::OpenModules(state);
    // Opening these modules succeeds; the error appears only when one of their functions is
    // called.
    for (const char* call : {"require('pb').load('x')", "require('pb.io').read()", "require('pb.slice').new('')"})
        EXPECT_NE(Fails(call).find("protocol-buffer module not available"), std::string::npos) << call;
}

} // namespace
