// The marks on one fighter, counted down once per fighting step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class Fighter;
class Mark;

// Owned by the fighter's state data; the fighter outlives it. Main thread only.
class MarkMgr {
public:
    using MarkList = std::vector<std::shared_ptr<Mark>>;

    explicit MarkMgr(Fighter& fighter) : mFighter(&fighter) {}
    MarkMgr(const MarkMgr&) = delete;
    MarkMgr& operator=(const MarkMgr&) = delete;

    // From the last mark to the first: a running one counts down and stops at 0; then the
    // stopped ones and those without data leave the list.
    void Update(float deltaTime);
    // Every mark stopped, from the last, and the list emptied.
    void Clear();
    void OnFightingEnd() { Clear(); }
    // Clear, and the bearer is forgotten.
    void Dispose();

    // The mark of that id (a new one appended when there is none) gains layers for the bearer.
    std::shared_ptr<Mark> AddMark(std::int32_t markId, int layer);
    // The mark of that id loses layers; nothing without one.
    void ClearMark(std::int32_t markId, int layer);
    // A mark of that id with data that is not stopped.
    [[nodiscard]] bool HasMark(std::int32_t markId) const;
    // Such a mark with at least that many layers.
    [[nodiscard]] bool HasNLayerMark(std::int32_t markId, int layer) const;
    // Sums over the marks of their value, respectively percent, of the function type.
    [[nodiscard]] float GetFunValue(int funType) const;
    [[nodiscard]] float GetFunPercent(int funType) const;
    // The first mark of that id, stopped or not; none without one.
    [[nodiscard]] std::shared_ptr<Mark> GetMark(std::int32_t markId) const;
    [[nodiscard]] const MarkList& GetMarkList() const noexcept { return mMarkList; }

    Fighter* mFighter;
    MarkList mMarkList;
};

} // namespace rpg
