/*
 * Counts elapsed milliseconds up to a set length and then calls the callback its constructor
 * stored, either a C++ delegate or a Lua function. Update drives everything: it accumulates the
 * delta, hands over to Fire once the length is reached, then restarts the count and takes one off
 * the loop count. A timer never removes itself; it only sets its finished flag, and the list that
 * owns it drops it later. Failures in a callback come back as false instead of as exceptions.
 */
#include "foundation/Timer.h"

#include "foundation/NumericUtil.h"
#include "foundation/DebugHelper.h"

#include <exception>
#include <string>
#include <utility>

namespace rpg {
namespace {

void LogCallbackFailure(int sequence, const char* what) {
    DebugHelper::LogException("Timer " + std::to_string(sequence) + " callback failed: " + what);
}

} // namespace

Timer::Timer(int totalTime, int loop, int sequence, OnTimeUpHandler handler)
    : m_timeUpHandler(std::move(handler)), m_loop(loop), m_totalTime(totalTime), m_sequence(sequence) {}

Timer::Timer(int totalTime, int loop, int sequence, OnTimeUpWithParamsHandler handler, stTimerParams params)
    : m_timeUpWithParamsHandler(std::move(handler)),
      m_loop(loop),
      m_totalTime(totalTime),
      m_sequence(sequence),
      m_timerParams(params) {}

Timer::Timer(int totalTime, int loop, int sequence, luabind::LuaTable luaTable, luabind::LuaFunction luaTimeUpFunction,
             luabind::LuaTable luaParams)
    : m_luaTable(std::move(luaTable)),
      m_luaTimeUpFunction(std::move(luaTimeUpFunction)),
      m_luaParams(std::move(luaParams)),
      m_loop(loop),
      m_totalTime(totalTime),
      m_sequence(sequence) {}

// The Lua table stays empty here, so Fire reaches the m_luaGetsRecord branch and passes the
// record.
Timer::Timer(int totalTime, int loop, int sequence, luabind::LuaFunction luaTimeUpFunction, stTimerParams params)
    : m_luaTimeUpFunction(std::move(luaTimeUpFunction)),
      m_loop(loop),
      m_totalTime(totalTime),
      m_sequence(sequence),
      m_timerParams(params),
      m_luaGetsRecord(true) {}

int Timer::GetLeftTime() const noexcept {
    // Zero or negative inside the timer's own callback, because the count is cleared only
    // afterwards: length 1000 with 1200 accumulated gives -200.
    return WrapSub(m_totalTime, m_currentTime);
}

void Timer::ResetTotalTime(int totalTime) noexcept {
    if (totalTime == m_totalTime) {
        return;
    }
    m_totalTime = totalTime;
    m_currentTime = 0;
}

bool Timer::IsDelegateMatched(const OnTimeUpHandler& handler) const noexcept {
    return m_timeUpHandler && m_timeUpHandler == handler;
}

bool Timer::IsDelegateWithParamsMatched(const OnTimeUpWithParamsHandler& handler) const noexcept {
    return m_timeUpWithParamsHandler && m_timeUpWithParamsHandler == handler;
}

bool Timer::IsLuaFunctionMatched(const luabind::LuaFunction& function) const noexcept {
    // Tests the cell, not IsValid, so a function whose state has closed can still be matched,
    // while a delegate timer never matches an empty argument.
    return m_luaTimeUpFunction.cell() != nullptr && m_luaTimeUpFunction == function;
}

bool Timer::Update(int delta) {
    if (m_isFinished || !m_isRunning || m_isFiring) {
        return true;
    }
    // Reached on the update after the last firing. With a loop count of 1, one update fires, the
    // next sets the flag here, and the walk after that drops the timer.
    if (m_loop == 0) {
        m_isFinished = true;
        return true;
    }
    // With length 1000 and steps of 300 the count goes 300, 600, 900, 1200, so the fourth update
    // fires.
    m_currentTime = WrapAdd(m_currentTime, delta);
    if (m_currentTime < m_totalTime) {
        return true;
    }
    if (m_luaTimeUpFunction.cell() != nullptr && !m_luaTimeUpFunction.IsValid()) {
        m_isFinished = true; // its Lua state has closed: nothing left to call
        return true;
    }
    m_isFiring = true; // a walk its callback starts passes it over, so it fires once
    const bool ok = Fire();
    m_isFiring = false;
    // Overshoot is dropped; a forever timer keeps counting down below -1, wrapping at the 32-bit limit.
    m_currentTime = 0;
    // Counted after the call, so the callback still sees the old loop count.
    m_loop = WrapSub(m_loop, 1);
    return ok;
}

bool Timer::Fire() {
    try {
        if (m_timeUpHandler) {
            m_timeUpHandler(m_sequence);
        }
        if (m_timeUpWithParamsHandler) {
            m_timeUpWithParamsHandler(m_sequence, m_timerParams);
        }
        if (m_luaTimeUpFunction.IsValid()) {
            // A failed call has been logged with its traceback.
            const auto called = m_luaTable.IsValid() ? m_luaTimeUpFunction.Call(m_luaTable, m_sequence, m_luaParams)
                                : m_luaGetsRecord    ? m_luaTimeUpFunction.Call(m_sequence, m_timerParams)
                                                     : m_luaTimeUpFunction.Call(m_sequence, m_luaParams);
            return called.ok();
        }
    } catch (const CallbackFailed&) {
        // Returns without logging, since the failure behind this exception type was logged where
        // it occurred.
        return false;
    } catch (const std::exception& e) {
        LogCallbackFailure(m_sequence, e.what());
        return false;
    } catch (...) {
        LogCallbackFailure(m_sequence, "unknown error");
        return false;
    }
    return true;
}

} // namespace rpg
