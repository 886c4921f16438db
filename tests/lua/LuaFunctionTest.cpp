/*
 * Exercises Lua functions and tables that C++ code holds on to: storing, calling, comparing,
 * converting, failing and expiring. Each test starts with a Button class bound to the state and
 * one button object published as a global, so scripts hand callbacks to it and the C++ side then
 * reads the same object's fields. Calls nest in both directions, Lua into host into Lua and the
 * reverse. Failures are looked for in two places, the result given to the caller and the error
 * log. The last two tests close the state, after which handles that are still alive must answer
 * without running Lua.
 */
#include "LuaFixture.h"

#include "platform/lua/Class.h"

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Host code that keeps Lua callbacks in fields, the way managers do.
struct Button {
    luabind::LuaFunction onClick;
    std::vector<std::function<int(int)>> listeners;

    void SetClick(luabind::LuaFunction f) { onClick = std::move(f); }
    void AddListener(std::function<int(int)> f) { listeners.push_back(std::move(f)); }
    bool RemoveListener(const std::function<int(int)>& f) {
        // std::function has no equality of its own, so the binding's comparison decides. All
        // matching entries go at once, and the result is true when at least one did.
        return std::erase_if(listeners, [&](const auto& l) { return luabind::SameDelegate(l, f); }) > 0;
    }
    // Calls back into Lua from inside a call from Lua.
    std::string Fire(int v) {
        // A failed call comes back as a result, not an exception, and is turned into ordinary text
        // here. The outer Lua script therefore keeps running and can inspect the message.
        auto r = onClick.Invoke<std::string>(v);
        return r.ok() ? r.value() : "failed: " + r.error();
    }
    std::string Echo(const std::string& bytes) { return bytes; }
    // A byte vector crosses as a Lua string in both directions, so zero bytes must survive:
    // '\0\1\2' comes back as '\2\1\0'.
    std::vector<std::uint8_t> Reverse(std::vector<std::uint8_t> b) { return {b.rbegin(), b.rend()}; }
    // Reaches the state through the raw pointer of the running call, so the close is requested
    // while Lua frames are still on the stack.
    void CloseState(lua_State* L) { luabind::State::From(L)->Close(); }
};

class LuaFunctionTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        luabind::Class<Button>(state, "Button")
            .Constructor<>()
            .Method("SetClick", &Button::SetClick)
            .Method("AddListener", &Button::AddListener)
            .Method("RemoveListener", &Button::RemoveListener)
            .Method("Fire", &Button::Fire)
            .Method("Echo", &Button::Echo)
            .Method("Reverse", &Button::Reverse)
            .Method("CloseState", &Button::CloseState);
        // The fixture keeps its own shared pointer, so the object and its callbacks survive when a
        // script sets the global to nil.
        state.SetGlobal("button", button);
    }
    std::shared_ptr<Button> button = std::make_shared<Button>();
};

TEST_F(LuaFunctionTest, StoredCallbacksOutliveLuaReferences) {
    Run(R"(
        local prefix = 'clicked '
        button:SetClick(function(n) return prefix .. n end)
        button:AddListener(function(n) return n * 3 end)
    )");
    // With the global gone and the collector run, nothing in Lua refers to the two closures any
    // more. Only the references held by the C++ fields can keep them and the captured prefix
    // alive.
    Run("button = nil collectgarbage() collectgarbage()");
    state.Collect();
    EXPECT_EQ(button->onClick.Invoke<std::string>(4).value(), "clicked 4");
    ASSERT_EQ(button->listeners.size(), 1u);
    EXPECT_EQ(button->listeners[0](5), 15);
}

TEST_F(LuaFunctionTest, DelegatesOfOneFunctionCompareEqual) {
    Run(R"(
        function twice(n) return n * 2 end
        button:AddListener(twice)
        button:AddListener(function(n) return n end)
    )");
    // The function is converted anew for this call, yet must match the delegate stored earlier.
    // The second attempt finds nothing, and the anonymous listener stays.
    EXPECT_TRUE(Run<bool>("return button:RemoveListener(twice)"));
    EXPECT_FALSE(Run<bool>("return button:RemoveListener(twice)"));
    EXPECT_EQ(button->listeners.size(), 1u);
    // Drops the remaining delegate from the C++ side before the refresh, so the next removal runs
    // against an empty list.
    button->listeners.clear();
    state.RefreshDelegates();
    EXPECT_FALSE(Run<bool>("return button:RemoveListener(twice)"));
}

