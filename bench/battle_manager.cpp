// The battle manager's per-step costs, each against a baseline measured in the same run: the
// statistics' analysis of two sides of 10 fighters with pets against summing the same fields
// in a plain loop, and a call on a Lua table through the protected call helper against a plain
// protected call of the same function.
#include "app/Extensions.h"
#include "app/LuaMgr.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"

#include "platform/engine/Engine.h"
#include "platform/lua/State.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using rpg::BattleStatistics;
using rpg::FighterStatistics;

// Two sides of 10 fighters, each with a pet and some counts.
struct Sides {
    std::vector<std::shared_ptr<rpg::Fighter>> fighters;
    BattleStatistics statistics;

    Sides() {
        statistics.factorA = statistics.factorB = statistics.factorC = 1.0f;
        statistics.bStarted = true;
        for (auto* list : {&statistics.mFriendStatistics, &statistics.mEnemyStatistics,
                           &statistics.mFriendPetStatistics, &statistics.mEnemyPetStatistics}) {
            list->emplace();
        }
        const rpg::Fighter fighter;
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 10; ++i) {
                auto f = std::make_shared<FighterStatistics>(fighter, 0);
                auto p = std::make_shared<FighterStatistics>(fighter, 0);
                f->fighterId = side * 100 + i + 1;
                p->fighterId = side * 100 + i + 51;
                f->usedPetId = p->fighterId;
                f->basedamage = 100 * i;
                f->naturedamage = 10 * i;
                f->heal = i;
                f->hurt = 50 + i;
                f->buffCnt = i % 3;
                f->addSp = i % 4;
                p->basedamage = 7 * i;
                (side == 0 ? *statistics.mFriendStatistics : *statistics.mEnemyStatistics).push_back(f);
                (side == 0 ? *statistics.mFriendPetStatistics : *statistics.mEnemyPetStatistics).push_back(p);
            }
        }
    }
};

// The baseline: the side totals only, over the same entries.
int PlainSums(const BattleStatistics& s) {
    int total = 0;
    for (const auto* list :
         {&s.mFriendStatistics, &s.mEnemyStatistics, &s.mFriendPetStatistics, &s.mEnemyPetStatistics}) {
        for (const auto& f : **list) {
            total += f->heal + f->hurt + f->reflectdamage + f->basedamage + f->naturedamage + f->buffCnt + f->addSp;
        }
    }
    return total;
}

void BM_AnalyzeData(benchmark::State& st) {
    Sides sides;
    for (auto _ : st) {
        sides.statistics.AnalyzeData();
        benchmark::DoNotOptimize(sides.statistics.mFriendStatistics->front()->damagePercent);
    }
}
BENCHMARK(BM_AnalyzeData);

void BM_AnalyzeDataBaselinePlainSums(benchmark::State& st) {
    Sides sides;
    for (auto _ : st) {
        benchmark::DoNotOptimize(PlainSums(sides.statistics));
    }
}
BENCHMARK(BM_AnalyzeDataBaselinePlainSums);

constexpr const char* kTable = "return {OnLoadProgress = function(self, p) self.p = p end}";

void BM_CallLua(benchmark::State& st) {
    engine::Engine::Reset();
    (void)rpg::LuaMgr::Instance();
    luabind::State lua;
    const auto table = lua.DoString<luabind::LuaTable>(kTable).value();
    for (auto _ : st) {
        benchmark::DoNotOptimize(rpg::Extensions::CallLua(table, "OnLoadProgress", 0.5f));
    }
}
BENCHMARK(BM_CallLua);

int Traceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

void BM_CallLuaBaselinePlainPcall(benchmark::State& st) {
    luabind::State lua;
    const auto table = lua.DoString<luabind::LuaTable>(kTable).value();
    lua_State* L = lua.L();
    for (auto _ : st) {
        lua_pushcfunction(L, &Traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, table.cell()->ref);
        lua_getfield(L, -1, "OnLoadProgress");
        lua_pushvalue(L, -2);
        lua_pushnumber(L, 0.5);
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, -5));
        lua_settop(L, 0);
    }
}
BENCHMARK(BM_CallLuaBaselinePlainPcall);

} // namespace
