// One millisecond countdown of the timer service, calling back once or repeatedly when it runs out.
#pragma once

#include "foundation/Delegate.h"
#include "platform/lua/LuaFunction.h"

#include <cstdint>

namespace rpg {

// Handed unchanged to a timer's parameter callback.
struct stTimerParams {
    std::uint64_t commonUInt64 = 0;
};

class Timer {
public:
    using OnTimeUpHandler = Delegate<void(int)>;
    using OnTimeUpWithParamsHandler = Delegate<void(int, stTimerParams)>;

    // loop is the stored count: negative repeats forever, 0 means the firings are used up.
    Timer(int totalTime, int loop, int sequence, OnTimeUpHandler handler);
    Timer(int totalTime, int loop, int sequence, OnTimeUpWithParamsHandler handler, stTimerParams params);
    // A Lua callback: function(sequence, params), or function(luaTable, sequence, params) with a table.
    Timer(int totalTime, int loop, int sequence, luabind::LuaTable luaTable, luabind::LuaFunction luaTimeUpFunction,
          luabind::LuaTable luaParams);
    // A Lua function in place of a parameter callback: function(sequence, record).
    Timer(int totalTime, int loop, int sequence, luabind::LuaFunction luaTimeUpFunction, stTimerParams params);

    // Milliseconds accumulated since the last firing or reset.
    [[nodiscard]] int CurrentTime() const noexcept { return m_currentTime; }
    // Milliseconds still to run: length minus accumulated.
    [[nodiscard]] int GetLeftTime() const noexcept;
    [[nodiscard]] int TotalTime() const noexcept { return m_totalTime; }
    [[nodiscard]] int Loop() const noexcept { return m_loop; }
    [[nodiscard]] int Sequence() const noexcept { return m_sequence; }

    // Marks the timer to be dropped by its list's next update.
    void Finish() noexcept { m_isFinished = true; }
    [[nodiscard]] bool IsFinished() const noexcept { return m_isFinished; }
    void Pause() noexcept { m_isRunning = false; }
    void Resume() noexcept { m_isRunning = true; }
    [[nodiscard]] bool IsRunning() const noexcept { return m_isRunning; }
    void Reset() noexcept { m_currentTime = 0; }
    // A different length restarts the countdown; the same length changes nothing.
    void ResetTotalTime(int totalTime) noexcept;

    [[nodiscard]] bool IsSequenceMatched(int sequence) const noexcept { return m_sequence == sequence; }
    [[nodiscard]] bool IsDelegateMatched(const OnTimeUpHandler& handler) const noexcept;
    [[nodiscard]] bool IsDelegateWithParamsMatched(const OnTimeUpWithParamsHandler& handler) const noexcept;
    // Same Lua function (not merely an equal one).
    [[nodiscard]] bool IsLuaFunctionMatched(const luabind::LuaFunction& function) const noexcept;
    [[nodiscard]] std::uint64_t GetTimerParams() const noexcept { return m_timerParams.commonUInt64; }

    // Advances the countdown by delta ms and fires when it has run out. A firing counts even when
    // its callback fails; the failure is logged and reported as false. A timer whose Lua function
    // belongs to a closed state is finished instead of fired. A timer inside its own callback
    // is not advanced.
    [[nodiscard]] bool Update(int delta);

private:
    [[nodiscard]] bool Fire();

    OnTimeUpHandler m_timeUpHandler;
    OnTimeUpWithParamsHandler m_timeUpWithParamsHandler;
    luabind::LuaTable m_luaTable;
    luabind::LuaFunction m_luaTimeUpFunction;
    luabind::LuaTable m_luaParams;
    int m_loop;
    int m_totalTime;
    int m_currentTime = 0;
    bool m_isFinished = false;
    bool m_isRunning = true;
    int m_sequence;
    stTimerParams m_timerParams;
    bool m_luaGetsRecord = false; // the Lua function takes m_timerParams in place of m_luaParams
    bool m_isFiring = false;
};

} // namespace rpg
