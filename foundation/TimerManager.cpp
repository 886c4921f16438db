/*
 * Keeps timers on two lists, one advanced by frame time and one by explicit logic steps, and runs
 * a millisecond server clock beside them. The AddTimer overloads build a Timer with a fresh
 * sequence number and append it through Add; UpdateTimer later walks a snapshot of the list,
 * erasing finished timers and advancing the others. Removing by sequence or callback only marks
 * timers finished and leaves the erasing to a walk, whereas RemoveAllTimer empties a list
 * directly. The lists live in a shared block with an alive flag, so a walk can notice that a
 * callback destroyed the manager.
 */
#include "foundation/TimerManager.h"

#include "foundation/NumericUtil.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace rpg {

TimerManager::TimerManager() : m_timers(std::make_shared<Lists>()) {}

TimerManager::~TimerManager() {
    // A walk still on the stack holds its own handle to the block and reads this flag before going
    // on.
    m_timers->alive = false;
}

void TimerManager::Init() {
    // Sequence numbers are handed out again from the start after this, so a number kept from
    // before Init may come to name a different timer.
    RemoveAllTimer();
    m_timerSequence = 0;
}

void TimerManager::Update() {
    // The fraction is dropped and not carried over: a frame of 0.0167 s counts as 16 ms.
    const int delta = TruncateToInt32(engine::Time::unscaledDeltaTime() * 1000.0f);
    // Taken before the walk, because m_timers itself is gone if a callback destroys the manager.
    const std::shared_ptr<Lists> lists = m_timers;
    UpdateTimer(delta, enTimerType::Normal);
    if (!lists->alive) {
        return; // a callback destroyed the service
    }
    // Widening through the signed type makes a negative delta move the clock back: -5 becomes 2^64
    // - 5, and the unsigned addition wraps to five less. The clock advances even when a failing
    // callback cut the walk short, and EvtChangeTime is not raised here.
    serverTime += static_cast<std::uint64_t>(static_cast<std::int64_t>(delta));
}

void TimerManager::UpdateLogic(int delta) {
    UpdateTimer(delta, enTimerType::FrameSync);
}

void TimerManager::UpdateTimer(int delta, enTimerType timerType) {
    // Local handles: callbacks may empty the list, walk it again or destroy this manager.
    const std::shared_ptr<Lists> lists = m_timers;
    // The enum values double as list indexes and must agree with the 0 and 1 used by ListOf.
    TimerList& list = lists->lists[static_cast<std::size_t>(timerType)];
    // The walk goes over the timers as they stood when it began; one that a callback took off
    // the list (a clear, or a nested walk that dropped it) is passed over.
    std::vector<std::shared_ptr<Timer>> walk = std::move(list.spare);
    // The copied pointers keep each timer alive until the walk ends, even one whose callback
    // clears the list. Having moved the spare buffer out, this walk cannot have its snapshot
    // overwritten by a nested one.
    walk.assign(list.timers.begin(), list.timers.end());
    std::ptrdiff_t shift = 0; // where the walked timers now sit, relative to where they stood
    // Going backwards, an erase moves only timers already visited, so the positions still to come
    // hold.
    for (std::size_t i = walk.size(); i-- > 0;) {
        const std::shared_ptr<Timer>& timer = walk[i];
        const auto at = Locate(list.timers, timer.get(), static_cast<std::ptrdiff_t>(i) + shift);
        if (at < 0) {
            continue;
        }
        // If callbacks took two earlier timers away, the timer walked at 5 is found at 3, the
        // shift becomes -2, and the next guess for 4 is 2.
        shift = at - static_cast<std::ptrdiff_t>(i);
        if (timer->IsFinished()) {
            list.timers.erase(list.timers.begin() + at);
            continue;
        }
        const bool ok = timer->Update(delta);
        // The alive flag concerns the whole manager, the result only this timer. After a failure
        // the timers at lower indexes miss this delta. Leaving here also skips returning the
        // buffer, so the next walk allocates a new one.
        if (!lists->alive || !ok) {
            return;
        }
    }
    // Cleared before it is stored, so that the spare buffer keeps capacity but no dropped timers.
    walk.clear();
    list.spare = std::move(walk);
}

