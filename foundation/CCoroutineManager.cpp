/*
 * Advances cooperative tasks one step at a time within a time budget. The driver calls Update,
 * which repeats RunTopStep; that resumes the last task of the list through
 * CCoroutineSteps::MoveNext and reads the yielded value to decide whether the task is removed,
 * another step follows or the frame's run ends. CCoroutineSteps owns the coroutine frame and puts
 * off its destruction while a step is executing. Init has to run before Update, since it binds the
 * driver and sets the clock marks.
 */
#include "foundation/CCoroutineManager.h"

#include "foundation/CCoroutineManagerDriver.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"
#include "foundation/SingletonComponent.h"

#include <algorithm>
#include <thread>

namespace rpg {

namespace internal {

std::string YieldTypeName(const std::type_info& type) {
    return ShortTypeName(type.name());
}

} // namespace internal

namespace {

// now + seconds; a wait that reaches past the clock's range lasts until its end instead of
// wrapping into the past.
CCoroutineManager::Clock::time_point WaitEnd(CCoroutineManager::Clock::time_point now, float seconds) {
    using Clock = CCoroutineManager::Clock;
    // A time before the clock's epoch is raised to the epoch, because subtracting a negative time
    // point from the maximum would overflow.
    const Clock::duration room = Clock::time_point::max() - std::max(now, Clock::time_point{});
    const std::chrono::duration<double> wait(seconds);
    // Written as a negated less-than so that a NaN also takes the maximum instead of reaching the
    // cast below, where a value out of range is undefined.
    if (!(wait < std::chrono::duration<double>(room))) {
        return Clock::time_point::max();
    }
    return now + std::chrono::duration_cast<Clock::duration>(wait);
}

} // namespace

// --- CCoroutineSteps ---

CCoroutineSteps::CCoroutineSteps(CCoroutineSteps&& other) noexcept
    : m_handle(std::exchange(other.m_handle, {})),
      m_running(std::exchange(other.m_running, false)),
      m_clearRequested(std::exchange(other.m_clearRequested, false)) {}

CCoroutineSteps& CCoroutineSteps::operator=(CCoroutineSteps&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first; overwriting its handle would leak it.
        Destroy();
        m_handle = std::exchange(other.m_handle, {});
        m_running = std::exchange(other.m_running, false);
        m_clearRequested = std::exchange(other.m_clearRequested, false);
    }
    return *this;
}

CCoroutineSteps::~CCoroutineSteps() {
    Destroy();
}

void CCoroutineSteps::Destroy() noexcept {
    if (m_handle) {
        m_handle.destroy();
        m_handle = {};
    }
}

bool CCoroutineSteps::MoveNext() {
    // Resuming a coroutine that is executing or finished is undefined, so both cases return false
    // here, as do an empty and a cleared sequence.
    if (!m_handle || m_clearRequested || m_running || m_handle.done()) {
        return false;
    }
    m_handle.promise().error = nullptr;
    m_running = true;
    m_handle.resume();
    m_running = false;
    // The step itself asked for the clear. The frame is suspended again by now and can be
    // destroyed, and the sequence counts as ended even if the step yielded normally.
    if (m_clearRequested) {
        Destroy();
        return false;
    }
    return !m_handle.done();
}

const CCoroutineYield& CCoroutineSteps::Current() const noexcept {
    // Gives an empty sequence something lasting to return by reference; its kind is Nothing.
    static const CCoroutineYield nothing;
    return m_handle ? m_handle.promise().current : nothing;
}

std::exception_ptr CCoroutineSteps::error() const noexcept {
    return m_handle ? m_handle.promise().error : nullptr;
}

void CCoroutineSteps::Clear() noexcept {
    if (m_running) {
        m_clearRequested = true; // the frame is executing: destroy it once the step returns
        return;
    }
    Destroy();
}

// --- CCoroutineManager ---

CCoroutineManager::CCoroutineManager() = default;

CCoroutineManager::~CCoroutineManager() = default;

void CCoroutineManager::Init() {
    // weak_from_this is empty unless a shared_ptr owns this object, and the driver would then have
    // no scheduler to run.
    CCoroutineManagerDriver::Instance()->s_smartCoroutine = weak_from_this();
    m_lastFrameTime = Now();
    m_waitTillTime = m_lastFrameTime;
    m_frameRate = 30;
    m_deltaMillSecondsPerFrame = kStandardDeltaTime;
}

void CCoroutineManager::UnInit() {
    if (CCoroutineManagerDriver::HasInstance()) {
        CCoroutineManagerDriver* driver = CCoroutineManagerDriver::Instance();
        // Unbinds only if the driver still refers to this scheduler, so the binding of a successor
        // survives.
        if (driver->s_smartCoroutine.lock().get() == this) {
            driver->s_smartCoroutine.reset();
        }
    }
    // Swapped out first: a task's destruction must not find itself still listed.
    std::list<std::shared_ptr<CCoroutine>> dropped;
    dropped.swap(m_execlusiveCoroutineList);
}

void CCoroutineManager::SetTimeSource(std::function<Clock::time_point()> now, std::function<void(int)> sleep) {
    m_now = std::move(now);
    m_sleep = std::move(sleep);
}

