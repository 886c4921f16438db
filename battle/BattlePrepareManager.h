// The rows a battle needs, cached by id before it starts. Buffs are cast only from this cache: a
// buff that was never precached cannot be cast.
#pragma once

#include "foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace rpg {

class BuffData;

// Main thread only. Keyed by id alone: the first precache of a buff fixes the gender and job of
// its timeline for every later user.
class BattlePrepareManager : public Singleton<BattlePrepareManager> {
public:
    BattlePrepareManager() = default;

    // PrecacheBuff for every id not cached; nothing without a list.
    void PrecacheBuffs(const std::vector<std::int32_t>* ids, std::int32_t gender, std::int32_t jobType,
                       std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; otherwise read and cached, then the buffs its timeline casts, its extend
    // list and its mark-extend list are precached too (with gender 2).
    std::shared_ptr<BuffData> PrecacheBuff(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                           std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; none for an id never precached. The flag changes nothing.
    [[nodiscard]] std::shared_ptr<BuffData> PopBuffData(std::int32_t id, bool flag = false) const;
    // Empties the caches.
    void Clear();

    [[nodiscard]] std::size_t CacheBuffCnt() const noexcept { return mBuffDataCache.size(); }

private:
    // The ids of the buffs the timeline's buff events cast, once each, in order.
    static std::vector<std::int32_t> TimelineBuffIds(const BuffData& data);

    std::map<std::int32_t, std::shared_ptr<BuffData>> mBuffDataCache;
};

} // namespace rpg
