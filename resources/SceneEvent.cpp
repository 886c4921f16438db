/*
 * Places scene events at configured points and runs the shown ones, as objects that vanish after a
 * time or as figures that walk their paths. SceneEventCfg does the placing on Start: it hides the
 * events, fills the fixed points by event id, then draws from the leftover events for the free
 * points. Event and point are tied by index, through mEventPointPos and mArrangedPoints, so both
 * are reset together. Each SceneEvent then drives itself from Update.
 */
#include "resources/SceneEvent.h"

#include "foundation/MathUtil.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace rpg {

// --- SceneEvent ---

void SceneEvent::Start() {
    // Looked up just once, so a target assigned later is not picked up; without an animator
    // PlayState does nothing.
    targetAnimator = EventTarget ? EventTarget->gameObject()->GetComponent<engine::Animator>() : nullptr;
}

// Path state such as curPathIdx and startMove is left alone, so a walker shown again carries on
// with the path it was on.
void SceneEvent::Show() {
    set_enabled(true);
    if (EventTarget) {
        EventTarget->gameObject()->SetActive(true);
        beginShowTime = engine::Time::realtimeSinceStartup();
    }
}

void SceneEvent::Hide() {
    set_enabled(false);
    if (EventTarget) {
        EventTarget->gameObject()->SetActive(false);
    }
}

void SceneEvent::Update() {
    if (!EventTarget) {
        return;
    }
    if (EventType == SceneEventType::Movable) {
        // Movable events walk until the next placement hides them; without paths they stay put.
        if (!MovePaths.empty() && curPathIdx < static_cast<int>(MovePaths.size())) {
            if (startMove) {
                MoveOnPath(engine::Time::deltaTime());
            } else {
                MoveNextPath();
                startMove = true;
            }
        }
        return;
    }
    if (engine::Time::realtimeSinceStartup() - beginShowTime >= showTime) {
        Hide();
    }
}

void SceneEvent::MoveOnPath(float deltaTime) {
    if (!EventTarget) {
        return;
    }
    const float now = engine::Time::realtimeSinceStartup();
    if (pause) {
        if (now - beginPauseTime >= curMovePath.pauseTime) {
            MoveNextPath();
        }
        return;
    }
    const engine::Transform* goal = start2End ? curMovePath.endPoint.get() : curMovePath.startPoint.get();
    if (goal == nullptr) {
        return;
    }
    const engine::Vector3 to = goal->position();
    // At 2 units per second, a frame of 0.02 s moves the figure 0.04 units. MoveTowards stops at
    // the goal instead of passing it, which lets the arrival test below succeed.
    EventTarget->set_position(
        engine::Vector3::MoveTowards(EventTarget->position(), to, curMovePath.moveSpeed * deltaTime));
    if (MathUtil::FEqual(EventTarget->position(), to, 1e-5f)) {
        pause = true;
        beginPauseTime = now;
        PlayState(c_IdleState);
    }
}

void SceneEvent::MoveNextPath() {
    const int count = static_cast<int>(MovePaths.size());
    if (!EventTarget || count == 0) {
        return;
    }
    pause = false;
    curPathIdx = std::clamp(curPathIdx, 0, count - 1);
    // Copied because curPathIdx is advanced below and from then on names the path to walk next,
    // not the current one.
    curMovePath = MovePaths[static_cast<std::size_t>(curPathIdx)];
    const engine::Transform* first = curMovePath.startPoint.get();
    const engine::Transform* last = curMovePath.endPoint.get();
    if (reverse) {
        start2End = false;
        if (last != nullptr) {
            EventTarget->set_position(last->position());
        }
        if (--curPathIdx < 0) {
            curPathIdx = 0;
            reverse = false;
        }
        if (first != nullptr) {
            EventTarget->LookAt(first->position());
        }
    } else {
        if (first != nullptr) {
            EventTarget->set_position(first->position());
        }
        start2End = true;
        // With two paths, PingPong walks 0 and 1 forward, 1 and 0 backward, then 0 forward again;
        // Circle repeats 0, 1 and puts the figure back at the start of path 0 each round.
        if (++curPathIdx >= count) {
            if (MoveType == SceneMoveType::PingPong) {
                curPathIdx = count - 1;
                reverse = true;
            } else {
                curPathIdx = 0;
            }
        }
        if (last != nullptr) {
            EventTarget->LookAt(last->position());
        }
    }
    PlayState(c_RunState);
}

