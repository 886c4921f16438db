// Test base for the fighters' battle attributes, functions and marks: tables and the formula
// parameters served from memory, a fixture battle held by the battle manager, and records whose
// attributes a test sets.
#pragma once

#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateData.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/ConfigMgr.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "skills/MarkMgr.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rpgtest {

// A record whose battle values the test writes.
class AttrActor : public FixtureActor {
public:
    using FixtureActor::FixtureActor;

    [[nodiscard]] std::int32_t STR() const override { return str; }
    [[nodiscard]] std::int32_t AGI() const override { return agi; }
    [[nodiscard]] std::int32_t DEX() const override { return dex; }
    [[nodiscard]] std::int32_t LUK() const override { return luk; }
    [[nodiscard]] double Life() const override { return life; }
    [[nodiscard]] float Sp() const override { return sp; }
    [[nodiscard]] float MinAttack() const override { return minAttack; }
    [[nodiscard]] float Attack() const override { return attack; }
    [[nodiscard]] float MinMagicAttack() const override { return minMagicAttack; }
    [[nodiscard]] float MagicAttack() const override { return magicAttack; }
    [[nodiscard]] float Defense() const override { return defense; }
    [[nodiscard]] float MagicDefense() const override { return magicDefense; }
    [[nodiscard]] float Crit() const override { return crit; }
    [[nodiscard]] float Hit() const override { return hit; }
    [[nodiscard]] float Dodge() const override { return dodge; }
    [[nodiscard]] float Ten() const override { return ten; }
    [[nodiscard]] float AttackSpeed() const override { return attackSpeed; }
    [[nodiscard]] float GodPower() const override { return godPower; }
    [[nodiscard]] bool IgnoreLife() const override { return ignoreLife; }
    [[nodiscard]] std::int32_t NatureId() const override { return natureId; }

    std::int32_t str = 1, agi = 2, dex = 3, luk = 4;
    double life = 1000.0;
    float sp = 100.0f;
    float minAttack = 200.0f, attack = 200.0f, minMagicAttack = 150.0f, magicAttack = 150.0f;
    float defense = 50.0f, magicDefense = 40.0f, crit = 10.0f, hit = 90.0f, dodge = 5.0f, ten = 3.0f;
    float attackSpeed = 20.0f, godPower = 7.0f;
    bool ignoreLife = false;
    std::int32_t natureId = 0;
};

class BattleAttrTest : public BattleTest {
protected:
    using Kind = FixtureActor::Kind;

    void SetUp() override {
        BattleTest::SetUp();
        content.Install();
        log.Silence();
        rpg::Fighter::ResetInstanceID();
    }

    void TearDown() override {
        battle.reset();
        BattleTest::TearDown();
    }

    void Table(const std::string& name, const std::string& keysAndRows) {
        content.Table(name, "test table\n" + keysAndRows);
    }

    // The tables given, the formula parameters (26: 100, 27: 0.01, 15: 0.3, 29: 0.5, 30: 0.25)
    // and a started battle with the seed.
    void Load(int seed = 1234) {
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        content.Xml("BattleFormulaParamCfg", "<Params><P id=\"26\" value=\"100\"/><P id=\"27\" value=\"0.01\"/>"
                                             "<P id=\"15\" value=\"0.3\"/><P id=\"29\" value=\"0.5\"/>"
                                             "<P id=\"30\" value=\"0.25\"/></Params>");
        (void)rpg::ConfigMgr::Instance();
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
        NewBattle(seed);
    }

    void NewBattle(int seed, rpg::BaseBattle::FactorList factors = std::nullopt) {
        battle = FixtureBattle::Create();
        battle->Start(seed, std::move(factors));
        rpg::BattleMgr::Instance()->mBattle = battle;
    }

    static std::shared_ptr<AttrActor> Actor(Kind kind, std::int64_t id = 1) {
        return std::make_shared<AttrActor>(kind, id, 0, "actor" + std::to_string(id));
    }

    // A spawned fighter of the record on the side, synchronised.
    std::shared_ptr<rpg::Fighter> Sync(const std::shared_ptr<rpg::ActorData>& actor, int side) {
        auto fighter = battle->AddFighter(actor, side);
        fighter->SyncActorData();
        return fighter;
    }

    // A function record of the type with that value and duration (seconds; 0 or less: instant).
    static std::shared_ptr<rpg::BuffFunctionData>
    Function(int type, float value, float duration = 10.0f,
             rpg::BattleBuffType buffType = rpg::BattleBuffType::Enhance) {
        auto data = std::make_shared<rpg::BuffFunctionData>(0, value, 0.0f, duration, 0.0f, std::vector<std::int32_t>{},
                                                            0.0f, std::string{});
        // Without a row the record keeps its defaults: the values are written here.
        data->mVal = value;
        data->mDuration = duration;
        data->functionType = type;
        data->buffType = static_cast<int>(buffType);
        return data;
    }

    // Puts a held duration function of the type on the fighter directly.
    static std::shared_ptr<rpg::DurationFunctionEvent> Hold(rpg::Fighter& fighter, int type, float value) {
        auto event = std::make_shared<rpg::DurationFunctionEvent>(Function(type, value));
        fighter.FuncMgr()->mFunEventList.push_back(event);
        return event;
    }

    ConfigContent content;
    LogCapture log;
    std::shared_ptr<FixtureBattle> battle;
};

} // namespace rpgtest
