// Test base for the function effects: the attribute fixture's battle with a caster on side 0 and
// a bearer on side 1, hit records between them, and functions admitted through the bearer's
// manager with the effect class under test in its creator table.
#pragma once

#include "battle/BattleOutput.h"
#include "fighter/FighterManager.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fighter/BattleAttrTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace rpgtest {

class FunctionEffectTest : public BattleAttrTest {
public:
    static constexpr int kBuffId = 700;

    void SetUp() override {
        BattleAttrTest::SetUp();
        Load();
        casterActor = Actor(Kind::Hero, 1);
        bearerActor = Actor(Kind::Hero, 2);
        caster = Sync(casterActor, 0);
        bearer = Sync(bearerActor, 1);
    }

    std::shared_ptr<rpg::SkillHitFighterInfo> Hit(const std::shared_ptr<rpg::Fighter>& from,
                                                  const std::shared_ptr<rpg::Fighter>& to) const {
        return std::make_shared<rpg::SkillHitFighterInfo>(from, to, kBuffId,
                                                          std::make_shared<rpg::SkillActionAttackInfo>());
    }

    // A living fighter of the roster with its engine object and view, outside the field.
    std::shared_ptr<rpg::Fighter> Viewed(const std::shared_ptr<rpg::ActorData>& actor, int side) {
        std::shared_ptr<rpg::Fighter> fighter = battle->FighterMgr->AddFighter(actor, side);
        fighter->IsSpawned = true;
        fighter->MaxLife = 1000;
        fighter->set_Life(1000);
        fighter->ForceIdle();
        return fighter;
    }

    // A record of the type: value, duration in seconds (0: instant), buff type, listed attributes.
    static std::shared_ptr<rpg::BuffFunctionData> Record(int type, float value, float duration = 10.0f,
                                                         rpg::BattleBuffType buffType = rpg::BattleBuffType::Special,
                                                         std::vector<std::int32_t> fromAttr = {}) {
        auto data = Function(type, value, duration, buffType);
        data->fromAttr = std::move(fromAttr);
        return data;
    }

    // The record admitted on the fighter through its manager, whose shared table must make the
    // class that the creator makes for its type; the hit goes from the caster (or none) to the
    // fighter unless one is given.
    std::shared_ptr<rpg::FunctionEvent> Admit(const rpg::FighterBuffFunctionMgr::DurationFunctionEventCreator& creator,
                                              rpg::Fighter& fighter, const std::shared_ptr<rpg::BuffFunctionData>& data,
                                              const std::shared_ptr<rpg::Fighter>& from,
                                              std::shared_ptr<rpg::SkillHitFighterInfo> hit = nullptr) {
        const auto* registered = fighter.FuncMgr()->creators->FindDuration(data->functionType);
        EXPECT_TRUE(registered != nullptr && SameClass((*registered)(data), creator(data)))
            << "the table's class for type " << data->functionType;
        return Offer(fighter, data, from, std::move(hit));
    }
    std::shared_ptr<rpg::FunctionEvent> Admit(const rpg::FighterBuffFunctionMgr::TickFunctionEventCreator& creator,
                                              rpg::Fighter& fighter, const std::shared_ptr<rpg::BuffFunctionData>& data,
                                              const std::shared_ptr<rpg::Fighter>& from) {
        const auto* registered = fighter.FuncMgr()->creators->FindTick(data->functionType);
        EXPECT_TRUE(registered != nullptr && SameClass((*registered)(data), creator(data)))
            << "the instant table's class for type " << data->functionType;
        return Offer(fighter, data, from);
    }
    std::shared_ptr<rpg::FunctionEvent> Offer(rpg::Fighter& fighter, const std::shared_ptr<rpg::BuffFunctionData>& data,
                                              const std::shared_ptr<rpg::Fighter>& from,
                                              std::shared_ptr<rpg::SkillHitFighterInfo> hit = nullptr) {
        if (hit == nullptr) {
            hit = Hit(from, fighter.shared_from_this());
        }
        return fighter.FuncMgr()->AddFunctionEvent(kBuffId, data, from, hit);
    }
    template <typename Event> static bool SameClass(const Event& a, const Event& b) {
        return a != nullptr && b != nullptr && typeid(*a) == typeid(*b);
    }

    // Updates of the fighter's manager.
    static void Step(rpg::Fighter& fighter, int updates) {
        for (int i = 0; i < updates; ++i) {
            if (const std::shared_ptr<rpg::FighterBuffFunctionMgr> functions = fighter.FuncMgr()) {
                functions->Update(1.0f / 30.0f);
            }
        }
    }

    // The battle log's lines since the last call.
    std::size_t LogLines() {
        const std::size_t lines = battle->BattleOut->OutputList().size();
        battle->BattleOut->Clean();
        return lines;
    }

    std::shared_ptr<AttrActor> casterActor;
    std::shared_ptr<AttrActor> bearerActor;
    std::shared_ptr<rpg::Fighter> caster;
    std::shared_ptr<rpg::Fighter> bearer;
};

} // namespace rpgtest
