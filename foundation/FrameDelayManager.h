// Values handed to one callback after a delay: counted in update calls (logic frames) or in time.
//
// Each manager belongs to one owner, which drives it from its own update. Entries are kept oldest
// first; an update walks the entries that were there when it began, oldest first, so entries a
// callback adds wait for the next update, and a Clear from a callback ends the walk. A callback
// may also update the manager again or destroy it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rpg {

template <class T> using DelayTriggeredCallback = std::function<void(T)>;

template <class T> struct FrameDelayInfo {
    FrameDelayInfo(T val, int frame) : mValue(std::move(val)), mFrame(frame) {}
    T mValue;
    int mFrame; // frames still to wait
};

template <class T> struct TimeDelayInfo {
    TimeDelayInfo(T val, float time, int seq) : mValue(std::move(val)), mTime(time), nSeq(seq) {}
    T mValue;
    float mTime; // time still to wait, in the unit of the owner's delta
    int nSeq;    // entries in the list plus one when it was added
};

namespace internal {

// What a manager walks, kept apart from it: a callback may destroy the manager, Clear it, add to
// it or update it again, and the walk still reads only what it holds. Entries carry increasing
// serials, so a walk finds its place again whatever a callback erased.
template <class Info, class T> struct DelayState {
    struct Entry {
        std::uint64_t serial;
        Info info;
    };
    explicit DelayState(DelayTriggeredCallback<T> cb) : callback(std::move(cb)) {}

    std::vector<Entry> list; // oldest first
    DelayTriggeredCallback<T> callback;
    std::uint64_t nextSerial = 0;
    bool alive = true;
};

// The walk shared by both managers over the entries there when it began, oldest first:
// `due(info)` counts one step down and tells whether the entry is now handed over. A callback
// that throws leaves the list consistent: its entry is gone.
template <class Info, class T, class Due> void RunDelayed(const std::shared_ptr<DelayState<Info, T>>& shared, Due due) {
    const std::shared_ptr<DelayState<Info, T>> state = shared; // the walk's own hold
    const std::uint64_t end = state->nextSerial;
    std::uint64_t next = 0; // the serial to look for
    std::size_t i = 0;
    while (state->alive) {
        auto& list = state->list;
        if (i >= list.size() || list[i].serial != next) {
            const auto at = std::lower_bound(list.begin(), list.end(), next,
                                             [](const auto& e, std::uint64_t serial) { return e.serial < serial; });
            i = static_cast<std::size_t>(at - list.begin());
        }
        if (i >= list.size() || list[i].serial >= end) {
            return;
        }
        next = list[i].serial + 1;
        if (!due(list[i].info)) {
            ++i;
            continue;
        }
        T value = std::move(list[i].info.mValue);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (state->callback) {
            state->callback(std::move(value));
        }
    }
}

} // namespace internal

template <class T> class FrameDelayManager {
public:
    explicit FrameDelayManager(DelayTriggeredCallback<T> cb) : m_state(std::make_shared<State>(std::move(cb))) {}
    ~FrameDelayManager() { m_state->alive = false; }
    FrameDelayManager(const FrameDelayManager&) = delete;
    FrameDelayManager& operator=(const FrameDelayManager&) = delete;

    // A delay of 0 or less hands the value over at once.
    void Add(T val, int delayFrame) {
        if (delayFrame <= 0) {
            const std::shared_ptr<State> state = m_state;
            if (state->callback) {
                state->callback(std::move(val));
            }
            return;
        }
        m_state->list.push_back({m_state->nextSerial++, FrameDelayInfo<T>(std::move(val), delayFrame)});
    }

    // One frame passes: an entry added with delay n is handed over in the n-th update after it.
    void Update() {
        internal::RunDelayed(m_state, [](FrameDelayInfo<T>& e) { return --e.mFrame <= 0; });
    }

    // Drops every waiting entry without calling back.
    void Clear() {
        auto dropped = std::move(m_state->list);
        m_state->list.clear();
    }

    [[nodiscard]] std::size_t Count() const noexcept { return m_state->list.size(); }

private:
    using State = internal::DelayState<FrameDelayInfo<T>, T>;
    std::shared_ptr<State> m_state;
};

template <class T> class TimeDelayManager {
public:
    explicit TimeDelayManager(DelayTriggeredCallback<T> cb) : m_state(std::make_shared<State>(std::move(cb))) {}
    ~TimeDelayManager() { m_state->alive = false; }
    TimeDelayManager(const TimeDelayManager&) = delete;
    TimeDelayManager& operator=(const TimeDelayManager&) = delete;

    // A delay of 0 or less hands the value over at once.
    void Add(T val, float delayTime) {
        if (delayTime <= 0.0f) {
            const std::shared_ptr<State> state = m_state;
            if (state->callback) {
                state->callback(std::move(val));
            }
            return;
        }
        const int seq = static_cast<int>(m_state->list.size()) + 1;
        m_state->list.push_back({m_state->nextSerial++, TimeDelayInfo<T>(std::move(val), delayTime, seq)});
    }

    // deltaTime passes; time left over below 0 is lost.
    void Update(float deltaTime) {
        internal::RunDelayed(m_state, [deltaTime](TimeDelayInfo<T>& e) {
            e.mTime -= deltaTime;
            return e.mTime <= 0.0f;
        });
    }

    void Clear() {
        auto dropped = std::move(m_state->list);
        m_state->list.clear();
    }

    [[nodiscard]] std::size_t Count() const noexcept { return m_state->list.size(); }

private:
    using State = internal::DelayState<TimeDelayInfo<T>, T>;
    std::shared_ptr<State> m_state;
};

} // namespace rpg
