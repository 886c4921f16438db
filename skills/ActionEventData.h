// The records the frame-event reader builds from a timeline text: a timeline, its events and
// their parameters, in document order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

// One named parameter; "valueType" decides which slot is filled: "int" nValue, "float" fValue,
// anything else sValue.
struct FrameEventParam {
    std::string name;
    std::int32_t nValue = 0;
    float fValue = 0.0f;
    std::string sValue;
};

// One event of a timeline.
struct ActionEventParam {
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0; // 0 or less: no end
    std::int32_t eventType = 0;
    bool bAffectBySing = false;
    std::vector<FrameEventParam> frameParams;

    void Dispose() { frameParams.clear(); }
};

// One timeline: the events of one buff for a gender and job.
class ActionEventData {
public:
    ActionEventData(std::int32_t id, std::int32_t totalFrame, std::int32_t gender, std::int32_t jobType,
                    std::int32_t jobStage, std::int32_t jobBranch)
        : mId(id),
          mTotalFrame(totalFrame),
          mJobType(jobType),
          mJobStage(jobStage),
          mJobBranch(jobBranch),
          mGender(gender),
          mIsFemale((gender & 1) != 0),
          mIsMale((gender & 2) != 0) {}

    void AddEvent(ActionEventParam event) { ActionEventList.push_back(std::move(event)); }
    void Dispose() {
        for (ActionEventParam& event : ActionEventList) {
            event.Dispose();
        }
        ActionEventList.clear();
    }

    [[nodiscard]] std::int32_t Id() const noexcept { return mId; }
    [[nodiscard]] std::int32_t TotalFrame() const noexcept { return mTotalFrame; }
    [[nodiscard]] std::int32_t JobType() const noexcept { return mJobType; }
    [[nodiscard]] std::int32_t JobStage() const noexcept { return mJobStage; }
    [[nodiscard]] std::int32_t JobBranch() const noexcept { return mJobBranch; }
    [[nodiscard]] std::int32_t Gender() const noexcept { return mGender; }
    [[nodiscard]] bool IsFemale() const noexcept { return mIsFemale; }
    [[nodiscard]] bool IsMale() const noexcept { return mIsMale; }

    std::int32_t mId;
    std::int32_t mTotalFrame; // the timeline's "endFrame"
    std::int32_t mJobType;
    std::int32_t mJobStage;
    std::int32_t mJobBranch;
    std::int32_t mGender; // bit 0 female, bit 1 male
    bool mIsFemale;
    bool mIsMale;
    std::vector<ActionEventParam> ActionEventList;
};

} // namespace rpg
