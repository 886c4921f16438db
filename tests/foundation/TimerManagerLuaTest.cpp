// The timer service and the event ids driven from a real LuaJIT state.
#include "app/GameMgr.h"
#include "foundation/TimerManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rpg {
namespace {

// Gives each script test a Lua state plus the root object, so that an engine frame moves the
// normal timers, while scripts move the frame-synchronised ones themselves through UpdateLogic.
class TimerManagerLuaTest : public rpgtest::LuaScriptTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the component is added, since the object needs the
        // environment it prepares.
        LuaScriptTest::SetUp();
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    }
};

// Covers the overloads a script can reach: plain, with a table, with an owner and method, with the
// sync flag before or after the callback, and with a record. The flag decides the list, so timers
// 4 and 5 wait for UpdateLogic while the other four follow the frame.
TEST_F(TimerManagerLuaTest, ScriptUsesEveryAddFormAndTheEventIds) {
    Run(R"lua(
        local tm = TimerManager.Instance
        log = {}
        local owner = { name = "owner" }
        local function plain(seq, extra) log[#log + 1] = "plain:" .. seq .. ":" .. tostring(extra) end
        local function params(seq, p) log[#log + 1] = "params:" .. seq .. ":" .. tostring(p and p.tag) end
        local function method(self, seq, p) log[#log + 1] = self.name .. ":" .. seq .. ":" .. tostring(p) end
        local record = stTimerParams()
        record.commonUInt64 = 42
        seqs = {
            tm:AddTimer(100, 1, plain),
            tm:AddTimer(100, 1, params, { tag = "t" }),
            tm:AddTimer(100, 1, owner, method, nil),
            tm:AddTimer(100, 1, true, params, { tag = "sync" }),
            tm:AddTimer(100, 1, plain, true),
            tm:AddTimer(100, 1, function(seq, r) log[#log + 1] = "record:" .. seq .. ":" .. r.commonUInt64 end, record),
        }
        ids = { ECoreEventType.EID_FIGHTER_HURT, ECoreEventType.EID_Fighter_Sleep,
                ECoreEventType.EID_Fighter_Curse, ECoreEventType.EID_SDK_QUESTION_REWARD_RESULT }
    )lua");
    EXPECT_EQ(Run<std::string>("return table.concat(seqs, ',')"), "1,2,3,4,5,6");
    // Two of the names share the value 127, so an id does not identify a single name.
    EXPECT_EQ(Run<std::string>("return table.concat(ids, ',')"), "100,127,127,2010");

    engine::Engine::RunFrame(0.1f); // the normal list, walked from its last timer to its first
    EXPECT_EQ(Run<std::string>("return table.concat(log, ' ')"), "record:6:42 owner:3:nil params:2:t plain:1:nil");
    Run("TimerManager.Instance:UpdateLogic(100)");
    // The first four entries came from the frame, so joining from the fifth shows just what
    // UpdateLogic added, again last to first.
    EXPECT_EQ(Run<std::string>("return table.concat(log, ' ', 5)"), "plain:5:nil params:4:sync");
}

// Removal by function must find the callback however the timer was added, but only in the list
// asked for. All five timers repeat forever, so a finished one can only have been removed. No walk
// runs in between, which is why removed timers can still be looked up and report finished instead
// of being nil.
TEST_F(TimerManagerLuaTest, RemovalByFunctionAndTheByReferenceSequence) {
    Run(R"lua(
        tm = TimerManager.Instance
        local function cb() end
        local function other() end
        s = {
            tm:AddTimer(10, 0, cb),
            tm:AddTimer(10, 0, cb, {}),
            tm:AddTimer(10, 0, cb, stTimerParams()),
            tm:AddTimer(10, 0, cb, true),
            tm:AddTimer(10, 0, other),
        }
        tm:RemoveTimer(cb)
        normal = { tm:GetTimer(s[1]):IsFinished(), tm:GetTimer(s[2]):IsFinished(), tm:GetTimer(s[3]):IsFinished() }
        syncKept = not tm:GetTimer(s[4]):IsFinished() and not tm:GetTimer(s[5]):IsFinished()
        tm:RemoveTimer(cb, true)
        held = tm:RemoveTimerSafely(s[5])
        again = tm:RemoveTimerSafely(0)
    )lua");
    // A Lua number cannot be changed through a reference, so the safe removal hands back the
    // cleared sequence as its result, and a script has to assign it. Passing 0 is allowed and
    // gives 0 again.
    EXPECT_EQ(FailedChecks(R"lua(
        expect("first plain timer removed", normal[1])
        expect("timer with a table removed", normal[2])
        expect("timer with a record removed", normal[3])
        expect("frame-synchronised and other timers kept", syncKept)
        expect("frame-synchronised timer removed", tm:GetTimer(s[4]):IsFinished())
        expect("other timer removed safely", tm:GetTimer(s[5]):IsFinished())
        expect("safe removal answers 0", held == 0 and again == 0)
        expect("unknown timer", tm:GetTimer(999) == nil)
        expect("unknown timer's time left", tm:GetLeftTime(999) == -1)
        expect("unknown timer's count", tm:GetTimerCurrent(999) == -1)
    )lua"),
              "");
}

// The walk runs from last to first, so the timer added last fires, the middle one raises its
// error, and the first is not reached in that frame. Its accumulated time therefore stays 0.
TEST_F(TimerManagerLuaTest, LuaErrorInACallbackIsLoggedAndEndsTheWalk) {
    Run(R"lua(
        tm = TimerManager.Instance
        fired = {}
        first = tm:AddTimer(10, 0, function(seq) fired[#fired + 1] = "first" end)
        tm:AddTimer(10, 1, function() error("timer exploded") end, nil)
        tm:AddTimer(10, 0, function(seq) fired[#fired + 1] = "last" end)
    )lua");
    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(Run<std::string>("return table.concat(fired, ' ')"), "last");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "timer exploded"));
    EXPECT_EQ(Run<int>("return tm:GetTimerCurrent(first)"), 0) << "not advanced in the failed walk";
    engine::Engine::RunFrame(0.016f);
    // The failed one-shot has used up its only firing, so the second walk passes it and reaches
    // the first timer.
    EXPECT_EQ(Run<std::string>("return table.concat(fired, ' ')"), "last last first");
}

// The two removed timers sit in front of the repeating one. If the nested walk drops them, the
// repeating timer moves to a lower position, where the outer walk could meet it a second time. The
// nested flag is set before the inner call so that the callback cannot recurse without end.
TEST_F(TimerManagerLuaTest, CallbackThatWalksItsOwnListAgainAfterRemovalsFiresOnce) {
    Run(R"lua(
        tm = TimerManager.Instance
        local a = tm:AddTimer(1000, 1, true, function() end, nil)
        local b = tm:AddTimer(1000, 1, true, function() end, nil)
        nested, firings = false, 0
        tm:AddTimer(10, 0, true, function()
            firings = firings + 1
            if not nested then nested = true; tm:UpdateLogic(0) end
        end, nil)
        tm:RemoveTimer(a); tm:RemoveTimer(b)
        tm:UpdateLogic(10)
    )lua");
    EXPECT_EQ(Run<int>("return firings"), 1);
    Run("tm:UpdateLogic(10)");
    EXPECT_EQ(Run<int>("return firings"), 2) << "the forever timer goes on";
}

// Listeners get whole seconds, although the clock is set in milliseconds. A bare Lua function and
// an explicitly built delegate can both be added, and each is removed by passing the same value
// again; the negative sign tells their entries apart.
TEST_F(TimerManagerLuaTest, ServerClockAndItsChangeEvent) {
    Run(R"lua(
        tm = TimerManager.Instance
        got = {}
        local function onChange(s) got[#got + 1] = s end
        local fuc = TimerManager.ServerTimeChangeFuc(function(s) got[#got + 1] = -s end)
        tm.EvtChangeTime:Add(onChange)
        tm.EvtChangeTime:Add(fuc)
        tm:SetServerTime(1700000000999)
        tm.EvtChangeTime:Remove(onChange)
        tm.EvtChangeTime:Remove(fuc)
        tm:SetServerTime(1700000000000)
    )lua");
    EXPECT_EQ(Run<std::string>("return table.concat(got, ',')"), "1700000000,-1700000000");
    EXPECT_EQ(Run<int>("return tm.EvtChangeTime.Count"), 0);
    engine::Engine::RunFrame(0.0167f);
    // A frame of 16.7 ms adds 16, as the fraction is cut off. The second SetServerTime came after
    // both removals, so it changed the clock without adding to the list of calls.
    EXPECT_EQ(FailedChecks(R"lua(
        expect("milliseconds advance with the frame", tm.serverTime == 1700000000016)
        expect("seconds for Lua", tm:LuaGetServerTime() == 1700000000)
    )lua"),
              "");
    // Assigning the field directly is enough for the seconds to follow: 2500 ms reads as 2.
    Run("tm.serverTime = 2500");
    EXPECT_EQ(Run<int>("return tm:LuaGetServerTime()"), 2);
}

// The first half walks the singleton through absent, made on use, destroyed and made again. The
// second half closes the Lua state while the service still holds one of its callbacks.
TEST_F(TimerManagerLuaTest, SingletonAccessorsAndTimersOutlivingTheirState) {
    EXPECT_EQ(FailedChecks(R"lua(
        expect("none before", not TimerManager.HasInstance())
        expect("made on first use", TimerManager.Instance ~= nil and TimerManager.HasInstance())
        TimerManager.DestroyInstance()
        expect("gone when destroyed", not TimerManager.HasInstance())
        TimerManager.CreateInstance()
        local tm = TimerManager.GetInstance()
        tm:AddTimer(10, 1, function() end)
        tm:Init()
        expect("made again", TimerManager.HasInstance())
        expect("Init drops the timers", tm:GetTimer(1) == nil)
        expect("timer types", TimerManager.enTimerType.FrameSync == 1)
    )lua"),
              "");

    int cppFirings = 0;
    Run("TimerManager.Instance:AddTimer(10, 0, function() error('must not run') end)");
    // Init restarted the numbering, so the Lua timer is 1 and this one is 2. Both are due in each
    // 16 ms frame.
    TimerManager::Instance().AddTimer(10, 0, Timer::OnTimeUpHandler([&](int) { ++cppFirings; }));
    state.Close();
    engine::Engine::RunFrame(0.016f);
    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(cppFirings, 2) << "a timer of a closed state does not block the others";
    EXPECT_FALSE(log.Has(engine::LogType::Error, "must not run"));
    // The timer whose Lua state is gone leaves the list within two frames, without its function
    // being run.
    EXPECT_EQ(TimerManager::Instance().GetTimer(1), nullptr);
}

} // namespace
} // namespace rpg