TEST_F(LuaFunctionTest, MethodStyleCallsAndResults) {
    auto t = state.DoString<luabind::LuaTable>(R"(
        return { base = 10,
                 Add = function(self, a, b) return self.base + a + b end,
                 Pair = function(self, s) return s .. '!', #s end }
    )");
    ASSERT_TRUE(t.ok());
    // The table itself is passed as the first argument, so self.base is 10 and the sum is 10 + 1 +
    // 2 = 13.
    EXPECT_EQ(t.value().Invoke<int>("Add", 1, 2).value(), 13);
    // A tuple result collects several Lua return values in order, here the text with its mark and
    // the length 3 of the original.
    auto pair = t.value().Invoke<std::tuple<std::string, int>>("Pair", std::string("hey"));
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(pair.value(), std::make_tuple(std::string("hey!"), 3));
    EXPECT_TRUE(t.value().Set("base", 100).ok());
    EXPECT_EQ(t.value().Get<int>("base").value(), 100);
    // Members reached through __index (Lua classes) count as the table's.
    state.SetGlobal("T", t.value());
    auto derived = state.DoString<luabind::LuaTable>("return setmetatable({base = 1}, {__index = T})");
    ASSERT_TRUE(derived.ok());
    // The method is found in T but self is still the derived table: 1 + 1 + 1 = 3. Passing T as
    // self would give 102, since its base is 100 by now.
    EXPECT_EQ(derived.value().Invoke<int>("Add", 1, 1).value(), 3);
}

TEST_F(LuaFunctionTest, ErrorsBothWaysAreLoggedWithTracebacks) {
    // A Lua error inside a callback that a host function runs while Lua called it.
    Run("button:SetClick(function(n) error('boom ' .. n) end)");
    // The Lua error stops at the inner call and becomes the return value of Fire. The outer chunk
    // completes normally, while the log gets the longer text with the traceback.
    EXPECT_EQ(Run<std::string>("local r = button:Fire(3) return r"), "failed: chunk:1: boom 3");
    EXPECT_TRUE(Logged("boom 3\nstack traceback:"));
    // The same from inside a coroutine, where the call into Lua runs on the main thread's stack.
    Run("button:SetClick(function(n) return 'clicked ' .. n end)");
    // The yield comes after Fire has returned, so no host call is on the stack when the coroutine
    // suspends.
    EXPECT_EQ(Run<std::string>("return coroutine.wrap(function() local r = button:Fire(5) coroutine.yield(r) end)()"),
              "clicked 5");

    // A C++ exception in a host function, reached from a C++ call into Lua.
    luabind::Function(state, "util.Fail", [](int v) -> int {
        if (v > 0) throw std::invalid_argument("positive");
        return v;
    });
    // The Lua wrapper puts a script frame between the two C++ sides, so the exception has to cross
    // Lua before it reaches the caller as a failed result.
    Run("function callsFail(v) return util.Fail(v) end");
    auto fn = state.GetFunction("callsFail");
    ASSERT_TRUE(fn.IsValid());
    auto r = fn.Invoke<int>(1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "C++ exception in 'Fail': positive");
    EXPECT_TRUE(Logged("C++ exception in 'Fail': positive\nstack traceback:"));
    // The same handle works after the failure; -2 does not meet the throwing condition and is
    // returned unchanged.
    EXPECT_EQ(fn.Invoke<int>(-2).value(), -2);

    // Missing and mistyped functions.
    ClearLogs();
    // A lookup that fails gives an invalid handle and a log entry. The second name fails already
    // at its first part, yet the log still shows the full dotted name.
    EXPECT_FALSE(state.GetFunction("util.Missing").IsValid());
    EXPECT_FALSE(state.GetFunction("nowhere.at.all").IsValid());
    EXPECT_TRUE(Logged("Lua function util.Missing not exists"));
    EXPECT_TRUE(Logged("Lua function nowhere.at.all not exists"));
    auto t = state.DoString<luabind::LuaTable>("return {n = 1}").value();
    // A missing field and a field of another type are reported with different wording.
    EXPECT_EQ(t.Call("Init").error(), "attempt to call field 'Init' (a nil value)");
    EXPECT_EQ(t.Call("n").error(), "field 'n' (function expected, got number)");
    // A result of the wrong kind.
    EXPECT_EQ(state.DoString<int>("return 'x'").error(), "bad result #1 (number expected, got string)");
}

TEST_F(LuaFunctionTest, ValuesKeepTheirBytesAndWidth) {
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would end after 'a'.
    const std::string bytes("a\0b\0\xff", 5);
    state.SetGlobal("bytes", bytes);
    EXPECT_EQ(Run<int>("return #bytes"), 5);
    EXPECT_EQ(Run<std::string>("return button:Echo(bytes)"), bytes);
    EXPECT_EQ(Run<std::string>("return button:Reverse('\\0\\1\\2')"), std::string("\2\1\0", 3));
    auto echo = state.DoString<luabind::LuaFunction>("return function(...) return ... end").value();
    EXPECT_EQ(echo.Invoke<std::string>(bytes).value(), bytes);

    // Lua numbers are doubles, which hold whole numbers exactly up to 2^53. The values below stay
    // within that range, so they must come back unchanged.
    const std::int64_t big = (std::int64_t{1} << 53) - 1;
    EXPECT_EQ(echo.Invoke<std::int64_t>(big).value(), big);
    EXPECT_EQ(echo.Invoke<std::int64_t>(-big).value(), -big);
    EXPECT_EQ(echo.Invoke<std::uint64_t>(std::uint64_t{1} << 53).value(), std::uint64_t{1} << 53);
    EXPECT_EQ(echo.Invoke<float>(0.25f).value(), 0.25f);
    // Out of range and NaN never turn into undefined conversions.
    EXPECT_EQ(Run<std::int32_t>("return 1e300"), INT32_MAX);
    // Values outside the target's range stop at its nearest limit, so -5 becomes 0 for an unsigned
    // byte. NaN becomes 0, and fractions are cut toward zero.
    EXPECT_EQ(Run<std::uint8_t>("return -5"), 0);
    EXPECT_EQ(Run<std::int32_t>("return 0/0"), 0);
    EXPECT_EQ(Run<std::int32_t>("return -2.9"), -2);
}

TEST_F(LuaFunctionTest, HandlesGoInertWhenTheStateCloses) {
    auto fn = state.DoString<luabind::LuaFunction>("return function() return 1 end").value();
    auto copy = fn;
    auto table = state.DoString<luabind::LuaTable>("return {}").value();
    // Counts references and not handle objects: fn and copy stand for one, the table for the
    // other.
    EXPECT_EQ(state.LiveHandleCount(), 2u);
    copy.Release();
    EXPECT_EQ(state.LiveHandleCount(), 2u) << "copies share one reference";
    {
        // A third reference exists only inside this block and is given back when the handle is
        // destroyed.
        auto other = state.DoString<luabind::LuaFunction>("return print").value();
        EXPECT_EQ(state.LiveHandleCount(), 3u);
    }
    EXPECT_EQ(state.LiveHandleCount(), 2u) << "dropping the last copy releases it";

    state.Close();
    EXPECT_FALSE(fn.IsValid());
    EXPECT_FALSE(table.IsValid());
    // Calling an inert handle is an ordinary failure with a message, so holders need no check of
    // their own before the call.
    auto r = fn.Invoke<int>();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("inert"), std::string::npos);
    EXPECT_FALSE(table.Call("x").ok());
    EXPECT_EQ(table.Length(), 0u);
    EXPECT_FALSE(state.DoString("return 1").ok());
}

TEST_F(LuaFunctionTest, ClosingDuringACallTakesEffectAfterIt) {
    // The function asks for the close and then still has to return a value. The close must wait
    // until the outermost call has finished, or this return would run in a destroyed state.
    Run("function closeMe() button:CloseState() return 'still running' end");
    auto fn = state.GetFunction("closeMe");
    EXPECT_EQ(fn.Invoke<std::string>().value(), "still running");
    EXPECT_FALSE(state.IsOpen());
    EXPECT_FALSE(fn.IsValid());
}

} // namespace
