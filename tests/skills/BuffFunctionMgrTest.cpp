// The buff function manager's tables and effects: the shared creator table, the function-point
// swaps, the battle-log lines and statistics of admissions, shields, cleansing, dispelling and
// breaks, the refresh and life of duration functions, and walks that survive their callbacks.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattlePrepareManager.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/FunctionCreatorTable.h"
#include "skills/FunctionPointEvents.h"
#include "skills/SkillData.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/EventRecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

constexpr int T(BFT type) {
    return static_cast<int>(type);
}

class BuffFunctionMgrTest : public rpgtest::BattleAttrTest {
protected:
    static constexpr int kPointBuff = 10001; // its cap is 20 points
    static constexpr int kCarryingBuff = 900;

    void SetUp() override {
        BattleAttrTest::SetUp();
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        content.Xml("BattleFormulaParamCfg", "<Params><P id=\"26\" value=\"100\"/><P id=\"27\" value=\"0.01\"/>"
                                             "<P id=\"10001\" value=\"20\"/></Params>");
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
        NewBattle(1234);
        bearer = Sync(Actor(Kind::Hero, 1), 0);
        caster = Sync(Actor(Kind::Npc, 2), 1);
        hit = std::make_shared<SkillHitFighterInfo>(caster, bearer, kCarryingBuff, nullptr);
    }

    // A buff of the preparation pools with that id, a length of 300 frames and the extend list.
    static std::shared_ptr<BuffData> PoolBuff(int id, std::vector<ValType> extend = {}) {
        const auto data = BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
        data->buffID = id;
        data->totalFrame = 300;
        data->extendBuffs = std::move(extend);
        return data;
    }

    std::shared_ptr<FunctionEvent> Add(Fighter& on, const std::shared_ptr<BuffFunctionData>& data,
                                       const std::shared_ptr<Fighter>& from, int buffId = kCarryingBuff) {
        return on.FuncMgr()->AddFunctionEvent(buffId, data, from, hit);
    }

    std::shared_ptr<Fighter> bearer;
    std::shared_ptr<Fighter> caster;
    std::shared_ptr<SkillHitFighterInfo> hit;
};

