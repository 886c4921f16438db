/*
 * Carries logical transforms along a smooth curve through authored points, at a speed measured in
 * curve length. StartMoveTarget records a move in mMoves and starts a routine for it; the routine
 * shifts the points sideways, optionally walks the target to the first one, then turns the
 * distance covered into a segment and a curve parameter on each frame. The map entry is the sign
 * that a move is still wanted: stopping, replacing or destroying removes it, and the routine
 * checks for it after moving the target.
 */
#include "fighter/MovePath.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace rpg {

namespace {

using engine::Vector3;

Vector3 Flatten(Vector3 v) noexcept {
    return {v.x, 0.0f, v.z};
}

// The direction across the path for a run along d.
Vector3 Across(Vector3 d) noexcept {
    // A run along (0, 0, 1) gives (-1, 0, 0). Normalizing keeps the later shift independent of how
    // far apart the points lie.
    return LogicTransform::Normalize(Flatten(Vector3::Cross(d, Vector3::up())));
}

struct ControlPoints {
    Vector3 p0, p1, p2, p3;
};

// Needs segment + 1 to be a valid index. An outer control point is the real neighbour only where
// the smooth flag of the shared point asks for it; otherwise the segment's own end is doubled, so
// no neighbour bends the curve there. With both ends doubled the segment is a straight line.
ControlPoints ControlsOf(const std::vector<LinePointInfo>& path, int segment) {
    const auto i = static_cast<std::size_t>(segment);
    const std::size_t last = path.size() - 1;
    ControlPoints c;
    c.p1 = path[i].point;
    c.p2 = path[i + 1].point;
    c.p0 = i > 0 && path[i].smoothOut ? path[i - 1].point : c.p1;
    // The test against last comes first because path[i + 2] does not exist for the final segment.
    c.p3 = i + 1 != last && path[i + 1].smoothIn ? path[i + 2].point : c.p2;
    return c;
}

} // namespace

// Catmull-Rom form: t = 0 gives exactly p1 and t = 1 gives p2, as the other terms cancel, so
// neighbouring segments meet at the authored points.
Vector3 MovePath::CurvePoint(const std::vector<LinePointInfo>& path, int segment, float t) {
    const ControlPoints c = ControlsOf(path, segment);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (c.p1 * 2.0f + (c.p2 - c.p0) * t + (c.p0 * 2.0f - c.p1 * 5.0f + c.p2 * 4.0f - c.p3) * t2 +
            (c.p1 * 3.0f - c.p0 - c.p2 * 3.0f + c.p3) * t3) *
           0.5f;
}

// Not normalized: its length depends on the spacing of the points, so use it as a direction. It
// must be changed together with the polynomial in CurvePoint.
Vector3 MovePath::CurveForward(const std::vector<LinePointInfo>& path, int segment, float t) {
    const ControlPoints c = ControlsOf(path, segment);
    return ((c.p2 - c.p0) + (c.p0 * 2.0f - c.p1 * 5.0f + c.p2 * 4.0f - c.p3) * (2.0f * t) +
            (c.p1 * 3.0f - c.p0 - c.p2 * 3.0f + c.p3) * (3.0f * t * t)) *
           0.5f;
}

std::optional<std::vector<LinePointInfo>> MovePath::GetOffsetPoints(float offsetValue) const {
    if (points.empty()) return std::nullopt;
    std::vector<LinePointInfo> moved = points;
    if (points.size() == 1) return moved;
    const std::size_t last = points.size() - 1;
    for (std::size_t j = 0; j <= last; ++j) {
        // An inner point is shifted across the line between its two neighbours, which splits the
        // turn between both segments; the ends have only one segment to go by.
        const Vector3 d = j == 0      ? points[1].point - points[0].point
                          : j == last ? points[last].point - points[last - 1].point
                                      : points[j + 1].point - points[j - 1].point;
        moved[j].point = points[j].point + Across(d) * offsetValue;
    }
    return moved;
}

