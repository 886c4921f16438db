// The static data of one buff: its "BuffCfg" row, its function records, its mark rule and its
// timeline of frame events. One BuffData is shared by every cast of it: the level, the sing
// stretch and the scaled frames of a cast are written into it.
#pragma once

#include "actors/ValType.h"
#include "skills/BuffFunctionData.h"
#include "skills/SkillActionFrameEvent.h"
#include "skills/TargetFilterRule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class ConfigRow;

// A buff's mark rule: a positive value adds layers, 0 or less consumes them through the
// mark-extend list; the target type is 1 the buff's owner, 2 the hit targets.
struct TriggerMarkParam {
    std::int32_t markId = 0;
    std::int32_t markVal = 0;
    std::int32_t markTargetType = 0;

    TriggerMarkParam() = default;
    TriggerMarkParam(std::int32_t id, std::int32_t value, std::int32_t targetType)
        : markId(id), markVal(value), markTargetType(targetType) {}

    friend bool operator==(const TriggerMarkParam&, const TriggerMarkParam&) = default;
};

class BuffData {
public:
    using Event = std::shared_ptr<SkillActionFrameEvent>;

    // Reads the "BuffCfg" row and the timeline for the gender and job keys. Without the row the
    // buff has id 0, no functions and an empty timeline.
    BuffData(std::int32_t id, std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch);
    ~BuffData();
    BuffData(const BuffData&) = delete;
    BuffData& operator=(const BuffData&) = delete;

    // Replaces the function list from a "Function" cell; nothing for an empty cell.
    void SetFunData(std::string_view funStr);
    // Builds the timeline's events, ordered by start frame (equal starts keep document order).
    void LoadEventsData(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch);
    // The level of the current cast, also on every function record.
    void SetLevel(std::int32_t level);
    void Dispose();

    [[nodiscard]] const std::vector<std::shared_ptr<BuffFunctionData>>& BuffFunList() const noexcept {
        return mBuffFunList;
    }
    [[nodiscard]] const std::vector<Event>& ActionFrameEvents() const noexcept { return mBuffActionFrameEvents; }
    [[nodiscard]] std::int32_t BuffLevel() const noexcept { return mBuffLevel; }

    std::int32_t buffID = 0;
    std::string buffDescription;
    std::string icon;
    std::int32_t totalFrame = 0;
    std::int32_t funTargetType = 0; // a Target_Select_Rule value
    TargetFilterRule filterRule;
    float rate = 0.0f;
    std::int32_t sortValue = 0;
    std::int32_t hitType = 0;
    std::int32_t damageType = 0;
    bool ignoreMultiHurt = false;
    float multiHurtIntervalTime = 0.0f; // seconds between the first two hit or bullet events
    std::int32_t multiHurtCnt = 0;      // hit and bullet events of the timeline
    std::string extendFunStr;
    std::vector<ValType> extendBuffs; // id: buff id, val: point threshold
    bool removeFunAfterStop = false;
    std::int32_t cloneBossId = 0;
    std::optional<TriggerMarkParam> markData;
    std::vector<ValType> markExtendList; // id: layer count, val: buff id
    std::vector<Event> mBuffActionFrameEvents;
    std::vector<std::shared_ptr<BuffFunctionData>> mBuffFunList;
    Event SingFrameEvent; // the last sing event of the timeline
    std::int32_t mBuffLevel = 1;

private:
    void ReadRow(const ConfigRow& row);
};

} // namespace rpg
