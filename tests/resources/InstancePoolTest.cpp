/*
 * Checks a pool that takes objects back through Recycle and hands them out again through Spawn,
 * the latest first. A limit of n leaves room for n + 1 live objects, and what does not fit is
 * destroyed. The tests hold each object through a Ref, which compares equal to null once the
 * object is destroyed, so they can tell kept objects from dropped ones.
 */
#include "resources/InstancePool.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using Pool = rpg::InstancePool<GameObject>;

class InstancePoolTest : public rpgtest::EngineTest {
protected:
    // The returned Refs let a test watch each object after the pool has taken it; the pool itself
    // is given the plain pointer.
    static std::vector<Ref<GameObject>> Objects(int count) {
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < count; ++i) {
            made.emplace_back(GameObject::Create("obj" + std::to_string(i)));
        }
        return made;
    }
};

TEST_F(InstancePoolTest, KeepsLimitPlusOneAndHandsThemOutLastInFirstOut) {
    struct Case {
        std::optional<int> limit;
        int recycled;
        int kept;
    };
    // Kept is the smaller of the recycled count and limit + 1. Without a set limit, 6 of 7 stay,
    // which fits a default of 5; a limit of -1 leaves no room at all.
    const Case cases[] = {{std::nullopt, 7, 6}, {0, 3, 1}, {2, 2, 2}, {-1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit.value_or(Pool::kDefaultMaxRecycledItem) << ", "
                                        << c.recycled << " recycled");
        Pool pool;
        if (c.limit) {
            pool.SetMaxCacheNum(*c.limit);
        }
        const std::vector<Ref<GameObject>> objs = Objects(c.recycled);
        for (const Ref<GameObject>& obj : objs) {
            pool.Recycle(obj.get());
        }
        EXPECT_EQ(pool.Count(), c.kept);
        // Gives a destruction that is put off to the end of the frame time to take effect before
        // the objects are checked.
        RunFrames(1);
        for (int i = 0; i < c.recycled; ++i) {
            EXPECT_EQ(objs[i] != nullptr, i < c.kept) << "object " << i << " alive only when kept";
        }
        // The first objects recycled are the ones kept, so the surplus is at the end of the list
        // and taking out starts at index kept - 1.
        for (int i = c.kept - 1; i >= 0; --i) {
            EXPECT_EQ(pool.Spawn(), objs[i]);
        }
        EXPECT_EQ(pool.Spawn(), nullptr);
        EXPECT_EQ(pool.Count(), 0);
    }
}

TEST_F(InstancePoolTest, AnObjectAlreadyPooledIsNotPushedAgainNorDestroyed) {
    Pool pool;
    // A limit of 1 makes room for two, so both objects fit and the pool is exactly full.
    pool.SetMaxCacheNum(1);
    const std::vector<Ref<GameObject>> objs = Objects(2);
    pool.Recycle(objs[0].get());
    pool.Recycle(objs[1].get());
    // The pool is full now; handing back what it holds must neither destroy nor repeat it.
    pool.Recycle(objs[0].get());
    pool.Recycle(objs[1].get());
    pool.Recycle(nullptr);
    RunFrames(1);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Spawn(), objs[1]);
    EXPECT_EQ(pool.Spawn(), objs[0]);
    EXPECT_EQ(pool.Spawn(), nullptr) << "two takes never hand out the same object";
}

TEST_F(InstancePoolTest, ObjectsDestroyedWhilePooledTakeNoPlace) {
    Pool pool;
    pool.SetMaxCacheNum(1);
    const std::vector<Ref<GameObject>> objs = Objects(4);
    pool.Recycle(objs[0].get());
    pool.Recycle(objs[1].get());
    // Destroyed from outside while it lies on top of the pool. Count must leave it out, and Spawn
    // must go past it to the live object below.
    engine::Object::DestroyImmediate(objs[1].get());
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Spawn(), objs[0]) << "the dead top is passed over";
    pool.Recycle(objs[0].get());

    // The dead object left a place: two more fit beside the live one only once it is gone.
    engine::Object::DestroyImmediate(objs[0].get());
    // If the dead object still took one of the two places, the second of these would not fit and
    // would be destroyed.
    pool.Recycle(objs[2].get());
    pool.Recycle(objs[3].get());
    RunFrames(1);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Spawn(), objs[3]);
    EXPECT_EQ(pool.Spawn(), objs[2]);
    EXPECT_EQ(pool.Spawn(), nullptr);

    pool.Recycle(objs[2].get());
    pool.Recycle(objs[3].get());
    // Disposing empties the pool and also destroys the objects still in it, so both Refs are null
    // after the next frame.
    pool.Dispose();
    EXPECT_EQ(pool.Count(), 0);
    RunFrames(1);
    EXPECT_EQ(objs[2], nullptr);
    EXPECT_EQ(objs[3], nullptr);
}

} // namespace
