// Values handed to one callback after a delay: counted in update calls (logic frames) or in time.
//
// Each manager belongs to one owner, which drives it from its own update. Entries are kept oldest
// first; an update walks the entries that were there when it began, oldest first, so entries a
// callback adds wait for the next update, and a Clear from a callback ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The walk shared by both managers: `due(entry)` counts one step down and tells whether the
// entry is now handed over. A callback that throws leaves the list consistent: its entry is gone.
template <class Info, class T, class Due>
void RunDelayed(std::vector<Info>& list, const std::uint64_t& clears, const DelayTriggeredCallback<T>& callback,
                Due due) {
    const std::uint64_t clearsAtStart = clears;
    std::size_t count = list.size();
    std::size_t i = 0;
    while (i < count) {
        if (!due(list[i])) {
            ++i;
            continue;
        }
        T value = std::move(list[i].mValue);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        --count;
        if (callback) {
            callback(std::move(value));
        }
        if (clears != clearsAtStart) {
            return;
        }
    }
}

} // namespace internal

template <class T> class FrameDelayManager {
public:
    explicit FrameDelayManager(DelayTriggeredCallback<T> cb) : mCallback(std::move(cb)) {}

    // A delay of 0 or less hands the value over at once.
    void Add(T val, int delayFrame) {
        if (delayFrame <= 0) {
            if (mCallback) {
                mCallback(std::move(val));
            }
            return;
        }
        mList.emplace_back(std::move(val), delayFrame);
    }

    // One frame passes: an entry added with delay n is handed over in the n-th update after it.
    void Update() {
        internal::RunDelayed(mList, m_clears, mCallback, [](FrameDelayInfo<T>& e) { return --e.mFrame <= 0; });
    }

    // Drops every waiting entry without calling back.
    void Clear() {
        mList.clear();
        ++m_clears;
    }

    [[nodiscard]] std::size_t Count() const noexcept { return mList.size(); }

private:
    std::vector<FrameDelayInfo<T>> mList; // oldest first
    DelayTriggeredCallback<T> mCallback;
    std::uint64_t m_clears = 0;
};

template <class T> class TimeDelayManager {
public:
    explicit TimeDelayManager(DelayTriggeredCallback<T> cb) : mCallback(std::move(cb)) {}

    // A delay of 0 or less hands the value over at once.
    void Add(T val, float delayTime) {
        if (delayTime <= 0.0f) {
            if (mCallback) {
                mCallback(std::move(val));
            }
            return;
        }
        const int seq = static_cast<int>(mList.size()) + 1;
        mList.emplace_back(std::move(val), delayTime, seq);
    }

    // deltaTime passes; time left over below 0 is lost.
    void Update(float deltaTime) {
        internal::RunDelayed(mList, m_clears, mCallback, [deltaTime](TimeDelayInfo<T>& e) {
            e.mTime -= deltaTime;
            return e.mTime <= 0.0f;
        });
    }

    void Clear() {
        mList.clear();
        ++m_clears;
    }

    [[nodiscard]] std::size_t Count() const noexcept { return mList.size(); }

private:
    std::vector<TimeDelayInfo<T>> mList; // oldest first
    DelayTriggeredCallback<T> mCallback;
    std::uint64_t m_clears = 0;
};

} // namespace rpg