std::ptrdiff_t TimerManager::Locate(const std::vector<std::shared_ptr<Timer>>& timers, const Timer* timer,
                                    std::ptrdiff_t guess) noexcept {
    const auto count = static_cast<std::ptrdiff_t>(timers.size());
    if (guess >= 0 && guess < count && timers[static_cast<std::size_t>(guess)].get() == timer) {
        return guess;
    }
    // Searches downwards first, since removals move timers to lower indexes and additions go to
    // the end. The guess may lie outside the list: with 3 timers and a guess of 5 this loop covers
    // 2 to 0 and the next one does nothing; with a guess of -1 this one is skipped and the next
    // starts at 0.
    for (std::ptrdiff_t j = std::min(guess, count - 1); j >= 0; --j) {
        if (timers[static_cast<std::size_t>(j)].get() == timer) {
            return j;
        }
    }
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(guess + 1, 0); j < count; ++j) {
        if (timers[static_cast<std::size_t>(j)].get() == timer) {
            return j;
        }
    }
    return -1;
}

int TimerManager::NextSequence() noexcept {
    // Incremented before use, so the first number is 1 and not the 0 that RemoveTimerSafely takes
    // as no timer.
    m_timerSequence = WrapAdd(m_timerSequence, 1);
    return m_timerSequence;
}

int TimerManager::Add(bool useFrameSync, std::shared_ptr<Timer> timer) {
    // Read first, because the pointer is empty once it has been moved into the list.
    const int sequence = timer->Sequence();
    ListOf(useFrameSync).timers.push_back(std::move(timer));
    return sequence;
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler) {
    return AddTimer(time, loop, std::move(onTimeUpHandler), false);
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler, bool useFrameSync) {
    // A stored count of 0 would make Timer finish without firing, so a requested 0 becomes -1. A
    // request of 3 is stored as it is and fires three times.
    return Add(useFrameSync,
               std::make_shared<Timer>(time, loop == 0 ? -1 : loop, NextSequence(), std::move(onTimeUpHandler)));
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpWithParamsHandler onTimeUpWithParamsHandler,
                           stTimerParams timerParams) {
    return AddTimer(time, loop, std::move(onTimeUpWithParamsHandler), false, timerParams);
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpWithParamsHandler onTimeUpWithParamsHandler,
                           bool useFrameSync, stTimerParams timerParams) {
    return Add(useFrameSync, std::make_shared<Timer>(time, loop == 0 ? -1 : loop, NextSequence(),
                                                     std::move(onTimeUpWithParamsHandler), timerParams));
}

int TimerManager::AddTimer(int time, int loop, bool useFrameSync, luabind::LuaFunction onTimeUpHandler,
                           luabind::LuaTable timerParams) {
    // The empty table makes Fire call the function with the sequence as its first argument.
    return Add(useFrameSync, std::make_shared<Timer>(time, loop == 0 ? -1 : loop, NextSequence(), luabind::LuaTable{},
                                                     std::move(onTimeUpHandler), std::move(timerParams)));
}

int TimerManager::AddTimer(int time, int loop, luabind::LuaFunction onTimeUpHandler, luabind::LuaTable timerParams) {
    return AddTimer(time, loop, false, std::move(onTimeUpHandler), std::move(timerParams));
}

int TimerManager::AddTimer(int time, int loop, luabind::LuaTable luaTable, luabind::LuaFunction onTimeUpHandler,
                           luabind::LuaTable timerParams) {
    return Add(false, std::make_shared<Timer>(time, loop == 0 ? -1 : loop, NextSequence(), std::move(luaTable),
                                              std::move(onTimeUpHandler), std::move(timerParams)));
}

int TimerManager::AddTimer(int time, int loop, luabind::LuaFunction onTimeUpWithParamsHandler, bool useFrameSync,
                           stTimerParams timerParams) {
    return Add(useFrameSync, std::make_shared<Timer>(time, loop == 0 ? -1 : loop, NextSequence(),
                                                     std::move(onTimeUpWithParamsHandler), timerParams));
}

// The raw pointer is owned by the list and is meant for immediate use; GetTimer returns a shared
// one for callers that hold on to it.
Timer* TimerManager::Find(int sequence) const {
    for (const TimerList& list : m_timers->lists) {
        for (const std::shared_ptr<Timer>& timer : list.timers) {
            if (timer->IsSequenceMatched(sequence)) {
                return timer.get();
            }
        }
    }
    return nullptr;
}

void TimerManager::RemoveTimer(int sequence) {
    if (Timer* timer = Find(sequence)) {
        // Marking leaves the vector untouched. When a callback does this during a walk, a timer
        // not yet visited is erased by that same walk without firing; one already visited, or the
        // firing one, goes on the next update.
        timer->Finish();
    }
}

