/*
 * Runs a Lua script that returns a team table, hands the table to a character record and prints
 * one line per member and per pet. The record is the root object's when there is one, so the team
 * outlives the report. The members' JSON is then measured and compared, in order, with that of the
 * battle copies. A missing or failing script ends the report before the record is touched.
 */
#include "host/SampleTeam.h"

#include "actors/ActorData.h"
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "app/LuaBindings.h"
#include "resources/AssetsMgr.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/lua/State.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace host {
namespace {

constexpr const char* kScriptFolder = "Assets/Content/Lua";
constexpr const char* kScriptName = "SampleTeam.lua";

// The first test that holds decides, and an actor that passes none of them counts as a hero.
const char* KindName(const rpg::ActorData& actor) {
    if (actor.IsPet()) return "pet";
    if (actor.IsFellow()) return "fellow";
    if (actor.IsNpc()) return "NPC";
    return "hero";
}

void PrintMember(const rpg::ActorData& actor, const std::string& owner) {
    std::printf("rpg-host: team %s %d level %d%s: life %.1f, attack %.1f, defence %.1f\n", KindName(actor),
                actor.BaseId(), actor.Level(), owner.c_str(), actor.Life(), static_cast<double>(actor.Attack()),
                static_cast<double>(actor.Defense()));
}

// The root object's character record, made as the Lua login makes it; a record of its own
// without a root object.
std::shared_ptr<rpg::MainCharacter> Character() {
    rpg::GameMgr* root = rpg::GameMgr::instance().get();
    if (root == nullptr) {
        return std::make_shared<rpg::MainCharacter>();
    }
    if (!root->mCharacterInfo) {
        root->mCharacterInfo = std::make_shared<rpg::MainCharacter>();
    }
    return root->mCharacterInfo;
}

} // namespace

void ReportSampleTeam() {
    const auto script = rpg::AssetsMgr::Instance()->LoadAssetSync<engine::TextAsset>(kScriptFolder, kScriptName);
    if (!script) {
        engine::Debug::LogError(std::string("the sample team script ") + kScriptFolder + "/" + kScriptName +
                                " was not found");
        return;
    }
    // Declared before the table it produces, so that the table is destroyed first, while its state
    // still exists.
    luabind::State lua;
    rpg::RegisterAllLuaBindings(lua);
    const luabind::Result<luabind::LuaTable> team = lua.DoString<luabind::LuaTable>(script->text(), kScriptName);
    if (!team.ok()) {
        return; // logged with its traceback
    }
    const std::shared_ptr<rpg::MainCharacter> character = Character();
    character->SetTeamActors(team.value());

    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const auto& member : character->TeamActors()) {
        PrintMember(*member, "");
        // A pet gets its own printed line but no element of its own in the array, which keeps one
        // per team member.
        if (const auto& pet = member->PetData()) {
            PrintMember(*pet,
                        std::string(" (pet of ") + KindName(*member) + " " + std::to_string(member->BaseId()) + ")");
        }
        json.push_back(member->ToJson());
    }
    // The battle copies go through the JSON form: each must read back as the record it copies.
    const rpg::MainCharacter::Actors& copies = character->NormleBattleTeamActors();
    // Equal sizes make the shared index valid: with 3 copies and 4 members the loop never runs and
    // the result is "differ".
    bool identical = copies.size() == character->TeamActors().size();
    for (std::size_t i = 0; identical && i < copies.size(); ++i) {
        identical = copies[i]->ToJson() == character->TeamActors()[i]->ToJson();
    }
    // The size counts bytes of the compact dump, so an empty team gives 2, for "[]".
    std::printf("rpg-host: team JSON %zu characters for %zu members; battle copies %s\n", json.dump().size(),
                character->TeamActors().size(), identical ? "identical" : "differ");
    std::fflush(stdout);
}

} // namespace host
