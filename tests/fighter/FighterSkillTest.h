// Test base for the fighters' skill choice and AI: a field that steps its fighters and then, while
// fighting, runs their AI, as the roster does; records with the sample's skills; and the direct
// hand on cooldowns, SP and the casting state that a table of decisions needs.
#pragma once

#include "actors/ActorData.h"
#include "battle/BattlePrepareManager.h"
#include "fighter/FighterAi.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillManager.h"
#include "tests/fighter/FighterTest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpgtest {

// Steps every spawned fighter of the field list by index, then, while the battle fights, the AI
// of every living one whose AI is on; then checks the result.
class AiField : public FixtureField {
public:
    using FixtureField::FixtureField;

    void Update(float deltaTime) override {
        rpg::BattleField::Update(deltaTime);
        const std::shared_ptr<rpg::BaseBattle> battle = inBattle();
        const std::shared_ptr<rpg::FighterManager> roster = battle != nullptr ? battle->FighterMgr : nullptr;
        if (roster == nullptr) {
            return;
        }
        rpg::FighterManager::FighterList& list = roster->mBattleFieldFighters;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (const std::shared_ptr<rpg::Fighter> fighter = list[i]; fighter->IsSpawned && !fighter->IsDisposed) {
                fighter->FixedUpdate(deltaTime);
            }
        }
        if (battle->IsFighting()) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::shared_ptr<rpg::Fighter> fighter = list[i];
                if (fighter->IsSpawned && !fighter->IsDisposed && fighter->IsAlive() && fighter->AIEnable() &&
                    fighter->Actor() != nullptr && !fighter->Actor()->IsDisposed()) {
                    fighter->AI()->Update(deltaTime);
                }
            }
        }
        if (fighting) {
            CheckFightingResult(*battle);
        }
    }
};

class FighterSkillTest : public FighterTest {
protected:
    // Sample skills: 1001 the normal attack (reach 2.5), 1002 a bolt (20 SP, reach 8, 9 for
    // profession 4), 1003 a brand (15 SP, reach 3), 1004 a sung meteor (40 SP), 1005 passive.
    static constexpr int kSlash = 1001;
    static constexpr int kBolt = 1002;
    static constexpr int kBrand = 1003;

    void SetUp() override {
        FighterTest::SetUp();
        rpg::BattlePrepareManager::Instance().Clear();
        auto aiField = std::make_shared<AiField>(battle, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40),
                                                 engine::Vector3(0, 0, 1));
        battle->SetBattleField(aiField);
        field = aiField;
    }

    void TearDown() override {
        rpg::BattlePrepareManager::Instance().Clear();
        FighterTest::TearDown();
    }

    // A record of the kind with normal attack 1001 and the slot skills (a pet's as its random
    // skills, rate 100 each).
    static std::shared_ptr<FixtureActor> Skilled(Kind kind, std::int64_t id, std::vector<int> slots,
                                                 int profession = 0) {
        auto actor = std::make_shared<FixtureActor>(kind, id, profession, "actor" + std::to_string(id));
        actor->mAvatarData = std::make_shared<rpg::AvatarData>(kWolfAvatar);
        actor->mSkillMgr = std::make_shared<rpg::SkillManager>(actor);
        std::vector<rpg::SkillParam> params;
        for (const int slot : slots) {
            params.push_back({slot, 1, 100});
        }
        if (kind == Kind::Pet) {
            actor->mSkillMgr->InitNormalSkills(std::vector<std::string>{std::to_string(kSlash)});
            actor->mSkillMgr->InitRandomSkills(params);
        } else {
            actor->mSkillMgr->InitializeSkill(std::vector<std::string>{std::to_string(kSlash)}, params);
        }
        return actor;
    }

    // Spawned on the field with SP to spare; fighting once the field fights and a step ran.
    std::shared_ptr<rpg::Fighter> Combatant(const std::shared_ptr<rpg::ActorData>& actor, int side,
                                            engine::Vector3 pos = {}, bool ai = false) {
        auto fighter = Spawn(actor, side, pos);
        fighter->bAIEnabled = ai;
        fighter->MaxSp = 100;
        fighter->set_Sp(100.0f);
        return fighter;
    }

    // The field fights and one step starts the fighting of everyone on it.
    void StartFighting() {
        field->fighting = true;
        Step();
    }

    // Idle again, with both cooldowns over.
    static void Ready(rpg::Fighter& fighter) {
        fighter.ForceIdle();
        const auto& cast = fighter.StateData().SkillStateData();
        cast->mNormalAttackCd = 0.0f;
        cast->mSkillCd = 0.0f;
    }

    // What the fighter started: "-" nothing, "N" its normal attack, else the skill id.
    static std::string Started(const rpg::Fighter& fighter) {
        if (fighter.CurrentStateId() != static_cast<int>(rpg::FighterStateType::Attack)) {
            return "-";
        }
        const std::shared_ptr<rpg::BaseSkill> skill = fighter.CurrentSkill();
        if (skill == nullptr) {
            return "?";
        }
        return skill->IsNormalAttack() ? "N" : std::to_string(skill->mId);
    }
};

} // namespace rpgtest
