#include "foundation/TimerManager.h"

#include "foundation/NumericUtil.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Time.h"

#include <exception>
#include <string>
#include <utility>

namespace rpg {

TimerManager::TimerManager() : m_timers(std::make_shared<Lists>()) {}

TimerManager::~TimerManager() {
    m_timers->alive = false;
}

void TimerManager::Init() {
    for (TimerList& list : m_timers->lists) {
        list.timers.clear();
        ++list.clears;
    }
    m_timerSequence = 0;
}

void TimerManager::Update() {
    const int delta = TruncateToInt32(engine::Time::unscaledDeltaTime() * 1000.0f);
    const std::shared_ptr<Lists> lists = m_timers;
    UpdateTimer(delta, enTimerType::Normal);
    if (!lists->alive) {
        return; // a callback destroyed the service
    }
    serverTime += static_cast<std::uint64_t>(static_cast<std::int64_t>(delta));
}

void TimerManager::UpdateLogic(int delta) {
    UpdateTimer(delta, enTimerType::FrameSync);
}

void TimerManager::UpdateTimer(int delta, enTimerType timerType) {
    // Local handles: callbacks may empty the list or destroy this manager.
    const std::shared_ptr<Lists> lists = m_timers;
    TimerList& list = lists->lists[static_cast<std::size_t>(timerType)];
    const std::uint64_t clears = list.clears;
    for (std::size_t i = list.timers.size(); i-- > 0;) {
        if (list.timers[i]->IsFinished()) {
            list.timers.erase(list.timers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const std::shared_ptr<Timer> timer = list.timers[i];
        const bool ok = timer->Update(delta);
        if (!lists->alive || list.clears != clears || !ok) {
            return;
        }
    }
}

int TimerManager::NextSequence() noexcept {
    m_timerSequence = WrapAdd(m_timerSequence, 1);
    return m_timerSequence;
}

int TimerManager::Add(bool useFrameSync, std::shared_ptr<Timer> timer) {
    const int sequence = timer->Sequence();
    ListOf(useFrameSync).timers.push_back(std::move(timer));
    return sequence;
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler) {
    return AddTimer(time, loop, std::move(onTimeUpHandler), false);
}

int TimerManager::AddTimer(int time, int loop, Timer::OnTimeUpHandler onTimeUpHandler, bool useFrameSync) {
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
    dropped.swap(list.timers);
    ++list.clears;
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
    return timer != nullptr ? timer->GetLeftTime() / 1000 : -1;
}

void TimerManager::SetServerTime(std::uint64_t timeStr) {
    serverTime = timeStr;
    if (!EvtChangeTime.HasListeners()) {
        return;
    }
    EvtChangeTime.Invoke(
        [](const std::exception_ptr& error) {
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
    return TruncateToInt32(static_cast<double>(serverTime) * 0.001);
}

} // namespace rpg
