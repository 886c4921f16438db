// The endless road: the grids of copies, the rearmost piece moving to the front as the object
// goes past it (one piece per column and frame), and an alternative piece shown in its place.
#include "battle/MapUnLimited.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace rpg {
namespace {

// Runs a MapUnLimited component frame by frame and checks where its road and ground copies stand.
// MakeRoad builds the owner and its templates, fills in the component's fields and runs the frame
// that lays out the grids; a test then shifts the object with MoveTo. Pieces move forward only
// when a further frame is run, while OnShowSceneGo and OnRestoreScene act at once on the grids as
// they stand. The start z therefore matters: an object far behind the grid leaves the first layout
// untouched.
class MapUnLimitedTest : public rpgtest::FoundationTest {
protected:
    // A road object at z with a road piece (and a ground piece) below it, started by one frame.
    MapUnLimited* MakeRoad(float z, bool ground = false, int rows = 5) {
        engine::GameObject* owner = engine::GameObject::Create("MapUnLimited");
        owner->transform()->set_position(engine::Vector3(0.0f, 0.0f, z));
        engine::GameObject* road = rpgtest::CreateChild(owner, "Road");
        road->transform()->set_localPosition(engine::Vector3(3.0f, 0.5f, 7.0f));
        auto* map = owner->AddComponent<MapUnLimited>();
        map->runWayPrefab = road->transform();
        map->InitialRow = rows;
        if (ground) {
            engine::GameObject* floor = rpgtest::CreateChild(owner, "Ground");
            floor->transform()->set_localPosition(engine::Vector3(0.0f, -1.0f, 0.0f));
            map->groudPrefab = floor->transform();
        }
        // The template references and InitialRow have to be set before this frame, because it
        // builds the copies from them.
        RunFrames(1);
        return map;
    }

    // The z values come in list order, so comparing them also checks that a column runs from its
    // rearmost piece at the front to its foremost at the back.
    static std::vector<float> Zs(const MapUnLimited::Column& column) {
        std::vector<float> zs;
        for (const auto& piece : column) zs.push_back(piece->position().z);
        return zs;
    }

