// Test base for hit resolution: the battle-attribute fixture with the damage formula's parameters,
// a caster and a target, hit records, and a count of the battle generator's draws against a
// generator of the same seed.
#pragma once

#include "battle/BattleRandom.h"
#include "fighter/FighterManager.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fighter/BattleAttrTest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace rpgtest {

// Public: the tests' tables set cases up through lambdas on the fixture.
class HitTest : public BattleAttrTest {
public:
    using BFT = rpg::Buff_Function_Type;

    static constexpr int kBuffId = 900;

    // The formula parameters the tests compute with: perfect dodge 15, dodge 16, crit 17 and 18,
    // defence 19 to 22, crit damage 23, level 37, and the attribute fixture's own.
    static constexpr const char* kParams =
        "<P id=\"15\" value=\"0.3\"/><P id=\"16\" value=\"0.5\"/><P id=\"17\" value=\"100\"/>"
        "<P id=\"18\" value=\"0.01\"/><P id=\"19\" value=\"850\"/><P id=\"20\" value=\"1\"/>"
        "<P id=\"21\" value=\"850\"/><P id=\"22\" value=\"1\"/><P id=\"23\" value=\"1.5\"/>"
        "<P id=\"37\" value=\"0.1\"/><P id=\"26\" value=\"100\"/><P id=\"27\" value=\"0.01\"/>"
        "<P id=\"29\" value=\"0.5\"/><P id=\"30\" value=\"0.25\"/>";

    // The tables given, the parameters (kParams unless told) and a started battle of the seed.
    void LoadHits(int seed = 1234, const std::string& params = kParams) {
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        content.Xml("BattleFormulaParamCfg", "<Params>" + params + "</Params>");
        (void)rpg::ConfigMgr::Instance();
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
        NewBattle(seed);
        this->seed = seed;
        reference = rpg::BattleRandom(static_cast<std::uint32_t>(seed));
        drawn.clear();
        cursor = 0;
    }

    // A caster of the kind on side 0 and a hero target on side 1, both synchronised.
    void Pair(Kind casterKind = Kind::Hero) {
        casterActor = Actor(casterKind, 1);
        targetActor = Actor(Kind::Hero, 2);
        caster = Sync(casterActor, 0);
        target = Sync(targetActor, 1);
    }

    std::shared_ptr<rpg::SkillHitFighterInfo> NewHit() { return NewHit(caster, target); }
    std::shared_ptr<rpg::SkillHitFighterInfo> NewHit(const std::shared_ptr<rpg::Fighter>& from,
                                                     const std::shared_ptr<rpg::Fighter>& to) {
        auto attack = std::make_shared<rpg::SkillActionAttackInfo>();
        return std::make_shared<rpg::SkillHitFighterInfo>(from, to, kBuffId, attack);
    }

    // An instant Hurt function on the fighter, as a buff places it for one hit.
    void Instant(rpg::Fighter& fighter, BFT type, float value, std::vector<std::int32_t> fromAttr = {}) {
        auto data = Function(static_cast<int>(type), value, 0.0f, rpg::BattleBuffType::Hurt);
        data->fromAttr = std::move(fromAttr);
        ASSERT_NE(fighter.FuncMgr()->AddFunctionEvent(kBuffId, data, nullptr, NewHit()), nullptr);
    }

    // A duration function held by the fighter.
    static std::shared_ptr<rpg::DurationFunctionEvent> Held(rpg::Fighter& fighter, BFT type, float value) {
        return Hold(fighter, static_cast<int>(type), value);
    }

    // The closed draw of that index in the battle's stream.
    float Reference(std::size_t index) {
        while (drawn.size() <= index) {
            drawn.push_back(static_cast<float>(reference.NextClosed()));
        }
        return drawn[index];
    }

    // The draws the battle took since the last count (or the start); the count itself takes one.
    int DrawsTaken() {
        const float probe = battle->RandomValue(true);
        for (std::size_t i = cursor; i < cursor + 64; ++i) {
            if (Reference(i) == probe) {
                const int taken = static_cast<int>(i - cursor);
                cursor = i + 1;
                return taken;
            }
        }
        ADD_FAILURE() << "the probe is not among the next 64 draws";
        return -1;
    }

    // The index in the stream of the battle's next draw, once DrawsTaken has placed the cursor.
    [[nodiscard]] std::size_t NextDraw() const noexcept { return cursor; }

    int seed = 0;
    rpg::BattleRandom reference{1};
    std::vector<float> drawn;
    std::size_t cursor = 0;
    std::shared_ptr<AttrActor> casterActor;
    std::shared_ptr<AttrActor> targetActor;
    std::shared_ptr<rpg::Fighter> caster;
    std::shared_ptr<rpg::Fighter> target;
};

} // namespace rpgtest
