// Test base for the fighters: the sample package as the host reads it (its tables, its model),
// a fixture battle owned by the battle manager, and fighters made by the roster, shown, on the
// field and spawned.
#pragma once

#include "actors/AvatarData.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalConfig.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/AssetsMgr.h"
#include "resources/AssetsObscureUtil.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rpgtest {

class FighterTest : public BattleTest {
protected:
    using Kind = FixtureActor::Kind;

    // The sample's wolf: model "Npc_Wolf" with the fighter states' controller.
    static constexpr std::int32_t kWolfAvatar = 31;

    void SetUp() override {
        BattleTest::SetUp();
        rpg::ConfigMgr::ResetStatics();
        engine::Application::set_dataPath(std::string(RPG_BINARY_DIR) + "/sample-package");
        rpg::FileSystem::ResetCache();
        bool ready = false;
        rpg::AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        ASSERT_TRUE(FramesUntil([&] { return ready; }));
        rpg::ConfigMgr::CreateInstance();
        ASSERT_TRUE(FramesUntil([] { return rpg::ConfigMgr::InitFinished(); }));
        (void)rpg::GlobalConfig::Instance();
        rpg::Fighter::ResetInstanceID();
        mgr = rpg::BattleMgr::Instance();
        const auto made = FixtureBattle::Create();
        made->Start(1234, std::nullopt);
        mgr->mBattle = made;
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;
    }

    void TearDown() override {
        field.reset();
        roster.reset();
        battle.reset();
        BattleTest::TearDown();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        rpg::AssetsObscureUtil::ResetConfig();
        // The sample's global values replace these.
        rpg::Constants::gravity = 20.0f;
        rpg::Constants::s_starkStopTime = 0.1f;
    }

    static bool FramesUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 100 && !done(); ++frame) {
            RunFrames(1);
        }
        return done();
    }

    // A record of the kind with the avatar row (0 for none).
    static std::shared_ptr<FixtureActor> Actor(Kind kind, std::int64_t id, std::int32_t avatarId = kWolfAvatar) {
        auto actor = std::make_shared<FixtureActor>(kind, id, 0, "actor" + std::to_string(id));
        if (avatarId != 0) {
            actor->mAvatarData = std::make_shared<rpg::AvatarData>(avatarId);
        }
        return actor;
    }

    // Made by the roster, its model loaded and shown, on the field at pos, spawned, idle, at
    // full life.
    std::shared_ptr<rpg::Fighter> Spawn(const std::shared_ptr<rpg::ActorData>& actor, int side,
                                        engine::Vector3 pos = {}, std::int64_t life = 1000) {
        std::shared_ptr<rpg::Fighter> fighter = roster->AddFighter(actor, side);
        return Place(fighter, pos, life);
    }
    std::shared_ptr<rpg::Fighter> Place(const std::shared_ptr<rpg::Fighter>& fighter, engine::Vector3 pos,
                                        std::int64_t life = 1000) {
        if (rpg::FighterGoCtrl* ctrl = fighter->Ctrl()) {
            ctrl->Load();
        }
        fighter->IsSpawned = true;
        fighter->IsDisposed = false;
        fighter->MaxLife = life;
        fighter->set_Life(life);
        fighter->set_IsVisible(true);
        field->AddFighter(fighter);
        // The field entry took the record's maximum: the asked life holds.
        fighter->MaxLife = life;
        fighter->set_Life(life);
        fighter->SyncPosition(pos);
        fighter->ForceIdle();
        // The life set before the first state is a data change still pending: idle hears it.
        fighter->StateData().ValidateDirtyState();
        return fighter;
    }

    // One logic step of the battle, without an engine frame.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            battle->Update(1.0f / 30.0f);
        }
    }

    rpg::BattleMgr* mgr = nullptr;
    std::shared_ptr<FixtureBattle> battle;
    std::shared_ptr<FixtureField> field;
    std::shared_ptr<rpg::FighterManager> roster;
};

} // namespace rpgtest