    static void MoveTo(MapUnLimited* map, float z) { map->transform()->set_position(engine::Vector3(0, 0, z)); }
};

TEST_F(MapUnLimitedTest, PiecesAreLaidOutInColumnsAroundTheOrigin) {
    struct Case {
        int rows;
        std::vector<float> zs;
    };
    // The positions fit (i - rows / 2) * 148 with integer division: five rows start at -2 * 148 =
    // -296, four rows start there too and so lack 296, and a single row stands at 0.
    const Case cases[] = {{5, {-296, -148, 0, 148, 296}}, {4, {-296, -148, 0, 148}}, {1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // At -500 the object is behind the whole grid, so the starting frame moves no piece. It
        // also shows that the grid is centred on the world origin and not on the object.
        MapUnLimited* map = MakeRoad(-500.0f, true, c.rows);
        ASSERT_TRUE(map->bInited);
        ASSERT_EQ(map->runWayList.size(), 2u);
        for (std::size_t column = 0; column < 2; ++column) {
            EXPECT_EQ(Zs(map->runWayList[column]), c.zs);
            for (const auto& piece : map->runWayList[column]) {
                // Columns stand at x 0 and 148. The road template's local x of 3 and z of 7 leave
                // no trace in the copies; only its height does.
                EXPECT_EQ(piece->position().x, 148.0f * static_cast<float>(column));
                EXPECT_EQ(piece->position().y, 0.5f) << "the template's own local height";
                EXPECT_EQ(piece->parent(), nullptr) << "the copies stay where they are when the object moves";
                EXPECT_TRUE(piece->gameObject()->activeInHierarchy());
            }
            EXPECT_EQ(Zs(map->groundList[column]), c.zs);
            EXPECT_EQ(map->groundList[column].front()->position().y, -1.0f);
        }
        EXPECT_FALSE(map->runWayPrefab->gameObject()->activeSelf()) << "the templates are hidden";
        EXPECT_FALSE(map->groudPrefab->gameObject()->activeSelf());
        // The object goes at once, so the frame run for the next case no longer updates this
        // component.
        engine::Object::DestroyImmediate(map->gameObject());
    }
}

TEST_F(MapUnLimitedTest, TheRearmostPieceMovesOncePerColumnAndFrame) {
    MapUnLimited* map = MakeRoad(-1.0f, true);
    EXPECT_EQ(Zs(map->runWayList[0]), (std::vector<float>{-296, -148, 0, 148, 296})) << "295 ahead: no move";

    MoveTo(map, 0.0f);
    RunFrames(1);
    // The piece from -296 lands one spacing beyond the former foremost one, 296 + 148 = 444, and
    // becomes the last in its list.
    for (const auto* columns : {&map->runWayList, &map->groundList}) {
        for (const auto& column : *columns) {
            EXPECT_EQ(Zs(column), (std::vector<float>{-148, 0, 148, 296, 444})) << "296 ahead: the rearmost moves";
        }
    }
    EXPECT_EQ(map->runWayList[1].back()->position().x, 148.0f);
    // The object is still at 0 and the rearmost piece is now at -148, only 148 behind, so another
    // frame changes nothing.
    RunFrames(1);
    EXPECT_EQ(Zs(map->runWayList[0]).front(), -148.0f);

    MoveTo(map, 1000.0f);
    RunFrames(1);
    EXPECT_EQ(Zs(map->runWayList[0]), (std::vector<float>{0, 148, 296, 444, 592})) << "one piece per frame";
    EXPECT_EQ(Zs(map->groundList[1]), (std::vector<float>{0, 148, 296, 444, 592}));
    // Three more frames carry the pieces at 0, 148 and 296 to 740, 888 and 1036. The rearmost, at
    // 444, is still 556 behind the object, so the column has not caught up yet.
    RunFrames(3);
    EXPECT_EQ(Zs(map->runWayList[0]), (std::vector<float>{444, 592, 740, 888, 1036}));
}

TEST_F(MapUnLimitedTest, AnAlternativeIsShownWhereTheRoadIsUnderTheObject) {
    MapUnLimited* map = MakeRoad(-1000.0f, true);
    engine::GameObject* cave = engine::GameObject::Create("Cave");
    cave->transform()->set_position(engine::Vector3(50.0f, 0.0f, 50.0f));
    engine::GameObject* sky = rpgtest::CreateChild(cave, "Sky");
    sky->transform()->set_localPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
    sky->AddComponent<SyncPosWithCamPos>()->width = 10.0f;
    // The child is inactive and no frame runs in the loop below, so the position checked there
    // must be set by OnShowSceneGo itself.
    sky->SetActive(false);
    cave->SetActive(false);
    engine::GameObject* other = engine::GameObject::Create("Other");
    // The wanted name is neither first nor unique in the list, so the search has to pass over
    // another entry and cope with a duplicate.
    map->extendPrefabs = {other->transform(), cave->transform(), cave->transform()};

    struct Case {
        float ownZ;
        float caveZ; // where the alternative ends up
    };
    // A piece at z covers z to z + 148, both ends included, so 444 still belongs to the piece at
    // 296. At 148 the pieces at 0 and 148 both match and the later wins. The last case relies on
    // the one before it, which left the alternative at 148.
    const Case cases[] = {
        {-296.0f, -296.0f}, // the start of the first piece's span
        {444.0f, 296.0f},   // the end of the last piece's span
        {148.0f, 148.0f},   // on the border of two pieces: the later one
        {1000.0f, 148.0f},  // under no piece: the alternative stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownZ);
        MoveTo(map, c.ownZ);
        map->OnShowSceneGo("Cave");
        EXPECT_EQ(map->mCurShowExtendPrefab.get(), cave->transform());
        EXPECT_TRUE(cave->activeSelf());
        EXPECT_EQ(cave->transform()->position().z, c.caveZ);
        for (const auto* columns : {&map->runWayList, &map->groundList}) {
            for (const auto& column : *columns) {
                // Both grids are hidden as a whole, not just the piece under the object.
                for (const auto& piece : column) EXPECT_FALSE(piece->gameObject()->activeSelf());
            }
        }
        // No camera rig is bound: the camera stands at the origin.
        EXPECT_EQ(sky->transform()->position().z, -5.0f);
        EXPECT_EQ(sky->transform()->position().y, 2.5f) << "it keeps its height above the road piece";

        // Restoring also resets the scene for the next case, which again expects the alternative
        // to go from hidden to shown.
        map->OnRestoreScene();
        EXPECT_FALSE(cave->activeSelf());
        EXPECT_TRUE(map->runWayList[1].back()->gameObject()->activeSelf());
        EXPECT_TRUE(map->groundList[0].front()->gameObject()->activeSelf());
        EXPECT_EQ(map->mCurShowExtendPrefab.get(), cave->transform()) << "the alternative stays remembered";
    }

    // The alternative is still remembered here, yet an unknown name must neither show it again nor
    // hide the road.
    map->OnShowSceneGo("Nowhere");
    EXPECT_TRUE(map->runWayList[0].front()->gameObject()->activeSelf()) << "an unknown name changes nothing";
    EXPECT_FALSE(cave->activeSelf());
}

TEST_F(MapUnLimitedTest, RestoringBeforeAnythingWasShownChangesNothing) {
    // No ground template is set here, which is why the ground list is expected to stay empty.
    MapUnLimited* map = MakeRoad(-1000.0f);
    map->OnRestoreScene();
    EXPECT_TRUE(map->runWayList[0].front()->gameObject()->activeSelf());
    EXPECT_TRUE(map->groundList.empty());
}

} // namespace
} // namespace rpg
