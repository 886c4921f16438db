// The binding's call costs against hand-written Lua C API code, both measured in the same run:
// a bound method called from a Lua loop, and a stored Lua function called from C++.
#include "platform/lua/Class.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct Calc {
    [[nodiscard]] double Add(double a, double b) const { return a + b; }
};

// The hand-written version: a userdata checked with luaL_checkudata, methods in __index.
int RawAdd(lua_State* L) {
    // The userdata block holds a pointer to a Calc, not the object, hence the extra dereference. A
    // value with another metatable raises a Lua error here and does not return.
    const auto* calc = *static_cast<Calc**>(luaL_checkudata(L, 1, "RawCalc"));
    const double a = luaL_checknumber(L, 2);
    const double b = luaL_checknumber(L, 3);
    lua_pushnumber(L, calc->Add(a, b));
    return 1;
}

// Leaves the new userdata on top of the stack for the caller to pop. Lua owns only the pointer, so
// the Calc must outlive every call made through it.
void PushRawCalc(lua_State* L, Calc* calc) {
    *static_cast<Calc**>(lua_newuserdata(L, sizeof(Calc*))) = calc;
    luaL_newmetatable(L, "RawCalc");
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    // Pops the method table into the metatable, which is then on top again for lua_setmetatable.
    // With a table as __index, o:Add is found by lookup, without a C call.
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

constexpr int kMethodCalls = 10'000'000;
constexpr int kFunctionCalls = 1'000'000;
// Running the chunk returns a new closure. Each sum feeds the next call, so the loop returns n
// when started with n.
constexpr const char* kLoop = "return function(o, n) local s = 0 for i = 1, n do s = o:Add(s, 1) end return s end";

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void Report(benchmark::State& st, double binding, double raw, int calls) {
    const double n = static_cast<double>(st.iterations()) * calls;
    st.counters["binding_ns"] = binding / n * 1e9;
    st.counters["raw_ns"] = raw / n * 1e9;
    st.counters["ratio"] = binding / raw;
}

void BM_BoundMethodFromLua(benchmark::State& st) {
    luabind::State lua;
    luabind::Class<Calc>(lua, "Calc").Constructor<>().Method("Add", &Calc::Add);
    // Destroyed before the Lua state, which is declared earlier. That is harmless because the raw
    // metatable has no __gc that would follow the pointer.
    Calc rawCalc;
    // Separate closures, so each loop gets traces of its own.
    auto bound = lua.DoString<luabind::LuaFunction>(kLoop).value();
    auto raw = lua.DoString<luabind::LuaFunction>(kLoop).value();
    auto calc = std::make_shared<Calc>();
    lua_State* L = lua.L();
    PushRawCalc(L, &rawCalc);
    // The handle keeps the userdata in the registry, so the stack copy can be popped and the
    // object pushed again by its reference.
    auto rawObject = luabind::LuaTable(luabind::internal::MakeHandle(L, -1));
    lua_pop(L, 1);

    double binding = 0;
    double plain = 0;
    // The order swaps each iteration, so over six iterations each side runs first three times and
    // neither gains from always going second.
    bool bindingFirst = true;
    for (auto _ : st) {
        auto timeBinding = [&] {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(bound.Invoke<double>(calc, kMethodCalls).value());
            binding += Seconds(Clock::now() - t0);
        };
        auto timeRaw = [&] {
            const auto t0 = Clock::now();
            lua_rawgeti(L, LUA_REGISTRYINDEX, raw.cell()->ref);
            lua_rawgeti(L, LUA_REGISTRYINDEX, rawObject.cell()->ref);
            lua_pushnumber(L, kMethodCalls);
            // Success leaves one result and failure leaves one message, so the single pop below
            // balances the stack either way.
            if (lua_pcall(L, 2, 1, 0) != 0) st.SkipWithError(lua_tostring(L, -1));
            benchmark::DoNotOptimize(lua_tonumber(L, -1));
            lua_pop(L, 1);
            plain += Seconds(Clock::now() - t0);
        };
        if (bindingFirst) {
            timeBinding();
            timeRaw();
        } else {
            timeRaw();
            timeBinding();
        }
        bindingFirst = !bindingFirst;
    }
    Report(st, binding, plain, kMethodCalls);
}
BENCHMARK(BM_BoundMethodFromLua)->Unit(benchmark::kMillisecond)->Iterations(6);

// Message handler for lua_pcall: replaces the error message at index 1 with the same text plus a
// stack trace. Level 1 leaves the handler itself out of the trace.
int Traceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

void BM_StoredFunctionFromCpp(benchmark::State& st) {
    luabind::State lua;
    auto fn = lua.DoString<luabind::LuaFunction>("return function(a, b) return a + b end").value();
    lua_State* L = lua.L();
    lua_pushcfunction(L, &Traceback);
    const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn.cell()->ref);
    // A second reference to the same function, independent of the one fn holds, so it needs its
    // own luaL_unref.
    const int rawRef = luaL_ref(L, LUA_REGISTRYINDEX);

    double binding = 0;
    double plain = 0;
    for (auto _ : st) {
        auto t0 = Clock::now();
        double sum = 0;
        for (int i = 0; i < kFunctionCalls; ++i) sum += fn.Invoke<double>(i, 1.0).value_or(0);
        benchmark::DoNotOptimize(sum);
        binding += Seconds(Clock::now() - t0);

        t0 = Clock::now();
        sum = 0;
        for (int i = 0; i < kFunctionCalls; ++i) {
            // With base 0, the handler sits at 1, the function at 2 and the arguments at 3 and 4,
            // so base + 1 names the handler. The call leaves its result or error at 2, and
            // restoring base drops that and the handler.
            const int base = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
            lua_rawgeti(L, LUA_REGISTRYINDEX, rawRef);
            lua_pushnumber(L, i);
            lua_pushnumber(L, 1.0);
            if (lua_pcall(L, 2, 1, base + 1) == 0) sum += lua_tonumber(L, -1);
            lua_settop(L, base);
        }
        benchmark::DoNotOptimize(sum);
        plain += Seconds(Clock::now() - t0);
    }
    // The references are released while the state is still open; lua closes only when the function
    // returns.
    luaL_unref(L, LUA_REGISTRYINDEX, rawRef);
    luaL_unref(L, LUA_REGISTRYINDEX, handler);
    Report(st, binding, plain, kFunctionCalls);
}
BENCHMARK(BM_StoredFunctionFromCpp)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
