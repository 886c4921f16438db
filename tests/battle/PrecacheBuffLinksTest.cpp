// The buffs a precached buff leads to: those its timeline casts, its extend buffs and its mark
// extend buffs, each precached in turn with the male timeline whatever the first caller asked,
// and a clone event's NPC noted on the row; cycles end at the cache.
#include "battle/BattlePrepareManager.h"
#include "skills/BuffData.h"
#include "tests/fighter/BattleAttrTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpg {
namespace {

std::string Timeline(int id, int endFrame, const char* gender, const std::string& events = {}) {
    return R"(<timeline id=")" + std::to_string(id) + R"(" endFrame=")" + std::to_string(endFrame) + R"(")" +
           (gender != nullptr ? std::string(R"( gender=")") + gender + R"(")" : std::string()) + ">" + events +
           "</timeline>";
}

// A timeline needs an event to count.
constexpr const char* kSound =
    R"(<event startFrame="0" type="2"><param name="sound" value="hit" valueType=""/></event>)";

std::string CastEvent(int buffId) {
    return R"(<event startFrame="1" type="7"><param name="buffid" value=")" + std::to_string(buffId) +
           R"(" valueType="int"/></event>)";
}

class PrecacheBuffLinksTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        BattlePrepareManager::Instance().Clear();
        // 4301 extends to 4302 (threshold 5) and, at three layers of its mark, to 4303; 4303
        // casts 4304, which casts 4301 again; 4305 clones NPC 9003.
        Table("BuffCfg", "id,Function,ExtendFunction,Mark,MarkExtend\n"
                         "4301,,5:4302,7:1:2,3:4303\n"
                         "4302,,,,\n4303,,,,\n4304,,,,\n4305,,,,\n");
        Table("MarkCfg", "id,Icon,MaxLayer,EffectId\n7,,5,0\n");
        std::string timelines = "<FrameEvent>";
        for (const int id : {4302, 4303, 4304}) {
            const std::string events = id == 4303 ? CastEvent(4304) : (id == 4304 ? CastEvent(4301) : kSound);
            timelines += Timeline(id, 10, "1", events) + Timeline(id, 20, "2", events);
        }
        timelines += Timeline(4301, 30, nullptr, kSound);
        timelines += Timeline(4305, 5, nullptr,
                              R"(<event startFrame="0" type="51"><param name="npcId" value="9003" valueType="int"/>)"
                              R"(<param name="effect" value="3004" valueType="int"/></event>)");
        content.Xml("buff_links", timelines + "</FrameEvent>");
        Load();
    }

    void TearDown() override {
        BattlePrepareManager::Instance().Clear();
        BattleAttrTest::TearDown();
    }
};

TEST_F(PrecacheBuffLinksTest, ExtendAndMarkExtendBuffsArePrecachedWithTheMaleTimeline) {
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    const std::shared_ptr<BuffData> root = prepare.PrecacheBuff(4301, 1, 0, 0, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->totalFrame, 30);
    for (const int id : {4302, 4303, 4304}) {
        SCOPED_TRACE(id);
        const std::shared_ptr<BuffData> linked = prepare.PopBuffData(id);
        ASSERT_NE(linked, nullptr);
        EXPECT_EQ(linked->totalFrame, 20) << "gender 2, not the caller's 1";
    }
    EXPECT_EQ(prepare.PopBuffData(4301), root) << "the cycle back to the first ends at the cache";
    EXPECT_EQ(prepare.CacheBuffCnt(), 4u);
    EXPECT_EQ(prepare.PopBuffData(4305), nullptr);

    const std::shared_ptr<BuffData> clone = prepare.PrecacheBuff(4305, 2, 0, 0, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->cloneBossId, 9003);
    EXPECT_EQ(prepare.PrecacheBuff(4305, 1, 0, 0, 0), clone);
}

} // namespace
} // namespace rpg