void SceneEvent::PlayState(const char* state) {
    if (engine::Animator* animator = targetAnimator.get(); animator != nullptr && animator->currentState() != state) {
        animator->Play(state);
    }
}

// --- SceneEventCfg ---

void SceneEventCfg::Start() {
    DisableAllEvents();
    SetSceneEvent();
}

// Stops the events' updates but leaves their targets active. SetSceneEvent hides them afterwards,
// unless it returns early for lack of events or points.
void SceneEventCfg::DisableAllEvents() {
    for (const auto& event : sceneEvents) {
        if (!event) {
            continue;
        }
        event->set_enabled(false);
        if (event->EventTarget) {
            event->EventTarget->gameObject()->SetActive(true);
        }
    }
}

void SceneEventCfg::SetSceneEvent() {
    if (sceneEvents.empty() || sceneEventPoints.empty()) {
        return;
    }
    ResetData();
    for (std::size_t j = 0; j < sceneEventPoints.size(); ++j) {
        const SceneEventPoint& point = sceneEventPoints[j];
        if (point.pointType != SceneEventPointType::Fixed) {
            continue;
        }
        SceneEvent* event = GetEvent(point.eventId);
        if (event == nullptr) {
            continue;
        }
        PlaceAt(*event, point);
        // The upper bound is exclusive, as the index draw below relies on, so r runs from 1 to 99:
        // a showRate of 100 always shows, 0 never does, and 50 shows for 1 to 49.
        const int r = engine::Random::Range(1, 100);
        if (r < point.showRate) {
            event->Show();
        } else {
            event->Hide();
        }
        // Set even when the roll hid the event, so it stays out of the random draw and its point
        // is not given to another.
        event->mEventPointPos = static_cast<int>(j);
        mArrangedPoints.insert(static_cast<int>(j));
    }
    randomEvents.clear();
    for (const auto& event : sceneEvents) {
        if (event && event->mEventPointPos < 0) {
            randomEvents.push_back(event);
        }
    }
    // ExistIdlePoint is checked before each draw so that GetRandleIdlePoint cannot return -1,
    // which would become a huge index. Free points count whatever their pointType, so a Fixed
    // point with no matching event can be used here.
    for (int placed = 0; placed < AvaliablePointNum && !randomEvents.empty() && ExistIdlePoint(); ++placed) {
        const int pick = engine::Random::Range(0, static_cast<int>(randomEvents.size()));
        const engine::Ref<SceneEvent> event = randomEvents[static_cast<std::size_t>(pick)];
        randomEvents.erase(randomEvents.begin() + pick);
        const int pointIndex = GetRandleIdlePoint(event->canUsePoints);
        PlaceAt(*event, sceneEventPoints[static_cast<std::size_t>(pointIndex)]);
        event->mEventPointPos = pointIndex;
        event->Show();
        mArrangedPoints.insert(pointIndex);
    }
}

void SceneEventCfg::ResetData() {
    mArrangedPoints.clear();
    for (const auto& event : sceneEvents) {
        if (event) {
            event->Hide();
            event->mEventPointPos = -1;
        }
    }
}

SceneEvent* SceneEventCfg::GetEvent(int eventId) const {
    for (const auto& event : sceneEvents) {
        if (event && event->EventId == eventId) {
            return event.get();
        }
    }
    return nullptr;
}

bool SceneEventCfg::ExistIdlePoint() const {
    return !sceneEventPoints.empty() && mArrangedPoints.size() < sceneEventPoints.size();
}

int SceneEventCfg::GetRandleIdlePoint(const std::vector<int>&) {
    temp.clear();
    for (int i = 0; i < static_cast<int>(sceneEventPoints.size()); ++i) {
        if (!mArrangedPoints.contains(i)) {
            temp.push_back(i);
        }
    }
    if (temp.empty()) {
        return -1;
    }
    return temp[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(temp.size())))];
}

// A point without a transform leaves the event where it was, though the callers still record the
// index as taken.
void SceneEventCfg::PlaceAt(SceneEvent& event, const SceneEventPoint& point) {
    if (!point.point) {
        return;
    }
    event.transform()->SetParent(point.point.get(), false);
    event.transform()->set_localPosition(engine::Vector3::zero());
}

} // namespace rpg