// Uses the same direction as GetOffsetPoints does for its last point, so it tells where a move
// with this offset will end. A single point is returned unshifted, also as there.
Vector3 MovePath::GetEndPositionWithOffset(Vector3 offset) const {
    if (points.empty()) return Vector3::zero();
    const Vector3 end = points.back().point;
    if (points.size() == 1) return end;
    return end + Across(end - points[points.size() - 2].point) * offset.x;
}

void MovePath::UpdateApproximateLengths() {
    // Leaves the old lengths in place; DoMoveTarget bounds its segment count by the points as
    // well, so leftovers are not followed.
    if (points.size() < 2) return;
    const std::size_t segments = points.size() - 1;
    approximateLengths.assign(segments, 0.0f);
    // At least one step, so that a cleared slice count still measures the chord.
    const int steps = slices > 0 ? slices : 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const int segment = static_cast<int>(i);
        Vector3 previous = CurvePoint(points, segment, 0.0f);
        for (int k = 1; k <= steps; ++k) {
            // With 10 slices the samples lie at t = 0.1, 0.2 and so on to 1.0, and the length is
            // the sum of the straight pieces between them.
            const Vector3 sample = CurvePoint(points, segment, static_cast<float>(k) / static_cast<float>(steps));
            approximateLengths[i] += Vector3::Distance(previous, sample);
            previous = sample;
        }
    }
}

void MovePath::StartMoveTarget(const std::shared_ptr<LogicTransform>& target, float speed, bool hasStartMove,
                               bool lookAtForward, Vector3 offset) {
    if (target == nullptr) return;
    StopMoveTarget(target.get());
    // Only the count is compared: points moved without adding or removing one need a call to
    // UpdateApproximateLengths to be measured again.
    if (points.size() >= 2 && approximateLengths.size() != points.size() - 1) UpdateApproximateLengths();
    auto state = std::make_shared<MoveState>();
    state->key = target.get();
    state->target = target;
    state->speed = speed;
    state->hasStartMove = hasStartMove;
    state->lookAtForward = lookAtForward;
    state->offset = offset;
    // Remembered first: the first step runs inside the start and may already end the move.
    mMoves[state->key] = RunningMove{state, {}};
    // The local state and this reference outlive the component, so both can be used after the
    // first step; members may be touched only once the reference has proved valid.
    const engine::Ref<MovePath> self(this);
    const engine::Coroutine routine = StartCoroutine(DoMoveTarget(state));
    if (!self) return; // the first step destroyed this path
    const auto it = mMoves.find(state->key);
    // The first step may have ended this move or started another for the same target, whose entry
    // must not receive this routine.
    if (it == mMoves.end() || it->second.state != state) return;
    if (routine.IsRunning()) {
        it->second.routine = routine;
    } else {
        mMoves.erase(it);
    }
}

void MovePath::StopMoveTarget(const LogicTransform* target) {
    const auto it = mMoves.find(target);
    if (it == mMoves.end()) return;
    // Copied out because erasing destroys the entry. It is empty when the stop comes from inside
    // the first step, before the handle was stored; that routine then ends itself through
    // IsCurrent.
    const engine::Coroutine routine = it->second.routine;
    mMoves.erase(it);
    if (routine) StopCoroutine(routine);
}

bool MovePath::IsTargetMove(const LogicTransform* target) const {
    const auto it = mMoves.find(target);
    // The key is a bare address, which a new transform could reuse after the old one died, so the
    // entry counts only while its own target lives.
    return it != mMoves.end() && !it->second.state->target.expired();
}

void MovePath::OnDestroy() {
    mMoves.clear();
}

bool MovePath::IsCurrent(const std::shared_ptr<MoveState>& state) const {
    const auto it = mMoves.find(state->key);
    // Compares the state and not just the key, since a newer move of the same target sits under
    // the same key.
    return it != mMoves.end() && it->second.state == state;
}

void MovePath::Forget(const std::shared_ptr<MoveState>& state) {
    const auto it = mMoves.find(state->key);
    if (it != mMoves.end() && it->second.state == state) mMoves.erase(it);
}

