// An endless road under the marching team: copies of a road piece (and of a ground piece) in
// columns along z; each frame the rearmost piece of a column moves to its front once this
// component's object has gone far enough past it. An alternative piece can be shown in place of
// the road and taken away again.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <deque>
#include <string_view>
#include <vector>

namespace rpg {

// Marks the part of a scenery piece that follows the battle camera in z; does nothing itself.
class SyncPosWithCamPos : public engine::Component {
public:
    float width = 0.0f;
};

class MapUnLimited : public engine::Component {
public:
    using Column = std::deque<engine::Ref<engine::Transform>>; // rearmost piece first

    // Lays the grids out, once.
    void Start() override;
    // Moves at most one piece per column.
    void Update() override;

    // Shows the first alternative piece of that name where the road is under this object, and
    // hides the road and ground; nothing for a name no alternative has.
    void OnShowSceneGo(std::string_view name);
    // Shows the road and ground again and hides the alternative.
    void OnRestoreScene();

    engine::Ref<engine::Transform> runWayPrefab;
    engine::Ref<engine::Transform> groudPrefab;
    std::vector<engine::Ref<engine::Transform>> extendPrefabs;
    float runWayDistance = 148.0f; // a piece's length, and the spacing of columns and rows
    float groundDistance = 150.0f;
    std::vector<Column> runWayList;
    std::vector<Column> groundList;
    bool bInited = false;
    int InitialCol = 2;
    int InitialRow = 5;
    engine::Ref<engine::Transform> mCurShowExtendPrefab;

private:
    // Copies of the template in a grid; the template is hidden afterwards.
    [[nodiscard]] std::vector<Column> BuildGrid(engine::Transform* piece, bool sceneEvents) const;
    void Advance(std::vector<Column>& columns, bool sceneEvents) const;
    void SetPiecesActive(bool active) const;
};

} // namespace rpg
