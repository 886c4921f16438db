// Hits per second through a buff's attack (event 113, the records, a Hurt instant on the owner and
// a lasting function on each target, the rolls and the damage formula, the target's hit
// processing) on 1, 5 and 20 targets, against as many hit processings of a fixed damage in the
// same run.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Goes only into the baseline's hit records; the buff that PerformAttackInfo runs on has the id
// 3001.
constexpr int kBuffId = 900;

class HitArena {
public:
    // Set-up order matters: the tables are installed before ConfigMgr is first asked for, and the
    // battle is current before fighters join. The bare Instance() call keeps whatever the manager
    // does on first use out of the timed loops.
    explicit HitArena(int targetCount) {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        content.Install();
        content.Table("TestPlaceholderCfg", "test table\nid,v\n1,1\n");
        content.Xml("BattleFormulaParamCfg",
                    "<Params><P id=\"15\" value=\"0.3\"/><P id=\"16\" value=\"0.5\"/><P id=\"17\" value=\"100\"/>"
                    "<P id=\"18\" value=\"0.01\"/><P id=\"19\" value=\"850\"/><P id=\"20\" value=\"1\"/>"
                    "<P id=\"21\" value=\"850\"/><P id=\"22\" value=\"1\"/><P id=\"23\" value=\"1.5\"/>"
                    "<P id=\"37\" value=\"0.1\"/></Params>");
        (void)rpg::ConfigMgr::Instance();
        battle = rpgtest::FixtureBattle::Create();
        battle->Start(1234, std::nullopt);
        rpg::BattleMgr::Instance()->mBattle = battle;
        attacker = Add(1, 0);
        for (int i = 0; i < targetCount; ++i) {
            // Target ids start at 100, so even 20 of them (100 to 119) stay clear of the
            // attacker's id 1. They stand on side 1, the attacker on side 0.
            targets.push_back(Add(100 + i, 1));
        }
        data = std::make_shared<rpg::BuffData>(3001, 0, 0, 0, 0);
        data->damageType = 1;
        data->hitType = 11;
        data->mBuffFunList.push_back(
            Function(rpg::Buff_Function_Type::Phyx_Damage_Change_Percent, 100.0f, 0.0f, rpg::BattleBuffType::Hurt));
        // This is the lasting function, with a duration of 10 against 0 for the Hurt one. Neither
        // benchmark loop calls Update, so the loops themselves never advance time towards its end.
        data->mBuffFunList.push_back(
            Function(rpg::Buff_Function_Type::Crit_Change_Value, 5.0f, 10.0f, rpg::BattleBuffType::Enhance));
        buff = std::make_shared<rpg::BattleBuff>(data, *attacker, nullptr);
        for (const auto& target : targets) {
            // The targets are written straight into the buff's list, which leaves target selection
            // out of the measurement. The loop never refills the list, so the item count of
            // BM_PerformAttackInfo holds only while the call leaves these entries in place.
            buff->mTempHitFighters.push_back(target);
        }
        attack = std::make_shared<rpg::SkillActionAttackInfo>();
    }

    // Shutdown comes first, while every object is still held. The buff, which was built from the
    // attacker, goes before the attacker, and the configuration is destroyed only after the
    // fighters and the battle have been released here.
    ~HitArena() {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        buff.reset();
        targets.clear();
        attacker.reset();
        battle.reset();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        engine::Engine::Reset();
    }

    // The type, value, duration and buff type are written after construction, so these four do not
    // depend on what the constructor makes of the id 0.
    static std::shared_ptr<rpg::BuffFunctionData> Function(rpg::Buff_Function_Type type, float value, float duration,
                                                           rpg::BattleBuffType buffType) {
        auto function = std::make_shared<rpg::BuffFunctionData>(0, value, 0.0f, duration, 0.0f,
                                                                std::vector<std::int32_t>{}, 0.0f, std::string{});
        function->mVal = value;
        function->mDuration = duration;
        function->functionType = static_cast<int>(type);
        function->buffType = static_cast<int>(buffType);
        return function;
    }

    // Needs the battle to be set already. Attacker and targets get equal attributes, so no target
    // differs from another in the numbers that its hits are worked out from.
    std::shared_ptr<rpg::Fighter> Add(std::int64_t id, int side) {
        auto actor = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, id);
        const std::shared_ptr<rpg::Fighter> fighter = battle->AddFighter(actor, side);
        fighter->mActorBattleAttr.attack = 200.0f;
        fighter->mActorBattleAttr.defense = 50.0f;
        fighter->mActorBattleAttr.crit = 30.0f;
        fighter->mActorBattleAttr.hit = 90.0f;
        fighter->mActorBattleAttr.dodge = 20.0f;
        // The damage never ends a target: every hit takes the same road.
        fighter->bIgnoreLife = true;
        return fighter;
    }

    rpgtest::ConfigContent content;
    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<rpg::Fighter> attacker;
    std::vector<std::shared_ptr<rpg::Fighter>> targets;
    std::shared_ptr<rpg::BuffData> data;
    std::shared_ptr<rpg::BattleBuff> buff;
    std::shared_ptr<rpg::SkillActionAttackInfo> attack;
};

void BM_PerformAttackInfo(benchmark::State& state) {
    HitArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        arena.buff->PerformAttackInfo(arena.attack);
        // The damage records would grow without end over the run.
        arena.buff->mDamageList.clear();
    }
    // An item is one target hit, so 20 targets count 20 per call. Work done once per call is
    // spread over them, which is why the rate can change with the target count.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PerformAttackInfo)->Arg(1)->Arg(5)->Arg(20);

// The baseline: the target's hit processing of a record with a fixed damage.
void BM_ProcessBeHitFixedDamage(benchmark::State& state) {
    HitArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& target : arena.targets) {
            // A new record is allocated for each hit inside the timed loop, so the baseline's
            // figure includes that allocation as well as the processing.
            auto hit = std::make_shared<rpg::SkillHitFighterInfo>(arena.attacker, target, kBuffId, arena.attack);
            hit->Damage = 75.0f;
            target->ProcessBeHit(*hit, 1, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProcessBeHitFixedDamage)->Arg(1)->Arg(5)->Arg(20);

} // namespace