// The state is taken by value so that the coroutine frame shares ownership across its suspensions,
// even after the map entry is gone.
engine::Routine MovePath::DoMoveTarget(std::shared_ptr<MoveState> state) {
    std::optional<std::vector<LinePointInfo>> offsetPoints = GetOffsetPoints(state->offset.x);
    if (!offsetPoints || offsetPoints->empty()) {
        Forget(state);
        co_return;
    }
    state->offsetPoints = std::move(*offsetPoints);
    state->moveEnd = false;
    state->currentSegmentIdx = 0;
    state->distanceInCurrentSegment = 0.0f;
    state->startPosition = state->offsetPoints.front().point;

    // Held only within a frame, so that its owner may drop it between frames.
    std::shared_ptr<LogicTransform> target = state->target.lock();
    if (target == nullptr) {
        Forget(state);
        co_return;
    }
    if (state->hasStartMove) {
        while (!LogicTransform::Near(target->Position(), state->startPosition, 0.01f)) {
            target->LookAt(state->startPosition, Vector3::up());
            target->SetPosition(Vector3::MoveTowards(target->Position(), state->startPosition,
                                                     state->speed * engine::Time::deltaTime()));
            // Setting the position can lead to this move being stopped, so its entry is checked
            // before going on.
            if (!IsCurrent(state)) co_return;
            target.reset();
            co_yield nullptr;
            target = state->target.lock();
            if (target == nullptr) {
                Forget(state);
                co_return;
            }
        }
    }
    // Closes the remaining gap of up to 0.01 after a start move, or jumps straight to the first
    // point without one.
    target->SetPosition(state->startPosition);
    if (!IsCurrent(state)) co_return;
    target.reset();

    while (true) {
        co_yield nullptr;
        target = state->target.lock();
        const std::vector<LinePointInfo>& path = state->offsetPoints;
        // A path of one point has no segment to follow; lengths edited away end the move too.
        const std::size_t segments = std::min(path.size() - 1, approximateLengths.size());
        if (target == nullptr || static_cast<std::size_t>(state->currentSegmentIdx) >= segments) {
            Forget(state);
            co_return;
        }
        // The stored lengths belong to the unshifted points, so a shifted curve takes the same
        // time as the authored one, even where a bend makes it longer or shorter.
        state->distanceInCurrentSegment += engine::Time::deltaTime() * state->speed;
        // The surplus is carried over, so a long frame can cross several segments. With lengths 2
        // and 3, a distance of 2.3 becomes 0.3 in the second segment, giving t = 0.1.
        while (state->distanceInCurrentSegment >
               approximateLengths[static_cast<std::size_t>(state->currentSegmentIdx)]) {
            const float length = approximateLengths[static_cast<std::size_t>(state->currentSegmentIdx)];
            if (static_cast<std::size_t>(state->currentSegmentIdx) + 1 >= segments) {
                // Clamped so that t becomes 1 and the target lands on the last point.
                state->distanceInCurrentSegment = length;
                state->moveEnd = true;
                break;
            }
            state->distanceInCurrentSegment -= length;
            ++state->currentSegmentIdx;
        }
        const float length = approximateLengths[static_cast<std::size_t>(state->currentSegmentIdx)];
        // A segment of no length is already done.
        const float t = length < 1e-5f ? 1.0f : state->distanceInCurrentSegment / length;
        target->SetPosition(CurvePoint(path, state->currentSegmentIdx, t));
        if (!IsCurrent(state)) co_return; // stopped, replaced or its path destroyed meanwhile
        if (state->lookAtForward) {
            const Vector3 forward = CurveForward(path, state->currentSegmentIdx, t);
            // No direction to face where the curve stands still.
            if (forward.magnitude() >= 1e-5f) {
                // An up vector at right angles to the slope: forward (0, 1, 1) gives (0, 1, -1).
                const Vector3 up = Vector3::Cross(Vector3::Cross(forward, Vector3::up()), forward);
                target->LookForward(forward, up);
            }
        }
        // Tested after placing and turning, so the final pose is applied before the move ends.
        if (state->moveEnd) {
            Forget(state);
            co_return;
        }
        target.reset();
    }
}

} // namespace rpg