void TimerManager::RemoveTimerSafely(int& sequence) {
    if (sequence == 0) {
        return;
    }
    RemoveTimer(sequence);
    sequence = 0;
}

template <class Match> void TimerManager::FinishMatching(bool useFrameSync, Match match) {
    for (const std::shared_ptr<Timer>& timer : ListOf(useFrameSync).timers) {
        if (match(*timer)) {
            timer->Finish();
        }
    }
}

void TimerManager::RemoveTimer(const Timer::OnTimeUpHandler& onTimeUpHandler, bool useFrameSync) {
    FinishMatching(useFrameSync, [&](const Timer& t) { return t.IsDelegateMatched(onTimeUpHandler); });
}

void TimerManager::RemoveTimer(const Timer::OnTimeUpWithParamsHandler& onTimeUpWithParamsHandler, bool useFrameSync) {
    FinishMatching(useFrameSync,
                   [&](const Timer& t) { return t.IsDelegateWithParamsMatched(onTimeUpWithParamsHandler); });
}

void TimerManager::RemoveTimer(const luabind::LuaFunction& onTimeUpHandler, bool useFrameSync) {
    FinishMatching(useFrameSync, [&](const Timer& t) { return t.IsLuaFunctionMatched(onTimeUpHandler); });
}

void TimerManager::RemoveAllTimer(bool useFrameSync) {
    TimerList& list = ListOf(useFrameSync);
    // Swap out first: dropping a timer may release a callback that adds a timer.
    std::vector<std::shared_ptr<Timer>> dropped;
    // The old timers are released when the local vector goes out of scope, so a timer added during
    // that release lands on the emptied list and stays there.
    dropped.swap(list.timers);
}

void TimerManager::RemoveAllTimer() {
    RemoveAllTimer(false);
    RemoveAllTimer(true);
}

std::shared_ptr<Timer> TimerManager::GetTimer(int sequence) const {
    for (const TimerList& list : m_timers->lists) {
        for (const std::shared_ptr<Timer>& timer : list.timers) {
            if (timer->IsSequenceMatched(sequence)) {
                return timer;
            }
        }
    }
    return nullptr;
}

void TimerManager::PauseTimer(int sequence) {
    if (Timer* timer = Find(sequence)) {
        // The accumulated time is kept for ResumeTimer. A paused timer that is marked finished is
        // still dropped, because the walk checks that flag itself.
        timer->Pause();
    }
}

void TimerManager::ResumeTimer(int sequence) {
    if (Timer* timer = Find(sequence)) {
        timer->Resume();
    }
}

void TimerManager::ResetTimer(int sequence) {
    if (Timer* timer = Find(sequence)) {
        timer->Reset();
    }
}

void TimerManager::ResetTimerTotalTime(int sequence, int totalTime) {
    if (Timer* timer = Find(sequence)) {
        timer->ResetTotalTime(totalTime);
    }
}

int TimerManager::GetTimerCurrent(int sequence) const {
    const Timer* timer = Find(sequence);
    return timer != nullptr ? timer->CurrentTime() : -1;
}

int TimerManager::GetLeftTime(int sequence) const {
    const Timer* timer = Find(sequence);
    // With 1999 ms left this gives 1, and with 999 ms it gives 0, so 0 does not mean the timer has
    // run out.
    return timer != nullptr ? timer->GetLeftTime() / 1000 : -1;
}

void TimerManager::SetServerTime(std::uint64_t timeStr) {
    // Stored before the event is raised, since the seconds passed to the listeners are computed
    // from this field.
    serverTime = timeStr;
    if (!EvtChangeTime.HasListeners()) {
        return;
    }
    EvtChangeTime.Invoke(
        [](const std::exception_ptr& error) {
            // Rethrown to sort the error by type: CallbackFailed is swallowed because its cause
            // has been logged already, and the rest are logged here.
            try {
                std::rethrow_exception(error);
            } catch (const CallbackFailed&) {
            } catch (const std::exception& e) {
                DebugHelper::LogException(std::string("TimerManager.EvtChangeTime listener failed: ") + e.what());
            } catch (...) {
                DebugHelper::LogException("TimerManager.EvtChangeTime listener failed");
            }
        },
        LuaGetServerTime());
}

int TimerManager::LuaGetServerTime() const noexcept {
    // Drops the part below a second: 12345 ms gives 12.
    return TruncateToInt32(static_cast<double>(serverTime) * 0.001);
}

} // namespace rpg