// Every manager reads one table: 129 duration types, 9 instant ones (18 and 19 in both), and
// the 18 types that no class serves.
TEST_F(BuffFunctionMgrTest, OneSharedTableServesEveryManager) {
    const auto& shared = FunctionCreatorTable::Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(bearer->FuncMgr()->creators, shared);
    EXPECT_EQ(caster->FuncMgr()->creators, shared);
    EXPECT_EQ(shared->DurationCount(), 129u);
    EXPECT_EQ(shared->TickCount(), 9u);
    for (const int type : {2, 3, 4, 39, 40, 42, 44, 45, 64, 65, 74, 75, 105, 147, 148, 149, 1000, 10001}) {
        EXPECT_EQ(shared->FindDuration(type), nullptr) << type;
        EXPECT_EQ(shared->FindTick(type), nullptr) << type;
    }
    for (const int type : {18, 19}) {
        EXPECT_NE(shared->FindDuration(type), nullptr) << type;
        EXPECT_NE(shared->FindTick(type), nullptr) << type;
    }
    EXPECT_NE(shared->FindDuration(T(BFT::Shield_AbsortAttack_Fixed_Change_Value)), nullptr)
        << "listed, though shields never reach the table";
    const auto points = Function(T(BFT::Add_Function_Point_Value), 1.0f, 0.0f);
    EXPECT_NE(std::dynamic_pointer_cast<AddFunctionPoint>((*shared->FindTick(67))(points)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DetectFunctionPoint>((*shared->FindTick(68))(points)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TriggerBuffUsingFunctionPoint>((*shared->FindTick(69))(points)), nullptr);

    // A copy changes alone, beyond the directly indexed types too; an empty creator removes.
    FunctionCreatorTable copy(*shared);
    copy.SetDuration(10001, [](const std::shared_ptr<BuffFunctionData>& data) {
        return std::make_shared<DurationFunctionEvent>(data);
    });
    copy.SetDuration(1, {});
    EXPECT_NE(copy.FindDuration(10001), nullptr);
    EXPECT_EQ(copy.FindDuration(1), nullptr);
    EXPECT_EQ(copy.DurationCount(), 129u);
    EXPECT_EQ(shared->FindDuration(10001), nullptr);
    copy.SetDuration(10001, {});
    EXPECT_EQ(copy.FindDuration(10001), nullptr);
}

// Points 7 on the point buff against the carrying buff's list (501 at 3, 502 at 6, 503 at 9).
TEST_F(BuffFunctionMgrTest, FunctionPointsSwapTheCarryingBuff) {
    PoolBuff(501);
    PoolBuff(502);
    PoolBuff(503);
    struct Case {
        const char* name;
        int type;       // 68 spends the points, 69 does not
        int targetType; // whose points: 2 the bearer, 1 the caster
        int points;
        bool withCaster;
        int cast;       // the buff cast on the caster, 0 for none
        int pointsLeft; // on the holder
    };
    const Case cases[] = {
        {"69, the bearer's 7", 69, 2, 7, true, 502, 7}, {"69, the caster's 7", 69, 1, 7, true, 502, 7},
        {"68, the bearer's 7", 68, 2, 7, true, 502, 1}, {"68, the caster's 9", 68, 1, 9, true, 503, 0},
        {"69, 2 points", 69, 2, 2, true, 0, 2},         {"68, 2 points", 68, 2, 2, true, 0, 2},
        {"69 without a caster", 69, 2, 7, false, 0, 7}, {"69, another target type", 69, 3, 7, true, 0, 7},
    };
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1); // one deduction per engine frame
        auto to = Sync(Actor(Kind::Hero, ++id), 0);
        auto from = Sync(Actor(Kind::Hero, ++id), 0);
        PoolBuff(kCarryingBuff, {{501, 3}, {502, 6}, {503, 9}});
        const std::shared_ptr<BattleBuff> carrying = from->CastBuff(nullptr, kCarryingBuff, 4);
        ASSERT_NE(carrying, nullptr);
        Fighter& holder = c.targetType == 1 ? *from : *to;
        holder.mFunPointBuffs[kPointBuff] = c.points;
        auto data = Function(c.type, static_cast<float>(kPointBuff), 0.0f);
        data->mTargetType = c.targetType;
        EXPECT_NE(Add(*to, data, c.withCaster ? from : nullptr), nullptr);
        EXPECT_EQ(carrying->HasBeenStop(), c.cast != 0);
        for (const int other : {501, 502, 503}) {
            const auto buff = from->BuffMgr()->GetBuff(other);
            EXPECT_EQ(buff != nullptr, other == c.cast) << other;
            if (buff != nullptr) {
                EXPECT_TRUE(buff->mIsEnhance);
                EXPECT_EQ(buff->skillLv, 4) << "the stopped buff's level";
            }
        }
        EXPECT_EQ(holder.GetFunctionPoint(kPointBuff), c.pointsLeft);
        EXPECT_TRUE(to->FuncMgr()->TickEventList().empty()) << "an effect class runs at once";
    }
}

TEST_F(BuffFunctionMgrTest, FunctionPointsGather) {
    PoolBuff(kPointBuff);
    struct Case {
        const char* name;
        int targetType;
        bool withCaster;
        int bearerPoints, casterPoints;
    };
    const Case cases[] = {{"the bearer", 2, true, 3, 0},
                          {"the caster", 1, true, 0, 3},
                          {"the caster, none", 1, false, 0, 0},
                          {"another target type", 0, true, 0, 0}};
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1); // one addition per engine frame
        auto to = Sync(Actor(Kind::Hero, ++id), 0);
        auto from = Sync(Actor(Kind::Hero, ++id), 0);
        auto data = Function(T(BFT::Add_Function_Point_Value), static_cast<float>(kPointBuff), 0.0f);
        data->mIncVal = 3.9f;
        data->mTargetType = c.targetType;
        Add(*to, data, c.withCaster ? from : nullptr);
        EXPECT_EQ(to->GetFunctionPoint(kPointBuff), c.bearerPoints);
        EXPECT_EQ(from->GetFunctionPoint(kPointBuff), c.casterPoints);
        EXPECT_EQ(to->BuffMgr()->GetBuff(kPointBuff) != nullptr, c.bearerPoints > 0) << "the point buff is cast";
    }
}

} // namespace
} // namespace rpg
