/*
 * Makes a finite grid of scenery look endless by recycling it. Start clones the templates into
 * columns sorted by rising z, and Update takes the rearmost piece of a column and sets it down one
 * length beyond the foremost. Showing an alternative piece only switches the grid's objects off:
 * Update goes on moving them, so the road is still around this object when it is restored. Nothing
 * moves until Start has set bInited.
 */
#include "battle/MapUnLimited.h"

#include "presentation/BattleCamera.h"
#include "resources/PrefabLightmapData.h"
#include "resources/SceneEvent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"

namespace rpg {

namespace {

void SetUpLightmap(engine::Transform* piece) {
    if (auto* lightmap = piece->gameObject()->GetComponent<PrefabLightmapData>()) {
        lightmap->SetUpLightmap();
    }
}

void StartSceneEvents(engine::Transform* piece) {
    if (auto* events = piece->gameObject()->GetComponent<SceneEventCfg>()) {
        events->SetSceneEvent();
    }
}

} // namespace

void MapUnLimited::Start() {
    // A second run would clone both grids again and lose track of the first copies, which would
    // stay in the scene.
    if (bInited) {
        return;
    }
    if (runWayPrefab) {
        SetUpLightmap(runWayPrefab.get());
        runWayList = BuildGrid(runWayPrefab.get(), true);
    }
    if (groudPrefab) {
        groundList = BuildGrid(groudPrefab.get(), false);
    }
    bInited = true;
}

std::vector<MapUnLimited::Column> MapUnLimited::BuildGrid(engine::Transform* piece, bool sceneEvents) const {
    std::vector<Column> columns;
    const float height = piece->localPosition().y;
    // Rows -2 to 2 for five rows: whole-number division.
    const int firstRow = -(InitialRow / 2);
    for (int c = 0; c < InitialCol; ++c) {
        Column& column = columns.emplace_back();
        for (int r = 0; r < InitialRow; ++r) {
            // The copies stand in the world, not below this object, which moves with the team.
            engine::GameObject* copy = engine::Object::Instantiate(piece->gameObject());
            // A failed copy leaves its column one piece short, possibly empty, which Advance
            // allows for.
            if (copy == nullptr) {
                continue;
            }
            engine::Transform* placed = copy->transform();
            // With the defaults, column 1 stands at x = 148 with its rows at z = -296, -148, 0,
            // 148 and 296. Appending in rising z is what makes front() the rearmost piece, and
            // Advance relies on that order.
            placed->SetPositionAndRotation(engine::Vector3(runWayDistance * static_cast<float>(c), height,
                                                           runWayDistance * static_cast<float>(r + firstRow)),
                                           engine::Quaternion::identity());
            SetUpLightmap(placed);
            column.push_back(placed);
            if (sceneEvents) {
                StartSceneEvents(placed);
            }
        }
    }
    // The template is switched off only after the last copy has been made from it.
    piece->gameObject()->SetActive(false);
    return columns;
}

void MapUnLimited::Update() {
    if (!bInited) {
        return;
    }
    Advance(runWayList, true);
    Advance(groundList, false);
}

void MapUnLimited::Advance(std::vector<Column>& columns, bool sceneEvents) const {
    const float ownZ = transform()->position().z;
    for (Column& column : columns) {
        // Pieces destroyed with their scene leave the queue.
        std::erase_if(column, [](const engine::Ref<engine::Transform>& piece) { return !piece; });
        // front() and back() below need at least one piece.
        if (column.empty()) {
            continue;
        }
        // Half the column, rounded down, stays behind this object. With five pieces k is 2 and the
        // limit 296: a rearmost piece at z = -296 moves once this object reaches z = 0 and lands
        // at 444, and the next one, at -148, moves at 148. The size is taken anew on each call, so
        // a column that lost pieces gets a shorter limit.
        const std::size_t k = column.size() / 2;
        engine::Transform* rearmost = column.front().get();
        // One test per column and call: after a jump over several lengths the column catches up
        // over the following frames.
        if (ownZ - rearmost->position().z < runWayDistance * static_cast<float>(k)) {
            continue;
        }
        // Taken before the pop, because in a column of one piece the foremost piece is also the
        // one being moved.
        const engine::Vector3 front = column.back()->position();
        column.pop_front();
        rearmost->set_position(engine::Vector3(front.x, front.y, front.z + runWayDistance));
        column.emplace_back(rearmost);
        // A recycled piece stands for a new stretch of road, so its scene events are set again.
        if (sceneEvents) {
            StartSceneEvents(rearmost);
        }
    }
}

void MapUnLimited::SetPiecesActive(bool active) const {
    for (const std::vector<Column>* columns : {&runWayList, &groundList}) {
        for (const Column& column : *columns) {
            for (const engine::Ref<engine::Transform>& piece : column) {
                if (piece) {
                    piece->gameObject()->SetActive(active);
                }
            }
        }
    }
}

void MapUnLimited::OnShowSceneGo(std::string_view name) {
    engine::Transform* shown = nullptr;
    for (const engine::Ref<engine::Transform>& piece : extendPrefabs) {
        if (piece && piece->gameObject()->name() == name) {
            shown = piece.get();
            break;
        }
    }
    // An unknown name returns before anything is hidden, so the road stays as it was.
    if (shown == nullptr) {
        return;
    }
    mCurShowExtendPrefab = shown;
    const float ownZ = transform()->position().z;
    engine::Transform* under = nullptr;
    if (!runWayList.empty()) {
        // The first column is enough, since only z matters here and its pieces cover the length of
        // the road.
        for (const engine::Ref<engine::Transform>& piece : runWayList.front()) {
            if (!piece) {
                continue;
            }
            const float z = piece->position().z;
            // A piece reaches from its own z to one length further, both ends included. On a
            // border two pieces match and the later, foremost one wins: at z = 148 the piece at
            // 148 is taken, not the one at 0.
            if (ownZ >= z && ownZ <= z + runWayDistance) {
                under = piece.get();
            }
        }
    }
    SetPiecesActive(false);
    shown->gameObject()->SetActive(true);
    if (under != nullptr) {
        shown->set_position(under->position());
    }
    // This follows the move of the whole piece, which would otherwise carry the part away from the
    // camera again. The part keeps x and y and starts half its width behind the camera: width 100
    // and camera z 500 give 450. It is placed once per call, not each frame.
    if (auto* sync = shown->gameObject()->GetComponentInChildren<SyncPosWithCamPos>(true)) {
        engine::Transform* part = sync->transform();
        const engine::Vector3 at = part->position();
        const float cameraZ = BattleCamera::Instance().CamPosition().z;
        part->set_position(engine::Vector3(at.x, at.y, cameraZ - sync->width / 2.0f));
    }
}

void MapUnLimited::OnRestoreScene() {
    // The reference stays set after a restore, so a repeated call simply switches the same objects
    // again.
    if (!mCurShowExtendPrefab) {
        return;
    }
    SetPiecesActive(true);
    mCurShowExtendPrefab->gameObject()->SetActive(false);
}

} // namespace rpg
