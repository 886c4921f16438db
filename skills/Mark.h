// One mark on a fighter: its data, layer count and countdown, and the effect it plays while it
// runs.
#pragma once

#include "skills/MarkData.h"

#include <cstdint>
#include <memory>

namespace rpg {

class Fighter;

// Held by its bearer's mark manager. Main thread only.
class Mark {
public:
    // Reads the mark's row; valid data gives a countdown of its duration x 30 frames.
    explicit Mark(std::int32_t markId);

    // For the bearer: the layers grow up to the maximum; a running mark's countdown restarts
    // (no second effect), a stopped one starts; then its icon.
    void AddLayer(const std::shared_ptr<Fighter>& target, int layer);
    // The layers drop, never below 0; at 0 or less the mark stops, else its icon is renewed.
    void DecLayer(int layer);
    // Running, the countdown full, its effect played on the bearer.
    void Start();
    // Stopped, no longer started; its icon and effect removed. The layers stay.
    void Stop();
    // Unless hidden from the HUD (ShowTypes 2 or 3) and with an icon: the icon on the bearer,
    // numbered by the layers (0 for a mark of at most one layer).
    void ShowIcon();
    // The manager's countdown step for this mark alone.
    void Update(float deltaTime);

    // Values of a function type at the current layers; 0 at 0 layers. The percent forms are
    // fractions (the table's number / 100).
    [[nodiscard]] float GetFunValue(std::int32_t funType) const;
    [[nodiscard]] float GetFunIncVal(std::int32_t funType) const;
    [[nodiscard]] float GetFunPercent(std::int32_t funType) const;
    [[nodiscard]] float GetFunIncPercent(std::int32_t funType) const;
    // Drops the data and the bearer.
    void Dispose();

    [[nodiscard]] bool Valid() const noexcept { return mData != nullptr && mData->Valid(); }
    [[nodiscard]] std::int32_t Id() const noexcept { return mData != nullptr ? mData->markId : 0; }
    [[nodiscard]] bool Stopped() const noexcept { return mData == nullptr || bStop; }
    [[nodiscard]] int Layer() const noexcept { return mCurLayer; }

    std::unique_ptr<MarkData> mData;
    std::weak_ptr<Fighter> mTarget;
    bool bStop = false;
    bool bStarted = false;
    int mCurLayer = 0;
    int mTotalFrame = 0;
    int mLeftFrame = 0;
    int mEffectInstId = 0;
};

} // namespace rpg
