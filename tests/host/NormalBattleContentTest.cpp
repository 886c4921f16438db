// The sample content the normal battle reads, from the sample package: the boss's rage buff sets
// the rage status on the boss (so the rage timer casts it once, where a buff without that mark
// is cast again every step), the timer's globals, and an effect row behind every common effect
// the battle precaches.
#include "actors/ActorData.h"
#include "actors/NpcActorData.h"
#include "battle/BattlePrepareManager.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/SceneItem.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateData.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/GlobalConfig.h"
#include "presentation/EffectData.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"
#include "resources/AssetType.h"
#include "resources/AssetsMgr.h"
#include "skills/BattleBuff.h"
#include "skills/FighterBuffManager.h"
#include "tests/fighter/FighterTest.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rpg {
namespace {

constexpr int kOgre = 9003;

class NormalBattleContentTest : public rpgtest::FighterTest {};

TEST_F(NormalBattleContentTest, TheBossRageBuffMarksTheBossRagingSoItIsCastOnce) {
    SceneItem map(1);
    ASSERT_EQ(map.LevelNum(), 1);
    const std::shared_ptr<ActorData>& levelBoss = map.LevelItems()[0]->BossActor();
    ASSERT_NE(levelBoss, nullptr);
    ASSERT_GT(levelBoss->RageId(), 0);

    auto bossActor = ActorData::CreateNpcPlayerActor(70, kOgre, 5);
    bossActor->set_IsBoss(true);
    bossActor->set_RageId(levelBoss->RageId());
    const std::shared_ptr<Fighter> boss = roster->AddFighter(bossActor, 1);
    ASSERT_NE(boss, nullptr);
    Place(boss, engine::Vector3(0.0f, 0.0f, 2.0f), 50000);
    EXPECT_FALSE(boss->StateData().IsRageStatus);
    // As in the boss fight's fighting state.
    field->fighting = true;
    field->OnFightingStart();

    boss->OnEnterRage();
    ASSERT_NE(boss->BuffMgr()->GetBuff(levelBoss->RageId()), nullptr);
    Step(2);
    EXPECT_TRUE(boss->StateData().IsRageStatus) << "the rage buff's function sets the status";
    EXPECT_EQ(boss->Life(), 50000) << "the rage hurts nobody";
}

TEST_F(NormalBattleContentTest, TheRageTimerAndEndWaitsAndEveryCommonEffectHaveTheirValues) {
    const GlobalConfig& globals = GlobalConfig::Instance();
    EXPECT_EQ(globals.GetConfigIntValue(3), 20) << "the boss's rage after 20 s of fighting";
    EXPECT_EQ(globals.GetConfigIntValue(20), 5) << "drops of a field with money";
    EXPECT_EQ(globals.GetConfigIntValue(166), 2) << "the win wait of a replayed boss fight";
    EXPECT_FLOAT_EQ(globals.GetConfigFloatValue(31), 3.0f);
    EXPECT_FLOAT_EQ(globals.GetConfigFloatValue(52), 1.5f);
    // The common effects the battle precaches, the transfer's and the camera's.
    for (const int id : {16, 17, 18, 19, 49, 50, 32, 77}) {
        SCOPED_TRACE(id);
        const int effectId = globals.GetConfigIntValue(id);
        ASSERT_GT(effectId, 0);
        const EffectData effect(effectId);
        ASSERT_TRUE(effect.Valid()) << "EffectCfg row " << effectId;
        EXPECT_NE(
            AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>(BattlePrepareManager::kEffectPath, effect.effect),
            nullptr)
            << effect.effect;
    }
}

// What the fighters' views ask for, by the rows that name it: every avatar's four sounds, every
// hero's, fellow's and pet's battle controller and the part models of the globals are packed.
TEST_F(NormalBattleContentTest, EverySoundControllerAndPartModelTheRowsNameIsPacked) {
    const ConfigMgr& config = ConfigMgr::Instance();
    const AssetsMgr& assets = *AssetsMgr::Instance();
    std::vector<std::string> missing;
    const auto check = [&](const char* table, std::vector<const char*> columns, const std::string& folder, auto type) {
        const ConfigMgr::Table rows = config.getTable(table);
        ASSERT_NE(rows, nullptr) << table;
        for (std::size_t i = 0; i < rows->RowCount(); ++i) {
            const ConfigRow row = rows->RowAt(i);
            if (row.Id() == "id") {
                continue; // the column names
            }
            for (const char* column : columns) {
                const std::optional<std::string_view> name = row.TryGetValue(column);
                if (!name || name->empty()) {
                    continue;
                }
                const std::string path = folder + "/" + std::string(*name);
                if (assets.GetABName(path, type).empty()) {
                    missing.push_back(std::string(table) + " " + std::string(row.Id()) + " " + column + ": " + path);
                }
            }
        }
    };
    check("AvatarCfg", {"IdleSound", "RunSound", "DieSound", "HitSound"}, MusicMgr::kFightSoundPath,
          AssetType::Single<engine::AudioClip>());
    for (const char* table : {"RoleCfg", "ParterCfg", "PetCfg"}) {
        check(table, {"BattleCtrl"}, FighterGoCtrl::kAnimatorPath,
              AssetType::Single<engine::RuntimeAnimatorController>());
    }
    const GlobalConfig& globals = GlobalConfig::Instance();
    for (const int id : {0, 42, 43, 44, 45}) {
        const std::string path = FighterGoCtrl::kModelPath + "/" + globals.GetConfigStrValue(id).value_or("");
        if (assets.GetABName(path, AssetType::Single<engine::GameObject>()).empty()) {
            missing.push_back("global " + std::to_string(id) + ": " + path);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(NormalBattleContentTest, TheRageTimerCastsTheRageBuffEveryStepUntilTheBossIsMarkedRaging) {
    struct Case {
        const char* what;
        int rageBuff;
        bool once;
    };
    const Case cases[] = {
        {"the ogre's rage marks the boss", 10201, true},
        {"a buff without the mark", 10091, false},
    };
    const float rageTime = static_cast<float>(GlobalConfig::Instance().GetConfigIntValue(3));
    ASSERT_GT(rageTime, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A boss field of a normal battle, its fighters made by the battle's roster.
        auto normal = std::make_shared<LogicBattle>(
            LogicBattleStartInfo(0, 0, false), true,
            std::vector<BattleEndCondition>{{Constants::EndBattle_By_UndeadCount, Constants::ResultType_Normal}});
        normal->FighterMgr = std::make_shared<FighterManager>(normal);
        normal->SetRandSeed(5);
        mgr->mBattle = normal;
        normal->ChallengeBoss = true;
        auto bossField = std::make_shared<LogicBattleField>(normal, std::make_shared<LevelItem>(0, 0));
        normal->SetBattleField(bossField);
        const auto enter = [&](const std::shared_ptr<ActorData>& actor, int side) {
            const std::shared_ptr<Fighter> f = normal->FighterMgr->AddFighter(actor, side);
            f->IsSpawned = true;
            bossField->AddFighter(f);
            f->MaxLife = 50000;
            f->set_Life(50000);
            f->ForceIdle();
            return f;
        };
        enter(Actor(Kind::Hero, 1, 0), 0);
        const auto bossActor = Actor(Kind::Npc, 2, 0);
        bossActor->set_IsBoss(true);
        bossActor->set_RageId(c.rageBuff);
        const std::shared_ptr<Fighter> boss = enter(bossActor, 1);
        bossField->set_CurrentState(LogicBattleFieldStateType::Fighting);
        ASSERT_TRUE(bossField->IsFightingState());

        // Every rage buff the boss has carried, held so that none is mistaken for another.
        std::set<std::shared_ptr<BattleBuff>> casts;
        int rageSteps = 0;
        for (int step = 1; bossField->FightingTime < rageTime + 0.5f && step < 2000; ++step) {
            RunFrames(1); // one engine frame per logic step, as in play
            bossField->Update(1.0f / 30.0f);
            ASSERT_EQ(bossField->CurrentState(), LogicBattleFieldStateType::Fighting) << step;
            for (const std::shared_ptr<BattleBuff>& buff : boss->BuffMgr()->GetBuffList()) {
                if (buff != nullptr && buff->BuffId() == c.rageBuff) {
                    casts.insert(buff);
                }
            }
            if (bossField->FightingTime < rageTime) {
                ASSERT_TRUE(casts.empty()) << "no rage before its time, step " << step;
            } else {
                ++rageSteps;
            }
        }
        ASSERT_GT(rageSteps, 10);
        EXPECT_EQ(boss->StateData().IsRageStatus, c.once);
        EXPECT_EQ(casts.size(), c.once ? 1u : static_cast<std::size_t>(rageSteps));
        normal->SetBattleField(nullptr);
        mgr->mBattle = battle;
    }
}

} // namespace
} // namespace rpg