std::shared_ptr<CCoroutine> CCoroutineManager::StartCoroutine(CCoroutineSteps steps) {
    auto task = std::make_shared<CCoroutine>(std::move(steps));
    m_execlusiveCoroutineList.push_back(task);
    return task;
}

void CCoroutineManager::StopCoroutine(const std::shared_ptr<CCoroutine>& c, bool stopChild) {
    if (!c) {
        return;
    }
    // Comes before the search, so the steps are cleared even when the task is no longer listed.
    c->Stop();
    auto& list = m_execlusiveCoroutineList;
    const auto found = std::find(list.begin(), list.end(), c);
    if (found == list.end()) {
        return;
    }
    // Keep the removed tasks alive until the list is consistent again.
    std::list<std::shared_ptr<CCoroutine>> removed;
    // With tasks A, B and C started in that order, stopping B with stopChild removes B and C;
    // without it only B goes, and C still runs before A.
    if (stopChild) {
        removed.splice(removed.end(), list, found, list.end());
    } else {
        removed.splice(removed.end(), list, found);
    }
}

void CCoroutineManager::Remove(const std::shared_ptr<CCoroutine>& task) {
    auto& list = m_execlusiveCoroutineList;
    // Searches from the top, where a task that has just run is normally found; tasks started
    // during its step lie above it.
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (*it == task) {
            list.erase(it);
            return;
        }
    }
}

void CCoroutineManager::Update() {
    // A step may destroy the scheduler; it stays alive until this run ends.
    const std::shared_ptr<CCoroutineManager> keepAlive = weak_from_this().lock();
    // Because of the less-or-equal, the first run after Init needs the clock to have moved on.
    if (Now() <= m_waitTillTime) {
        return;
    }
    m_lastFrameTime = Now();
    while (!m_execlusiveCoroutineList.empty()) {
        const std::chrono::duration<double, std::milli> elapsed = Now() - m_lastFrameTime;
        // The budget is checked between steps only. With 33 ms allowed, a step may still begin at
        // 30 ms, and if it takes 20 ms the run lasts 50 ms.
        if (elapsed.count() >= m_deltaMillSecondsPerFrame || !RunTopStep()) {
            break;
        }
    }
    m_lastFrameTime = Now();
}

bool CCoroutineManager::RunTopStep() {
    // A copy of the pointer, not a reference: the step may unlist its own task, and the task must
    // outlive the call.
    const std::shared_ptr<CCoroutine> task = m_execlusiveCoroutineList.back();
    if (!task->iter.MoveNext()) {
        if (const std::exception_ptr error = task->iter.error()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                DebugHelper::LogError("CCoroutine task failed: {0}", e.what());
            } catch (...) {
                DebugHelper::LogError("CCoroutine task failed");
            }
        }
        Remove(task);
        return true;
    }
    const CCoroutineYield& yielded = task->iter.Current();
    switch (yielded.kind) {
    // Yielding null or an empty handle drops the task even though its sequence has not finished.
    case CCoroutineYield::Kind::Nothing: Remove(task); return true;
    // A child started in this step is now on top, so the loop goes on with it; this task continues
    // once it is on top again.
    case CCoroutineYield::Kind::Coroutine: return true;
    case CCoroutineYield::Kind::HoldForSecond:
        if (yielded.interval > 0.0f) {
            const int ms = TruncateToInt32(yielded.interval * 1000.0f);
            sleepTime = WrapAdd(sleepTime, ms);
            if (m_sleep) {
                m_sleep(ms);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
        }
        return true;
    case CCoroutineYield::Kind::WaitForSecond:
        // The wait holds up the whole scheduler, not just this task, since Update returns early
        // until m_waitTillTime has passed. An interval of zero or less merely ends this frame's
        // run.
        if (yielded.interval > 0.0f) {
            WaitTime = WrapAdd(WaitTime, TruncateToInt32(yielded.interval * 1000.0f));
            m_waitTillTime = WaitEnd(Now(), yielded.interval);
        }
        return false;
    case CCoroutineYield::Kind::NextFrame: return false;
    case CCoroutineYield::Kind::Unsupported:
        DebugHelper::LogError("CCoroutine不支持" + yielded.typeName + "类型的yield return指令，请明确您需要做什么");
        return true;
    }
    return true;
}

void CCoroutineManager::ReEvaluateTimeCost() {
    const Clock::time_point now = Now();
    // The first call has no earlier time to compare with and only records one.
    if (!m_evaluateStart) {
        m_lastEvaluateTime = now;
        m_evaluateStart = true;
        return;
    }
    const double e = std::chrono::duration<double, std::milli>(now - m_lastEvaluateTime).count();
    // A gap of 40 ms is 6.67 over the standard 33.33, so a budget of 33.33 falls to 26.67, and
    // never below 10. Gaps within the standard add 1 ms a call while the budget is under 25; from
    // 25 up it stays as it is.
    if (e > kStandardDeltaTime) {
        m_deltaMillSecondsPerFrame = std::max(10.0, m_deltaMillSecondsPerFrame - (e - kStandardDeltaTime));
    } else if (m_deltaMillSecondsPerFrame < 25.0) {
        m_deltaMillSecondsPerFrame += 1.0;
    }
    m_lastEvaluateTime = now;
}

} // namespace rpg
