// The timer service: millisecond countdowns on two lists, and the game server's clock.
//
// The normal list is advanced once per rendered frame by the unscaled frame time, truncated to
// whole milliseconds; the frame-sync list only when Lua calls UpdateLogic. Sequence numbers are
// unique across both lists. Main thread only.
//
// A list update walks from the last timer to the first, dropping finished timers and advancing
// the others; a timer added by a callback is first advanced on the next update. A callback may
// do anything to the lists, walk them again or destroy the service: the walk passes over every
// timer that is no longer listed, and a firing timer is not advanced again by a nested walk.
// A failing callback is logged and ends that update's walk.
#pragma once

#include "foundation/Delegate.h"
#include "foundation/Singleton.h"
#include "foundation/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class TimerManager : public Singleton<TimerManager>, public std::enable_shared_from_this<TimerManager> {
public:
    enum class enTimerType { Normal = 0, FrameSync = 1 };
    using ServerTimeChangeFuc = Delegate<void(int)>;

    TimerManager();
    ~TimerManager() override;

    // Drops every timer and restarts the sequence numbers at 1.
    void Init() override;

    // The frame step: the normal list and the server clock advance by the frame time in whole ms.
    void Update();
    // Advances the frame-sync list by delta ms.
    void UpdateLogic(int delta);

    // Each returns the new timer's sequence number. time is in ms; loop is the number of
    // firings, 0 meaning forever.
    int AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler);
    int AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler, bool useFrameSync);
    int AddTimer(int time, int loop, Timer::OnTimeUpWithParamsHandler onTimeUpWithParamsHandler,
                 stTimerParams timerParams);
    int AddTimer(int time, int loop, Timer::OnTimeUpWithParamsHandler onTimeUpWithParamsHandler, bool useFrameSync,
                 stTimerParams timerParams);
    // Lua callbacks, called as function(sequence, timerParams); with a table first as
    // function(luaTable, sequence, timerParams), always on the normal list.
    int AddTimer(int time, int loop, bool useFrameSync, luabind::LuaFunction onTimeUpHandler,
                 luabind::LuaTable timerParams);
    int AddTimer(int time, int loop, luabind::LuaFunction onTimeUpHandler, luabind::LuaTable timerParams);
    int AddTimer(int time, int loop, luabind::LuaTable luaTable, luabind::LuaFunction onTimeUpHandler,
                 luabind::LuaTable timerParams);
    // A Lua function in place of a parameter callback, called as function(sequence, timerParams).
    int AddTimer(int time, int loop, luabind::LuaFunction onTimeUpWithParamsHandler, bool useFrameSync,
                 stTimerParams timerParams);

    // Marks the first timer with that sequence finished (normal list first); unknown ones are ignored.
    void RemoveTimer(int sequence);
    // Removes the timer and sets the variable to 0; 0 stands for no timer.
    void RemoveTimerSafely(int& sequence);
    // Marks finished every timer of the one list whose callback equals the given one (for a Lua
    // function: every timer that calls that function).
    void RemoveTimer(const Timer::OnTimeUpHandler& onTimeUpHandler, bool useFrameSync = false);
    void RemoveTimer(const Timer::OnTimeUpWithParamsHandler& onTimeUpWithParamsHandler, bool useFrameSync = false);
    void RemoveTimer(const luabind::LuaFunction& onTimeUpHandler, bool useFrameSync = false);
    // Empties the list at once, without callbacks.
    void RemoveAllTimer(bool useFrameSync);
    void RemoveAllTimer();

    // The first timer with that sequence, also one marked finished but not yet dropped; else null.
    [[nodiscard]] std::shared_ptr<Timer> GetTimer(int sequence) const;
    void PauseTimer(int sequence);
    void ResumeTimer(int sequence);
    void ResetTimer(int sequence);
    void ResetTimerTotalTime(int sequence, int totalTime);
    // Accumulated ms, or -1 for an unknown sequence.
    [[nodiscard]] int GetTimerCurrent(int sequence) const;
    // Whole seconds left, truncated toward zero, or -1 for an unknown sequence.
    [[nodiscard]] int GetLeftTime(int sequence) const;

    // Sets the server clock (ms) and raises EvtChangeTime with it in whole seconds.
    void SetServerTime(std::uint64_t timeStr);
    // The server clock in whole seconds.
    [[nodiscard]] int LuaGetServerTime() const noexcept;

    std::uint64_t serverTime = 0; // ms
    MulticastDelegate<int> EvtChangeTime;

private:
    struct TimerList {
        std::vector<std::shared_ptr<Timer>> timers;
        std::vector<std::shared_ptr<Timer>> spare; // a walk's buffer, kept for the next walk
    };
    // Kept apart from the manager, so that a walk outlives a callback that destroys the manager.
    struct Lists {
        std::array<TimerList, 2> lists;
        bool alive = true;
    };

    int Add(bool useFrameSync, std::shared_ptr<Timer> timer);
    int NextSequence() noexcept;
    [[nodiscard]] Timer* Find(int sequence) const;
    void UpdateTimer(int delta, enTimerType timerType);
    // Index of the timer in the list, looked for first at the guess; -1 when it is not there.
    [[nodiscard]] static std::ptrdiff_t Locate(const std::vector<std::shared_ptr<Timer>>& timers, const Timer* timer,
                                               std::ptrdiff_t guess) noexcept;
    [[nodiscard]] TimerList& ListOf(bool useFrameSync) noexcept { return m_timers->lists[useFrameSync ? 1 : 0]; }
    [[nodiscard]] const TimerList& ListOf(bool useFrameSync) const noexcept {
        return m_timers->lists[useFrameSync ? 1 : 0];
    }
    template <class Match> void FinishMatching(bool useFrameSync, Match match);

    std::shared_ptr<Lists> m_timers;
    int m_timerSequence = 0;
};

} // namespace rpg
