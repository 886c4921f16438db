// A path of authored points and the moves of logical transforms along a smooth curve through
// them, one move per transform, each a routine stepped once per rendered frame.
#pragma once

#include "fighter/LogicTransform.h"

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rpg {

struct LinePointInfo {
    engine::Vector3 point;
    bool smoothIn = false;
    bool smoothOut = false;
    engine::Ref<engine::Transform> bindTrasform; // carried with the point, not read here
};

class MovePath : public engine::Component {
public:
    int id = 0;
    int slices = 10; // samples per segment minus one
    std::vector<LinePointInfo> points;
    // The curve length of each segment (point i to point i + 1).
    std::vector<float> approximateLengths;

    // Replaces a running move of the same target. Only offset.x is used (across the path). The
    // move holds the target weakly: a target that goes away ends its move. The segment lengths
    // are computed first when there is not one per segment.
    void StartMoveTarget(const std::shared_ptr<LogicTransform>& target, float speed, bool hasStartMove,
                         bool lookAtForward, engine::Vector3 offset);
    void StopMoveTarget(const LogicTransform* target);
    [[nodiscard]] bool IsTargetMove(const LogicTransform* target) const;
    [[nodiscard]] bool HasTargetMove() const noexcept { return !mMoves.empty(); }

    // The points moved by offsetValue across the path (to the left of its direction for a
    // positive value); none without points.
    [[nodiscard]] std::optional<std::vector<LinePointInfo>> GetOffsetPoints(float offsetValue) const;
    [[nodiscard]] engine::Vector3 GetEndPositionWithOffset(engine::Vector3 offset) const;
    void UpdateApproximateLengths();

    // The curve of segment i through path at parameter t, and its derivative.
    [[nodiscard]] static engine::Vector3 CurvePoint(const std::vector<LinePointInfo>& path, int segment, float t);
    [[nodiscard]] static engine::Vector3 CurveForward(const std::vector<LinePointInfo>& path, int segment, float t);

    void OnDestroy() override;

private:
    struct MoveState {
        const LogicTransform* key = nullptr;
        std::weak_ptr<LogicTransform> target;
        float speed = 0.0f;
        bool hasStartMove = false;
        bool lookAtForward = false;
        engine::Vector3 offset;
        std::vector<LinePointInfo> offsetPoints;
        int currentSegmentIdx = 0;
        float distanceInCurrentSegment = 0.0f;
        bool moveEnd = false;
        engine::Vector3 startPosition;
    };
    struct RunningMove {
        std::shared_ptr<MoveState> state;
        engine::Coroutine routine;
    };

    engine::Routine DoMoveTarget(std::shared_ptr<MoveState> state);
    [[nodiscard]] bool IsCurrent(const std::shared_ptr<MoveState>& state) const;
    // Drops the entry when it is still this move's.
    void Forget(const std::shared_ptr<MoveState>& state);

    // Looked up by address only, never walked.
    std::map<const LogicTransform*, RunningMove> mMoves;
};

} // namespace rpg
