// Small ambient scenes placed at event points of a scene or runway tile: an object shown for a
// while (unmovable) or a figure walking its paths (movable), each shown by chance.
#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <set>
#include <vector>

namespace rpg {

enum class SceneEventType { Unmovable = 1, Movable = 2 };
enum class SceneMoveType { PingPong = 1, Circle = 2 };
enum class SceneEventPointType { Fixed = 1, Random = 2 };

struct SceneEventMovePath {
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    float moveSpeed = 0.0f; // units per second
    float pauseTime = 0.0f; // seconds of rest at the end
};

class SceneEvent : public engine::Component {
public:
    static constexpr const char* c_IdleState = "f_idle";
    static constexpr const char* c_RunState = "f_run";

    int EventId = 0;
    SceneEventType EventType = SceneEventType::Unmovable;
    SceneMoveType MoveType = SceneMoveType::PingPong;
    engine::Ref<engine::Transform> EventTarget;
    std::vector<SceneEventMovePath> MovePaths;
    float showTime = 10.0f;
    std::vector<int> canUsePoints;
    float beginShowTime = 0.0f;
    int curPathIdx = 0;
    SceneEventMovePath curMovePath;
    bool startMove = false;
    bool reverse = false;
    bool pause = false;
    float beginPauseTime = 0.0f;
    bool start2End = true;
    engine::Ref<engine::Animator> targetAnimator;
    int mEventPointPos = -1;

    [[nodiscard]] int EventPointPos() const noexcept { return mEventPointPos; }
    void set_EventPointPos(int value) noexcept { mEventPointPos = value; }
    [[nodiscard]] bool IsArrange() const noexcept { return mEventPointPos >= 0; }

    void Show();
    void Hide();
    void MoveOnPath(float deltaTime);
    void MoveNextPath();

    void Start() override;
    void Update() override;

private:
    // Plays the state unless the animator already shows it.
    void PlayState(const char* state);
};

struct SceneEventPoint {
    engine::Ref<engine::Transform> point;
    SceneEventPointType pointType = SceneEventPointType::Fixed;
    int eventId = 0;
    int showRate = 0; // percent
};

class SceneEventCfg : public engine::Component {
public:
    std::vector<SceneEventPoint> sceneEventPoints;
    std::vector<engine::Ref<SceneEvent>> sceneEvents;
    int AvaliablePointNum = 1; // how many random events may be placed
    std::set<int> mArrangedPoints;
    std::vector<engine::Ref<SceneEvent>> randomEvents;
    std::vector<int> temp;

    // Hides every event, places the fixed ones at their points (each shown by its point's
    // chance), then places up to AvaliablePointNum of the others at free points, shown.
    void SetSceneEvent();
    void ResetData();
    // The first event with that id, or null.
    [[nodiscard]] SceneEvent* GetEvent(int eventId) const;
    void DisableAllEvents();
    [[nodiscard]] bool ExistIdlePoint() const;
    // A free point chosen at random; -1 when none is free. The argument is not used.
    int GetRandleIdlePoint(const std::vector<int>& canUsePoints);

    void Start() override;

private:
    static void PlaceAt(SceneEvent& event, const SceneEventPoint& point);
};

} // namespace rpg
