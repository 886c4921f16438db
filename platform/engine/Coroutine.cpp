/*
 * Runs routines spread over frames. Starting one on a component files a record for it and steps
 * its body at once; after that, two passes per frame resume it, one after the Update callbacks and
 * one at the end of the frame. After a step, the yielded instruction becomes a wait on the record,
 * which the passes test before stepping again. Records sit in one process-wide scheduler in start
 * order. A finished record is only marked, and stays listed until the next after-update pass
 * begins, so indices hold while a pass walks and bodies start or stop routines.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Owns the coroutine frame. The frame is suspended before its first step and stays suspended after
// its end, so it can be destroyed at any time except while it is executing.
class CoroutineEnumerator final : public IEnumerator {
public:
    explicit CoroutineEnumerator(std::coroutine_handle<Routine::promise_type> handle) noexcept : m_handle(handle) {}
    ~CoroutineEnumerator() override {
        if (m_handle) m_handle.destroy();
    }
    bool MoveNext() override {
        // Resuming an ended coroutine is undefined behaviour, and a moved-from Routine yields a
        // null handle; both count as a routine that has ended.
        if (!m_handle || m_handle.done()) return false;
        m_handle.resume();
        // The promise parked the exception when it left the body. Taking it out before throwing
        // means that Step gets it once.
        if (auto error = std::exchange(m_handle.promise().error, nullptr)) std::rethrow_exception(error);
        return !m_handle.done();
    }
    YieldInstruction Current() const override { return m_handle ? m_handle.promise().current : YieldInstruction(); }

private:
    std::coroutine_handle<Routine::promise_type> m_handle;
};

enum class Wait { NextFrame, Seconds, SecondsRealtime, EndOfFrame, Operation, Routine, Ready };

struct RoutineRecord {
    std::uint32_t id = 0;
    Component* owner = nullptr;
    std::unique_ptr<IEnumerator> body;
    Wait wait = Wait::NextFrame;
    // Due time on the clock that the wait selects: scaled time for Seconds, realtime for
    // SecondsRealtime.
    double until = 0.0;
    int frame = 0;
    bool yieldedAtEndOfFrame = false;
    std::shared_ptr<AsyncOperation> operation;
    std::uint32_t awaited = 0;
    bool running = false;
    // Can be true together with running when a body stops its own routine: lookups fail at once,
    // but Step does the clean-up later.
    bool finished = false;
};

struct Scheduler {
    // Held by pointer, so a RoutineRecord reference survives the vector growing when a body starts
    // another routine.
    std::vector<std::unique_ptr<RoutineRecord>> routines; // in start order
    std::uint32_t nextId = 1;
    bool inEndOfFrame = false;
};

Scheduler& Routines() {
    static Scheduler scheduler;
    return scheduler;
}

RoutineRecord* FindRecord(std::uint32_t id) {
    for (auto& record : Routines().routines)
        if (record->id == id && !record->finished) return record.get();
    return nullptr;
}

// The record is marked finished and loses its owner before the body is destroyed, because
// destructors of the body's locals may call back into the scheduler and must not find or end this
// record again.
void End(RoutineRecord& record) {
    record.finished = true;
    record.operation.reset();
    if (record.owner != nullptr) ComponentAccess::RoutineEnded(*record.owner);
    record.owner = nullptr;
    record.body.reset();
    // Routines waiting on this one go on at the next routine pass.
    for (auto& other : Routines().routines)
        if (!other->finished && other->wait == Wait::Routine && other->awaited == record.id) other->wait = Wait::Ready;
}

void LogRoutineFailure(const RoutineRecord& record, const char* what) {
    if (record.owner != nullptr)
        internal::LogCallbackFailure(*record.owner, "Routine", what);
    else
        Debug::LogException(std::string("Routine failed: ") + what);
}

void SetWait(RoutineRecord& record, const YieldInstruction& instruction) {
    record.frame = Time::frameCount();
    record.yieldedAtEndOfFrame = Routines().inEndOfFrame;
    record.operation.reset();
    switch (instruction.kind()) {
    case YieldInstruction::Kind::NextFrame: record.wait = Wait::NextFrame; break;
    case YieldInstruction::Kind::Seconds:
        record.wait = Wait::Seconds;
        // A wait of 0.5 seconds yielded at time 10.0 is due at 10.5; the first after-update pass
        // at or past that time resumes it.
        record.until = Time::timeAsDouble() + instruction.seconds();
        break;
    case YieldInstruction::Kind::SecondsRealtime:
        record.wait = Wait::SecondsRealtime;
        record.until = Time::realtimeSinceStartupAsDouble() + instruction.seconds();
        break;
    case YieldInstruction::Kind::EndOfFrame: record.wait = Wait::EndOfFrame; break;
    case YieldInstruction::Kind::Operation:
        // A null operation falls back to a one-frame wait, so ReadyAfterUpdate can use the pointer
        // without a check.
        record.wait = instruction.operation() ? Wait::Operation : Wait::NextFrame;
        record.operation = instruction.operation();
        break;
    case YieldInstruction::Kind::Routine:
        record.awaited = instruction.routine().id();
        // Waiting on itself would never end, and an empty, stopped or finished routine would never
        // wake the waiter; these cases wait one frame instead.
        record.wait =
            record.awaited != record.id && FindRecord(record.awaited) != nullptr ? Wait::Routine : Wait::NextFrame;
        break;
    }
}

void Step(RoutineRecord& record) {
    record.running = true;
    bool more = false;
    try {
        more = record.body->MoveNext();
    } catch (const std::exception& e) {
        LogRoutineFailure(record, e.what());
    } catch (...) {
        LogRoutineFailure(record, "unknown exception");
    }
    record.running = false;
    // A body that threw leaves more false and ends here like one that returned. The finished test
    // catches a body that was stopped during its own step but still yielded.
    if (record.finished || !more) {
        End(record);
        return;
    }
    SetWait(record, record.body->Current());
}

void Stop(RoutineRecord& record) {
    if (record.finished) return;
    // The body is on the call stack here, so destroying its frame now would pull it away from
    // under the running code.
    if (record.running) {
        record.finished = true; // Step ends it once the body returns
        return;
    }
    End(record);
}

bool ReadyAfterUpdate(const RoutineRecord& record, int frame) {
    if (record.wait == Wait::Ready) return true;
    // A wait takes at least until the next frame, even for zero seconds: one begun in frame 7 is
    // first tested in frame 8. Ready is exempt, so a waiter can go on in the frame in which its
    // routine ended.
    if (record.frame >= frame) return false;
    switch (record.wait) {
    case Wait::NextFrame: return true;
    case Wait::Seconds: return Time::timeAsDouble() >= record.until;
    case Wait::SecondsRealtime: return Time::realtimeSinceStartupAsDouble() >= record.until;
    case Wait::Operation: return record.operation->isDone();
    default: return false;
    }
}

void Compact() {
    // A record still running is kept, since Step uses it after the body returns.
    std::erase_if(Routines().routines, [](const auto& record) { return record->finished && !record->running; });
}

} // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

std::unique_ptr<IEnumerator> Routine::ToEnumerator() && {
    return std::make_unique<CoroutineEnumerator>(std::exchange(m_handle, {}));
}

bool Coroutine::IsRunning() const noexcept {
    return m_id != 0 && FindRecord(m_id) != nullptr;
}

Coroutine Component::StartCoroutine(Routine routine) {
    return StartCoroutine(std::move(routine).ToEnumerator());
}

Coroutine Component::StartCoroutine(std::unique_ptr<IEnumerator> routine) {
    if (!routine) return Coroutine();
    if (IsBeingDestroyed() || m_gameObject == nullptr || !m_gameObject->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
        return Coroutine();
    }
    Scheduler& scheduler = Routines();
    auto record = std::make_unique<RoutineRecord>();
    record->id = scheduler.nextId++;
    // Id 0 means an empty handle, so the counter skips it when it wraps around.
    if (scheduler.nextId == 0) scheduler.nextId = 1;
    record->owner = this;
    record->body = std::move(routine);
    RoutineRecord* raw = record.get();
    scheduler.routines.push_back(std::move(record));
    // Must precede Step: a body without any wait ends inside it, and End reports that to the
    // owner.
    ComponentAccess::RoutineStarted(*this);
    const Coroutine handle(raw->id);
    internal::BusyScope busy;
    Step(*raw); // runs at once up to its first wait
    return handle;
}

void Component::StopCoroutine(Coroutine routine) {
    // A handle of another component's routine is ignored, as is an empty or finished one.
    if (RoutineRecord* record = FindRecord(routine.id()); record != nullptr && record->owner == this) Stop(*record);
}

void Component::StopAllCoroutines() {
    internal::StopRoutinesOf(this);
}

namespace internal {

void StopRoutinesOf(Component* owner) {
    if (!ComponentAccess::HasRoutines(*owner)) return;
    // Walks by index and reads the size anew, because destroying a body can run code that adds
    // records.
    for (std::size_t i = 0; i < Routines().routines.size(); ++i) {
        RoutineRecord& record = *Routines().routines[i];
        if (record.owner == owner) Stop(record);
    }
}

void RunRoutinesAfterUpdate() {
    Compact();
    const int frame = Time::frameCount();
    auto& routines = Routines().routines;
    // Routines started during the pass ran already up to their first wait.
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *routines[i];
        if (record.finished || record.running || record.wait == Wait::EndOfFrame || record.wait == Wait::Routine)
            continue;
        if (ReadyAfterUpdate(record, frame)) Step(record);
    }
    // A routine that waited on one which ended in this pass goes on in the same frame, even
    // when it comes earlier in the list.
    for (bool stepped = true; stepped;) {
        stepped = false;
        for (std::size_t i = 0; i < routines.size(); ++i) {
            RoutineRecord& record = *routines[i];
            if (record.finished || record.running || record.wait != Wait::Ready) continue;
            Step(record);
            stepped = true;
        }
    }
}

void RunRoutinesAtEndOfFrame() {
    Scheduler& scheduler = Routines();
    scheduler.inEndOfFrame = true;
    const int frame = Time::frameCount();
    const std::size_t count = scheduler.routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *scheduler.routines[i];
        if (record.finished || record.running || record.wait != Wait::EndOfFrame) continue;
        // A wait yielded earlier in frame 7 is served in frame 7; one yielded during this pass is
        // left for frame 8.
        if (record.yieldedAtEndOfFrame && record.frame >= frame) continue;
        Step(record);
    }
    scheduler.inEndOfFrame = false;
}

void ResetRoutines() {
    Scheduler& scheduler = Routines();
    // Bodies are destroyed here, before the objects they may refer to.
    auto routines = std::move(scheduler.routines);
    scheduler.routines.clear();
    routines.clear();
    scheduler.nextId = 1;
    scheduler.inEndOfFrame = false;
}

} // namespace internal
} // namespace engine
