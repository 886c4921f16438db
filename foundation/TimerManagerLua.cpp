// The timer service as Lua sees it.
//
//     local tm = TimerManager.Instance
//     local seq = tm:AddTimer(1000, 1, function(sequence) ... end)              -- plain callback
//     tm:AddTimer(500, 0, function(sequence, params) ... end, {n = 1})           -- with a params table
//     tm:AddTimer(500, 3, owner, function(owner, sequence, params) ... end, nil) -- owner first
//     tm:AddTimer(33, 0, true, function(sequence, params) ... end, nil)         -- frame-sync list
//     seq = tm:RemoveTimerSafely(seq)                                            -- gives 0
//     tm.EvtChangeTime:Add(function(seconds) ... end)
//
// Every form keeps the Lua function itself, so RemoveTimer(fn) finds every timer added with fn,
// whichever form added it, and a timer whose Lua state has closed is dropped without a call.
#include "foundation/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "foundation/TimerManager.h"
#include "platform/lua/Class.h"

#include <memory>
#include <utility>

namespace rpg {
namespace {

using luabind::LuaFunction;
using luabind::LuaTable;
using ServerTimeChangeEvent = MulticastDelegate<int>;

// A Lua function as an EvtChangeTime listener. A failed call has been logged with its traceback;
// a function whose state has closed is skipped.
struct LuaServerTimeChange {
    LuaFunction fn;
    void operator()(int seconds) const {
        if (fn.IsValid() && !fn.Call(seconds).ok()) {
            throw CallbackFailed("EvtChangeTime listener failed");
        }
    }
};

bool SameLuaFunction(const TimerManager::ServerTimeChangeFuc::Function& a,
                     const TimerManager::ServerTimeChangeFuc::Function& b) {
    const auto* x = a.target<LuaServerTimeChange>();
    const auto* y = b.target<LuaServerTimeChange>();
    return x != nullptr && y != nullptr && x->fn == y->fn;
}

TimerManager::ServerTimeChangeFuc ServerTimeChangeFromLua(const LuaFunction& fn) {
    if (!fn.IsValid()) {
        return {};
    }
    return TimerManager::ServerTimeChangeFuc::Compared(LuaServerTimeChange{fn}, &SameLuaFunction);
}

void RegisterTimer(luabind::State& state) {
    luabind::Class<stTimerParams>(state, "stTimerParams")
        .Constructor<>()
        .Field("commonUInt64", &stTimerParams::commonUInt64);

    luabind::Class<Timer>(state, "Timer")
        .Property("CurrentTime", &Timer::CurrentTime)
        .Method("GetLeftTime", &Timer::GetLeftTime)
        .Method("Finish", &Timer::Finish)
        .Method("IsFinished", &Timer::IsFinished)
        .Method("Pause", &Timer::Pause)
        .Method("Resume", &Timer::Resume)
        .Method("Reset", &Timer::Reset)
        .Method("ResetTotalTime", &Timer::ResetTotalTime)
        .Method("IsSequenceMatched", &Timer::IsSequenceMatched)
        // Every Lua callback is a Lua function to the timer, whichever form added it.
        .Method("IsDelegateMatched", &Timer::IsLuaFunctionMatched)
        .Method("IsDelegateWithParamsMatched", &Timer::IsLuaFunctionMatched)
        .Method("IsLuaFunctionMatched", &Timer::IsLuaFunctionMatched)
        .Method("GetTimerParams", &Timer::GetTimerParams);
}

void RegisterServerTimeChange(luabind::State& state) {
    // The delegate type of EvtChangeTime: TimerManager.ServerTimeChangeFuc(fn).
    luabind::Class<TimerManager::ServerTimeChangeFuc>(state, "TimerManager.ServerTimeChangeFuc")
        .Static("New",
                [](const LuaFunction& fn) {
                    return std::make_shared<TimerManager::ServerTimeChangeFuc>(ServerTimeChangeFromLua(fn));
                })
        .Method("Invoke", [](const TimerManager::ServerTimeChangeFuc& d, int seconds) {
            if (d) {
                d(seconds);
            }
        });

    // What tm.EvtChangeTime gives: Add and Remove take a Lua function or a ServerTimeChangeFuc.
    luabind::Class<ServerTimeChangeEvent>(state, "TimerManager.ServerTimeChangeEvent")
        .Method("Add", [](ServerTimeChangeEvent& e, const LuaFunction& fn) { e.Add(ServerTimeChangeFromLua(fn)); })
        .Method("Add", [](ServerTimeChangeEvent& e, const TimerManager::ServerTimeChangeFuc& d) { e.Add(d); })
        .Method("Remove",
                [](ServerTimeChangeEvent& e, const LuaFunction& fn) { e.Remove(ServerTimeChangeFromLua(fn)); })
        .Method("Remove", [](ServerTimeChangeEvent& e, const TimerManager::ServerTimeChangeFuc& d) { e.Remove(d); })
        .Property("Count", [](const ServerTimeChangeEvent& e) { return static_cast<int>(e.Count()); });
}

} // namespace

void RegisterTimerManagerLua(luabind::State& state) {
    RegisterTimer(state);

    luabind::Class<TimerManager> cls(state, "TimerManager");
    AddSingletonAccessors(cls)
        .Enum<TimerManager::enTimerType>("enTimerType", {{"Normal", TimerManager::enTimerType::Normal},
                                                         {"FrameSync", TimerManager::enTimerType::FrameSync}})
        .Method("Update", &TimerManager::Update)
        .Method("UpdateLogic", &TimerManager::UpdateLogic)
        // Overloads are tried in this order; nil passes where a function or a table is taken.
        .Method("AddTimer", [](TimerManager& self, int time, int loop,
                               const LuaFunction& fn) { return self.AddTimer(time, loop, false, fn, LuaTable{}); })
        .Method("AddTimer", [](TimerManager& self, int time, int loop, const LuaFunction& fn,
                               bool useFrameSync) { return self.AddTimer(time, loop, useFrameSync, fn, LuaTable{}); })
        .Method("AddTimer", [](TimerManager& self, int time, int loop, const LuaFunction& fn,
                               const stTimerParams& params) { return self.AddTimer(time, loop, fn, false, params); })
        .Method("AddTimer", [](TimerManager& self, int time, int loop, const LuaFunction& fn,
                               const LuaTable& params) { return self.AddTimer(time, loop, fn, params); })
        .Method("AddTimer",
                [](TimerManager& self, int time, int loop, const LuaFunction& fn, bool useFrameSync,
                   const stTimerParams& params) { return self.AddTimer(time, loop, fn, useFrameSync, params); })
        .Method("AddTimer", [](TimerManager& self, int time, int loop, bool useFrameSync, const LuaFunction& fn,
                               const LuaTable& params) { return self.AddTimer(time, loop, useFrameSync, fn, params); })
        .Method("AddTimer", [](TimerManager& self, int time, int loop, const LuaTable& luaTable, const LuaFunction& fn,
                               const LuaTable& params) { return self.AddTimer(time, loop, luaTable, fn, params); })
        .Method("RemoveTimer", [](TimerManager& self, int sequence) { self.RemoveTimer(sequence); })
        .Method("RemoveTimer", [](TimerManager& self, const LuaFunction& fn) { self.RemoveTimer(fn, false); })
        .Method("RemoveTimer", [](TimerManager& self, const LuaFunction& fn,
                                  bool useFrameSync) { self.RemoveTimer(fn, useFrameSync); })
        // The sequence comes back as the result: seq = tm:RemoveTimerSafely(seq).
        .Method("RemoveTimerSafely", &TimerManager::RemoveTimerSafely)
        .Method("RemoveAllTimer", [](TimerManager& self) { self.RemoveAllTimer(); })
        .Method("RemoveAllTimer", [](TimerManager& self, bool useFrameSync) { self.RemoveAllTimer(useFrameSync); })
        .Method("GetTimer", &TimerManager::GetTimer)
        .Method("PauseTimer", &TimerManager::PauseTimer)
        .Method("ResumeTimer", &TimerManager::ResumeTimer)
        .Method("ResetTimer", &TimerManager::ResetTimer)
        .Method("ResetTimerTotalTime", &TimerManager::ResetTimerTotalTime)
        .Method("GetTimerCurrent", &TimerManager::GetTimerCurrent)
        .Method("GetLeftTime", &TimerManager::GetLeftTime)
        .Method("SetServerTime", &TimerManager::SetServerTime)
        .Method("LuaGetServerTime", &TimerManager::LuaGetServerTime)
        .Property(
            "serverTime", [](const TimerManager& self) { return self.serverTime; },
            [](TimerManager& self, std::uint64_t value) { self.serverTime = value; })
        .Property("EvtChangeTime", [](TimerManager& self) {
            // Shares the manager's ownership, so the event stays valid while Lua holds it.
            return std::shared_ptr<ServerTimeChangeEvent>(self.shared_from_this(), &self.EvtChangeTime);
        });

    RegisterServerTimeChange(state);
}

} // namespace rpg
