/*
 * Holds the current battle and is where frame callbacks, Lua and the UI reach it. Update gathers
 * frame time into spaced logic steps, and LateUpdate moves the camera. StartWith installs and
 * starts a battle; ShutDownCurrentBattle ends it and clears the per-battle state. Changes to team,
 * skills and profession wait behind dirty flags, and SyncTeamData applies them in that order.
 * Calls into the battle or Lua may end or replace mBattle, so many methods hold a local shared
 * pointer and check again after such calls.
 */
#include "battle/BattleMgr.h"

#include "actors/ActorData.h"
#include "actors/ActorDataMgr.h"
#include "actors/CastSkillData.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/MainCharacter.h"
#include "actors/NpcActorData.h"
#include "actors/ServerFighterParam.h"
#include "app/Extensions.h"
#include "app/GameMgr.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleOutput.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleStatistics.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/UIEventParamFighterHurt.h"
#include "fighter/stBuffParam.h"
#include "foundation/CompressionUtil.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/GlobalConfig.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "foundation/StartUpValues.h"
#include "presentation/BattleCamConfig.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterAnimatorHash.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"
#include "resources/ResourceMgr.h"
#include "skills/SkillManager.h"
#include "ui/UIMgr.h"

#include "actors/LuaTableRead.h"
#include "platform/engine/Animator.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace rpg {

namespace {
const internal::StartUpValues kStartUp{BattleMgr::speed_up_rate, BattleMgr::s_reward_pos};

// Packs both modes into one map key: mode 2 with sub-mode 3 gives 203. Keys stay distinct while
// sub-modes lie between 0 and 99; mode 1 with sub-mode 103 would also give 203. The arithmetic is
// unsigned so that a large mode wraps instead of overflowing.
constexpr int kStatKey(int mode, int subMode) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(mode) * 100u + static_cast<std::uint32_t>(subMode));
}

int ModeValue(BattleMode mode) noexcept {
    return static_cast<int>(mode);
}

} // namespace

void BattleMgr::ResetStatics() {
    kStartUp.Restore();
}

// --- the component ---

void BattleMgr::Start() {
    AddListeners();
    engine::Time::set_timeScale(speed_up_rate);
    BattleFlyWordMgr::Instance()->InitMgr();
}

void BattleMgr::Update() {
    if (mBattle == nullptr || mBattle->IsShutDown()) {
        return;
    }
    UpdateLogic();
    // The step may have ended the battle.
    if (mBattle == nullptr || mBattle->IsShutDown()) {
        return;
    }
    BattleDropMgr::Instance().Update(engine::Time::deltaTime());
}

void BattleMgr::LateUpdate() {
    // Unlike Update, this does not ask whether the battle is shut down, so the camera keeps moving
    // until the battle is disposed of and mBattle is empty.
    if (mBattle != nullptr && BattleCamera::HasInstance()) {
        BattleCamera::Instance().Update(engine::Time::deltaTime());
    }
}

void BattleMgr::OnDestroy() {
    RemoveListeners();
}

void BattleMgr::Dispose() {
    RemoveListeners();
    SingletonComponent<BattleMgr>::Dispose();
}

void BattleMgr::UpdateLogic() {
    const float deltaTime = engine::Time::deltaTime();
    // Frame time is collected until the countdown runs out, then handed over as one step. If the
    // target were 0.03 s and frames took 0.02 s, the countdown would go to 0.01 and then -0.01,
    // and the second frame would step with 0.04 s. A countdown that is already at zero steps at
    // once with whatever passedTime holds.
    if (mNextActionTime > 0.0f) {
        mNextActionTime -= deltaTime;
        passedTime += deltaTime;
    }
    if (mNextActionTime > 0.0f) {
        return;
    }
    // Held through the step: the step may shut the battle down or dispose of it.
    const std::shared_ptr<BaseBattle> battle = mBattle;
    const float stepTime = passedTime;
    battle->Update(stepTime);
    // Kept: the countdown is re-armed even when the step ended the battle, and it carries over
    // into the next battle, whose first step comes when this one's countdown runs out.
    mNextActionTime = c_targetFrameTime;
    passedTime = 0.0f;
    // The effects belong to the running fight, so they are not advanced after a step that ended
    // the battle.
    if (!battle->IsLive()) {
        return;
    }
    if (EffectManager::HasInstance()) {
        EffectManager::Instance().Update(stepTime);
    }
}

void BattleMgr::SetSpeedUp(float speedUp) {
    // An exact comparison is enough here: it just avoids setting the same time scale again.
    if (speedUp == speed_up_rate) {
        return;
    }
    speed_up_rate = speedUp;
    engine::Time::set_timeScale(speed_up_rate);
}

// --- starts ---

void BattleMgr::LogMissingKind(const char* kind) {
    DebugHelper::LogError(std::string("BattleMgr: the battle kind ") + kind + " is not part of this build");
}

void BattleMgr::AbandonStart(const std::shared_ptr<BaseBattle>& battle, const char* what) {
    DebugHelper::LogError(std::string("BattleMgr: the battle failed to start: ") + what);
    if (battle != nullptr) {
        // Shut down before disposal, the same order ShutDownCurrentBattle uses for a battle that
        // ends normally.
        battle->ShutDown();
        battle->Dispose();
    }
    // Compared first, because the failed start may already have put another battle in mBattle, and
    // that one must stay.
    if (mBattle == battle) {
        mBattle.reset();
    }
}

bool BattleMgr::StartWith(const std::shared_ptr<BaseBattle>& battle, FactorArray factors) {
    if (battle == nullptr) {
        DebugHelper::LogError("BattleMgr: no battle to start");
        return false;
    }
    try {
        // Installed before Start, so code that the start reaches through this manager already
        // finds the new battle. If Start throws, AbandonStart takes it out again.
        mBattle = battle;
        battle->Start(0, std::move(factors));
        if (mBattle != battle) {
            // The start itself ended or replaced it.
            return false;
        }
        // Kept apart from the battle for the reward getters at the end, such as CurExp; other
        // battle kinds leave the last level item as it was.
        if (battle->IsNormalBattle()) {
            mCurrentLevelItem = battle->CurLevelItem();
        }
        SaveBattleStat();
        return true;
    } catch (const std::exception& e) {
        AbandonStart(battle, e.what());
    } catch (...) {
        AbandonStart(battle, "unknown exception");
    }
    return false;
}

bool BattleMgr::StartBattle(const LogicBattleStartInfo& startInfo) {
    if (startInfo.curLevelItem == nullptr) {
        DebugHelper::LogError("BattleMgr: the normal battle has no map level to start on");
        return false;
    }
    try {
        // A normal battle has a single end condition: it is lost when no team fighter is left
        // standing and won when no enemy is.
        const std::vector<BattleEndCondition> conditions{
            BattleEndCondition(Constants::EndBattle_By_UndeadCount, Constants::ResultType_Normal)};
        // Cleared for the new battle, so common effects listed for an earlier one do not carry
        // over.
        mCommonEffectIds.clear();
        return StartWith(std::make_shared<LogicBattle>(startInfo, false, conditions), std::nullopt);
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
    }
    return false;
}

void BattleMgr::StartVersusBattle(int /*mode*/, const ActorArray& teamActors, const ActorArray& enemyActors,
                                  const std::string& sceneName, float /*maxBattlingTime*/, const CondArray& endConds,
                                  const MarkArray& /*OurMarks*/, const MarkArray& /*EnemyMarks*/, bool /*IsPresspoint*/,
                                  int /*nPresspoint*/) {
    mCommonEffectIds.clear();
    if (!teamActors || !enemyActors || sceneName.empty() || !endConds || endConds->empty()) {
        return;
    }
    ForceSyncSkill();
    LogMissingKind("VersusBattle");
}

void BattleMgr::StartBossBattle(const ActorArray& actors, int bossId, int sceneId, const CondArray& endConds) {
    mCommonEffectIds.clear();
    if (!actors || actors->empty()) {
        DebugHelper::LogError("传入的玩家信息为空");
        return;
    }
    if (bossId == 0) {
        DebugHelper::LogError("挑战的bossid不能为0");
        return;
    }
    if (sceneId == 0) {
        DebugHelper::LogError("挑战boss的boss场景id不能为0");
        return;
    }
    ForceSyncSkill();
    const std::shared_ptr<NpcActorData> boss = ActorData::CreateNpcPlayerActor(bossId, bossId, 1);
    if (boss != nullptr) {
        boss->set_IsBoss(true);
    }
    if (boss == nullptr || !boss->valid) {
        DebugHelper::LogError("挑战{0}boss配置正确，请查看npc配表", bossId);
        return;
    }
    if (!endConds || endConds->empty()) {
        DebugHelper::LogError("战斗结束条件不能配置为空");
        return;
    }
    LogMissingKind("BossBattle");
}

bool BattleMgr::StartTimeBattle(const luabind::LuaTable& luaTbl, int mode, float /*maxFightingTime*/,
                                const std::string& sceneName, const std::string& /*bgmMusic*/,
                                const ActorArray& ourActors, const ActorArray& enemyActors,
                                const ParamArray& /*fighterParams*/, const CondArray& endConds,
                                const FactorArray& /*factors*/, int /*nRestoreSp*/, const MarkArray& /*OurMarks*/,
                                const MarkArray& /*EnemyMarks*/) {
    if (mode == 0 || sceneName.empty() || !ourActors || ourActors->empty() || !enemyActors || enemyActors->empty() ||
        (mBattle != nullptr && mBattle->IsTimeBattle())) {
        return false;
    }
    if (!endConds || endConds->empty()) {
        DebugHelper::LogError("战斗结束条件不能配置为空");
        return false;
    }
    ShutDownCurrentBattle(true);
    ForceSyncSkill();
    // Assigned after the shutdown above, which empties the Lua manager tables and would wipe this
    // one too.
    mLuaTimeBattleMgr = luaTbl;
    LogMissingKind("TimeBattle");
    return false;
}

std::optional<std::string> BattleMgr::DecodeRecordString(std::string_view recordStr) {
    // The failure is logged here, so callers just test for an empty result and return.
    const auto text = CompressionUtil::UnCompress(recordStr);
    if (!text.ok()) {
        DebugHelper::LogError("BattleMgr: the battle record does not decode");
        return std::nullopt;
    }
    return text.value;
}

bool BattleMgr::ReplayTimeBattle(const luabind::LuaTable& /*luaTbl*/, int mode, float /*maxFightingTime*/,
                                 const std::string& sceneName, const std::string& /*bgmMusic*/,
                                 const std::string& battleRecordStr) {
    if (mode == 0 || sceneName.empty() || battleRecordStr.empty() ||
        (mBattle != nullptr && (mBattle->IsTimeBattle() || mBattle->IsPlayRecord))) {
        return false;
    }
    // Decoded before anything ends: a bad record leaves the running battle alone.
    if (!DecodeRecordString(battleRecordStr)) {
        return false;
    }
    DebugHelper::LogError("BattleMgr: battle records cannot be read back in this build");
    return false;
}

std::optional<NewbieDesign> BattleMgr::ReadNewbieDesign(std::string_view xml, int sceneId, int sex) {
    // Turns the trigger XML into a boss, partners and effect ids. Text that does not parse gives
    // no design at all, while a document without a GlobalTrigger element gives an empty design,
    // because the node found is null and has no children. Callers must therefore check for a
    // missing boss or missing partners themselves.
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        const std::string message = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        DebugHelper::LogError("Newbie_Design: {0}; nothing is read", message);
        DebugHelper::Assert(false, "exception = {0}", message);
        return std::nullopt;
    }
    NewbieDesign design;
    pugi::xml_node trigger = document.document_element();
    if (std::string_view(trigger.name()) != "GlobalTrigger") {
        // The trigger element may be the document's root or lie anywhere below it; the search
        // takes the first match.
        trigger = trigger.find_node([](const pugi::xml_node& n) {
            return n.type() == pugi::node_element && std::string_view(n.name()) == "GlobalTrigger";
        });
    }
    const auto intAttr = [](const pugi::xml_node& node, const char* name) {
        // A missing or unreadable attribute becomes 0, which the id checks below then skip.
        return ParseInt32(node.attribute(name).value()).value_or(0);
    };
    // The ids in wrapping 32-bit arithmetic, as the game computes them.
    const auto idOf = [sceneId](std::int64_t add) {
        // Scene 12 with 110 added gives 12110. Scene 3000000 exceeds 32 bits and wraps to a
        // negative id; working in unsigned arithmetic keeps that wrap well defined.
        return static_cast<std::int64_t>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(sceneId) * 1000u + static_cast<std::uint32_t>(add)));
    };
    for (const pugi::xml_node group : trigger.children()) {
        if (group.type() != pugi::node_element) {
            continue;
        }
        const std::string_view groupName = group.name();
        if (groupName == "TriggerSpawnGroup") {
            int idx = -1;
            for (const pugi::xml_node spawn : group.children()) {
                if (spawn.type() != pugi::node_element) {
                    continue;
                }
                // Counted for every element of the group, also for those skipped below, so an
                // actor's id depends on its position in the XML. The third element gets 102 plus
                // the scene part even if the first two were ignored. The eleventh would get 110,
                // the number the boss uses.
                ++idx;
                if (std::string_view(spawn.name()) != "Spawn") {
                    continue;
                }
                const int id = intAttr(spawn, "id");
                if (id <= 0) {
                    continue;
                }
                const int actorType = intAttr(spawn, "actorType");
                if (actorType == 3) {
                    // The number is fixed, not positional, and a later boss entry replaces an
                    // earlier one, so the design ends with at most one boss.
                    const std::shared_ptr<NpcActorData> boss = ActorData::CreateNpcPlayerActor(idOf(110), id, 1);
                    if (boss != nullptr) {
                        boss->set_IsBoss(true);
                        boss->set_PositionValue(2);
                        design.boss = boss;
                    }
                } else if (actorType == 2) {
                    if (auto partner = ActorData::CreateFellowActor(idOf(100 + idx), id, 1, {})) {
                        design.partners.push_back(partner);
                    }
                } else if (actorType == 1) {
                    // For sex 1 the actor is created from the next id, and mBaseId is then set
                    // back to the configured one. With id 500 it is built from 501 and still
                    // reports 500.
                    const int baseId =
                        sex == 1 ? static_cast<int>(static_cast<std::uint32_t>(id) + 1u) : id; // wraps as the game does
                    if (auto role = ActorData::CreateFellowActor(idOf(100 + idx), baseId, 1, {})) {
                        role->mBaseId = id;
                        role->set_Gender(sex);
                        design.partners.push_back(role);
                    }
                }
            }
        } else if (groupName == "EffectGroup") {
            for (const pugi::xml_node effect : group.children()) {
                if (effect.type() != pugi::node_element || std::string_view(effect.name()) != "Effect") {
                    continue;
                }
                const int id = intAttr(effect, "id");
                // Repeated ids are dropped, and the rest keep the order in which they first
                // appear.
                if (id > 0 &&
                    std::find(design.effectIds.begin(), design.effectIds.end(), id) == design.effectIds.end()) {
                    design.effectIds.push_back(id);
                }
            }
        }
    }
    return design;
}

std::optional<std::vector<std::shared_ptr<ActorData>>> BattleMgr::StartNewbieBossBattle(int sceneId, int sex) {
    mCommonEffectIds.clear();
    if (sceneId == 0) {
        DebugHelper::LogError("挑战boss的boss场景id不能为0");
        return std::nullopt;
    }
    // Both an absent configuration manager and an absent entry end as a null text, so one check
    // covers the two cases.
    const std::string* text = ConfigMgr::HasInstance() ? ConfigMgr::Instance().GetXmlCfg("Newbie_Design") : nullptr;
    if (text == nullptr) {
        DebugHelper::LogError("新手训练没有配置全局触发器文件");
        return std::nullopt;
    }
    std::optional<NewbieDesign> design = ReadNewbieDesign(*text, sceneId, sex);
    if (!design) {
        return std::nullopt;
    }
    // The effect ids are taken over before the boss and partners are checked, so they stay listed
    // even when that check fails. The list was emptied at the top of this method.
    for (const int id : design->effectIds) {
        if (std::find(mCommonEffectIds.begin(), mCommonEffectIds.end(), id) == mCommonEffectIds.end()) {
            mCommonEffectIds.push_back(id);
        }
    }
    if (design->boss == nullptr || design->partners.empty()) {
        DebugHelper::LogError("新手训练营没有配置伙伴或者boss");
        return std::nullopt;
    }
    LogMissingKind("BossBattle");
    return std::nullopt;
}

// --- statistics and records ---

void BattleMgr::SaveBattleStat() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr || battle->BattleStatistics == nullptr ||
        !(battle->IsNormalBattle() || battle->IsVersusBattle() || battle->IsTimeBattle())) {
        return;
    }
    // The map shares ownership, so the statistics can still be read after the battle is disposed
    // of. A later battle with the same mode and sub-mode replaces them.
    mBattleStatisticDic.insert_or_assign(kStatKey(ModeValue(battle->Mode()), static_cast<int>(battle->SubBattleMode())),
                                         battle->BattleStatistics);
}

std::shared_ptr<BattleStatistics> BattleMgr::GetBattleStatistics(int mode, int subMode) const {
    const auto it = mBattleStatisticDic.find(kStatKey(mode, subMode));
    return it != mBattleStatisticDic.end() ? it->second : nullptr;
}

bool BattleMgr::HasBattleStatistics(int mode, int subMode) const {
    const std::shared_ptr<BattleStatistics> statistics = GetBattleStatistics(mode, subMode);
    // An entry alone is not enough: the statistics object must itself report that it holds
    // something.
    return statistics != nullptr && statistics->Exist();
}

std::int64_t BattleMgr::StoreBattleRecord(const std::string& record) {
    // The returned stamp is the record's key, and the caller needs it for PopBattleRecord. It can
    // run ahead of the clock: with 1000 and 1001 taken, a record stored at second 1000 gets 1002.
    std::int64_t stamp = DateTimeUtil::GetCurrentTimeStamp();
    // A second win within the same second takes the next free one: no record is lost.
    while (mBattleRecordList.count(stamp) != 0) {
        ++stamp;
    }
    mBattleRecordList.emplace(stamp, record);
    return stamp;
}

std::optional<std::string> BattleMgr::PopBattleRecord(std::int64_t timeStamp) {
    const auto it = mBattleRecordList.find(timeStamp);
    if (it == mBattleRecordList.end()) {
        return std::nullopt;
    }
    // The text is moved out before the entry is erased, so a record can be fetched once; a second
    // call with the same stamp finds nothing.
    std::string record = std::move(it->second);
    mBattleRecordList.erase(it);
    return record;
}

// --- shutting down ---

void BattleMgr::ShutDownCurrentBattle(bool bIsDispose) {
    // Without bIsDispose the battle is shut down but stays in mBattle, so later calls still find
    // it and must ask whether it is live. The clearing below also runs when there was no battle.
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        battle->ShutDown();
    }
    if (bIsDispose) {
        DisposeCurrentBattle();
    }
    // Per-battle state: a fight of the battle that ended is over.
    mInFighting = false;
    // Released after the battle's own shutdown and disposal, so Lua calls made from those still
    // find their tables.
    mLuaBattleMgr = {};
    mLuaVersusMgr = {};
    mLuaBossBattleMgr = {};
    mLuaTimeBattleMgr = {};
    mRoleModelGo = nullptr;
    bHasLoadedRole = false;
    bRoleModelDirty = false;
    bLoadingRoleModel = false;
    if (EffectManager::HasInstance()) {
        EffectManager::Instance().Clear();
    }
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->Clear();
    }
    if (MusicMgr::HasInstance()) {
        MusicMgr::Instance()->CleanBeforeChangeScene();
    }
}

void BattleMgr::DisposeCurrentBattle() {
    // The map is emptied before any object goes back to the pool, so a ShowSkillPrefab or
    // CloseSkillPrefab reached from the recycling cannot disturb this loop.
    const std::map<std::string, engine::Ref<engine::GameObject>> prefabs = std::exchange(mSkillPrefabs, {});
    for (const auto& [name, go] : prefabs) {
        if (go && ResourceMgr::HasInstance()) {
            ResourceMgr::Instance().RecycleGO(std::string(kUIPrefabPath), name, go.get());
        }
    }
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        battle->Dispose();
        // Disposing may have led to a new battle being installed; just the reference to the
        // disposed one is dropped.
        if (mBattle == battle) {
            mBattle.reset();
        }
    }
}

// --- battle control ---

void BattleMgr::EnterNextBattle() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr || !battle->IsNormalBattle()) {
        return;
    }
    const std::shared_ptr<BattleField> field = battle->CurBattleField();
    // The next battle can begin straight away from an idle field. In any other state, or without a
    // field, the request is noted in mServerAckOk on the battle instead.
    if (field != nullptr && field->IsIdleState()) {
        battle->EnterNextBattle();
    } else {
        battle->mServerAckOk = true;
    }
}

void BattleMgr::ForceStopBattle() {
    if (mBattle == nullptr) {
        return;
    }
    if (const std::shared_ptr<BattleField> field = mBattle->CurBattleField()) {
        // What stopping means is up to the field kind; the base field does nothing here.
        field->PeaceEnd();
    }
}

void BattleMgr::DoPauseFighting(bool pause) {
    if (mBattle == nullptr) {
        return;
    }
    if (const std::shared_ptr<BattleField> field = mBattle->CurBattleField()) {
        field->DoPauseFight(pause);
    }
}

void BattleMgr::ReplayBattle(const std::string& recordStr) {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (recordStr.empty() || battle == nullptr || battle->IsPlayRecord || battle->IsKillingBoss()) {
        return;
    }
    if (!battle->IsNormalBattle()) {
        return;
    }
    if (!DecodeRecordString(recordStr)) {
        return;
    }
    DebugHelper::LogError("BattleMgr: battle records cannot be read back in this build");
}

// --- replay skip, versus hand-over and start camera ---

void BattleMgr::Skip() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr || !battle->IsPlayRecord || battle->Recorder == nullptr) {
        return;
    }
    // Held: ending the field may reach Lua, which may end the battle and drop its recorder.
    const std::shared_ptr<BattleRecorder> recorder = battle->Recorder;
    recorder->Skip(*battle);
}

void BattleMgr::SetVersusActors(const ActorArray& teamActors, const ActorArray& enemyActors,
                                float /*maxBattlingTime*/) {
    if (!teamActors || teamActors->empty() || !enemyActors || enemyActors->empty() || mBattle == nullptr) {
        DebugHelper::LogError("对战数据不能为空");
        return;
    }
    if (mBattle->IsVersusBattle()) {
        LogMissingKind("VersusBattle");
    }
}

void BattleMgr::BeginVersus() {
    if (mBattle != nullptr && mBattle->IsVersusBattle()) {
        LogMissingKind("VersusBattle");
    }
}

void BattleMgr::PerformStartCamera(const std::optional<std::vector<MapCameraConfig>>& cfgs, bool tweenTo) {
    // Enabling may be declined, for example without the battle main page, but the start camera is
    // asked to perform either way.
    EnableBattleCamera();
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().PerformStartCamera(cfgs, tweenTo);
    }
}

// --- end replay skip, versus hand-over and start camera ---

float BattleMgr::GetLeftFightingTime() const {
    if (mBattle == nullptr || !mBattle->IsTimeBattle() || mBattle->CurBattleField() == nullptr) {
        return 0.0f;
    }
    const std::shared_ptr<BattleField>& field = mBattle->CurBattleField();
    // Not clamped at zero: with a limit of 90 and 90.5 seconds fought, the result is -0.5. Other
    // battle kinds and a missing field give 0, so 0 does not by itself mean that time has run out.
    return field->MaxFightingTime - field->FightingTime;
}

void BattleMgr::ClearBattleLog() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    // The log is held locally, so it outlives the call even if the battle lets go of it meanwhile.
    if (const std::shared_ptr<BattleOutput> log = battle->BattleOut) {
        log->Clean();
    }
    if (battle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "ClearBattleLog");
    }
}

void BattleMgr::AddActorToBossBattle(const std::shared_ptr<ActorData>& actor) {
    // Despite the name, the battle's kind is not checked: any current battle takes the actor, on
    // side 0.
    if (mBattle != nullptr && actor != nullptr) {
        mBattle->AddActor(actor, 0, true);
    }
}

void BattleMgr::SetActorDead(std::int64_t actorId) {
    if (mBattle != nullptr) {
        // Death is passed on as a life of 0, through the same call that syncs other life values.
        mBattle->SyncActorLife(actorId, 0);
    }
}

void BattleMgr::RemoveActorFromBossBattle(std::int64_t actorId) {
    if (mBattle != nullptr) {
        mBattle->RemoveActor(actorId);
    }
}

void BattleMgr::SyncBossLife(int life) {
    if (mBattle != nullptr) {
        mBattle->SyncBossLife(life);
    }
}

void BattleMgr::StartStoryScript() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    battle->StartStoryScript();
    // The newbie page is opened after the script has started, and for boss battles alone.
    if (battle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OpenNewbieBattleUI");
    }
}

void BattleMgr::ShowStartFighting() {
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_NEW_START_FIGHTING, true));
}

void BattleMgr::OnBeginSearch() {
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        // The team is brought onto the field first, because the follow camera below locks on to
        // the first team fighter.
        battle->TeamIntoBattlField();
    }
    SetFollowCamera(engine::Vector3::zero(), false);
}

void BattleMgr::OnFightingStart() {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    // From here SyncTeams without force merely marks the team dirty, and UpdateTeamSkills stops
    // the fight before applying levels. ShutDownCurrentBattle lowers the flag again.
    mInFighting = true;
    if (BattleCamera::HasInstance()) {
        BattleCamera& camera = BattleCamera::Instance();
        if (const BattleCamConfig* cfg = camera.CamCfg()) {
            camera.mMoveSpeed = cfg->CamMoveSpeed;
        }
    }
    if (UIMgr::HasInstance()) {
        UIMgr::Instance()->RestoreBattleUIVisible();
    }
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->SetHudVisible(true, 0.0f);
    }
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_NEW_FIGHTING_START, true));
    // A listener of the event just sent may have ended the battle; its Lua table must then not be
    // told that a fight started.
    if (battle == nullptr || !battle->IsLive()) {
        return;
    }
    switch (battle->Mode()) {
    case BattleMode::Normal: Extensions::CallLua(mLuaBattleMgr, "OnFightingStart", IsKillBoss()); break;
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "OnFightingStart"); break;
    case BattleMode::Time: Extensions::CallLua(mLuaTimeBattleMgr, "OnFightingStart"); break;
    default: break;
    }
}

// --- team, skills and profession ---

bool BattleMgr::IsRecordBattle() const {
    return mBattle != nullptr && mBattle->IsPlayRecord;
}

void BattleMgr::SyncTeams(bool bIsForce) {
    if (mBattle == nullptr) {
        return;
    }
    // Set before the early return below, so a change arriving in mid-fight is remembered and the
    // next SyncTeamData applies it.
    teamDataDirty = true;
    if (mInFighting) {
        if (!bIsForce) {
            return;
        }
        // A forced sync ends the fight and clears its log first, so the new team is not put into a
        // fight that is still running.
        ForceStopBattle();
        ClearBattleLog();
    }
    SyncTeamData();
}

void BattleMgr::SyncTeamData() {
    // Each step below may reach Lua, which may end the battle: the rest is then not done.
    const std::shared_ptr<BaseBattle> battle = mBattle;
    const bool live = battle != nullptr && battle->IsLive();
    // True just when the battle was live on entry and no longer is. With no battle, or one already
    // shut down, it stays false, so the pending changes still reach the actor records.
    const auto ended = [&battle, live] { return live && !battle->IsLive(); };
    // A replay keeps its recorded team: team, skill and profession changes stay pending, and their
    // flags remain set for a later sync.
    if (!IsRecordBattle()) {
        SetTeamData();
        if (ended()) {
            return;
        }
        CheckSkill();
        if (ended()) {
            return;
        }
        // Profession comes after the team data, and a change marks the role model, which the block
        // at the end then refreshes in the same call.
        if (CheckProfession()) {
            bRoleModelDirty = true;
        }
        if (ended()) {
            return;
        }
    }
    if (bRoleModelDirty) {
        CheckRoleModel();
    }
}

void BattleMgr::SetTeamData() {
    if (!teamDataDirty) {
        return;
    }
    const std::shared_ptr<MainCharacter> character =
        GameMgr::HasInstance() ? GameMgr::Instance()->CharacterInfo() : nullptr;
    const MainCharacter::Actors actors = character != nullptr ? character->TeamActors() : MainCharacter::Actors{};
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        // Without a character the list is empty and is still handed over, so the battle gets an
        // empty team instead of keeping the old request pending.
        battle->AddNewActors(actors, 0, true);
    }
    // Lowered before the records are refreshed, so a team change requested during that refresh is
    // kept for the next sync.
    teamDataDirty = false;
    for (const std::shared_ptr<ActorData>& actor : actors) {
        if (actor != nullptr) {
            ActorDataMgr::Instance().RefreshFellowActorData(actor->mId, actor->mBaseId);
        }
    }
}

void BattleMgr::UpdateTeamSkills(const luabind::LuaTable& heroSkills) {
    if (!heroSkills.IsValid()) {
        return;
    }
    // This form replaces the whole pending set, while the form for a single uid adds to it or
    // overwrites one entry.
    dirtySkills.clear();
    const internal::LuaRow table(heroSkills);
    // From the last row down: a uid named twice ends with its lowest row.
    for (auto i = static_cast<std::int64_t>(table.Length()); i >= 1; --i) {
        const internal::LuaRowValue entry = table.Get(i);
        if (entry.kind != internal::LuaRowValue::Kind::Table) {
            continue;
        }
        const internal::LuaRow row(entry.table);
        std::string uidText;
        (void)row.ReadText("uid", uidText);
        // A uid that is missing or not a number becomes 0, and the row is skipped.
        const std::int32_t uid = ParseInt32(uidText).value_or(0);
        const std::optional<luabind::LuaTable> skills = row.Table("skills");
        if (uid != 0 && skills) {
            // Skills that cannot be parsed are stored as an empty list, so the uid still has an
            // entry.
            dirtySkills.insert_or_assign(uid, ActorData::ParseSkillParam(*skills).value_or(std::vector<SkillParam>{}));
        }
    }
    if (mInFighting) {
        ForceStopBattle();
        ClearBattleLog();
    }
    skillDirty = true;
    CheckSkill();
}

void BattleMgr::UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams) {
    if (!skillParams) {
        return;
    }
    // Other actors' pending skills stay; a second update for the same uid replaces the first.
    dirtySkills.insert_or_assign(uid, *skillParams);
    if (mInFighting) {
        ForceStopBattle();
        ClearBattleLog();
    }
    // Raised after the fight is stopped and right before CheckSkill, which needs the flag to carry
    // the levels into the battle's own fighters.
    skillDirty = true;
    CheckSkill();
}

void BattleMgr::SetProfessionDirty(bool dirty, std::int32_t jobId) {
    professionDirty = dirty;
    mCacheJobId = jobId;
}

void BattleMgr::CheckSkill() {
    // A copy: applying levels may reach code that changes the pending lists.
    const std::map<std::int32_t, std::vector<SkillParam>> pending = dirtySkills;
    bool changed = false;
    const auto apply = [&changed](const std::shared_ptr<ActorData>& actor, const std::vector<SkillParam>& params) {
        if (actor == nullptr || actor->SkillMgr() == nullptr) {
            return;
        }
        const std::shared_ptr<SkillManager> skills = actor->SkillMgr();
        // The call stands before the || on purpose. Written the other way round, the first change
        // would short-circuit it and the remaining actors would not get their levels.
        changed = skills->SetSkillLevels(params, false) || changed;
        actor->ResetFirstSkill();
    };
    for (const auto& [uid, params] : pending) {
        // The stored records are updated even without a battle and whatever skillDirty says. The
        // pending entries are not erased here, so each later check applies them again.
        apply(ActorDataMgr::Instance().GetActorsById(uid), params);
    }
    const std::shared_ptr<BaseBattle> battle = mBattle;
    // Without a battle the flag stays set, so the roster pass below still happens at the first
    // check made once a battle exists.
    if (battle == nullptr || !skillDirty) {
        return;
    }
    if (const std::shared_ptr<FighterManager> roster = battle->FighterMgr) {
        for (const auto& [uid, params] : pending) {
            const std::shared_ptr<Fighter> fighter = roster->GetTeamMemberById(uid);
            // A fighter's record may be a different object from the stored one of the same uid, so
            // the levels are applied on this side as well.
            apply(fighter != nullptr ? fighter->Actor() : nullptr, params);
        }
    }
    // One load after both passes covers all changed skills; unchanged levels cause none.
    if (changed) {
        BattlePrepareManager::Instance().StartLoad();
    }
    skillDirty = false;
}

void BattleMgr::ForceSyncSkill() {
    if (!skillDirty) {
        return;
    }
    // Used ahead of a battle start: it refreshes the stored records alone, with no roster pass and
    // no asset load, and lowers the flag so that a following CheckSkill leaves the roster
    // untouched.
    const std::map<std::int32_t, std::vector<SkillParam>> pending = dirtySkills;
    for (const auto& [uid, params] : pending) {
        if (const std::shared_ptr<ActorData> actor = ActorDataMgr::Instance().GetActorsById(uid)) {
            actor->RefreshSkills(params);
        }
    }
    skillDirty = false;
}

void BattleMgr::ClearSkillDirty() {
    dirtySkills.clear();
    skillDirty = false;
}

bool BattleMgr::CheckProfession() {
    // The return value tells SyncTeamData whether a change was processed. It is also true when
    // there was no character to apply the job to.
    if (!professionDirty) {
        return false;
    }
    const std::shared_ptr<MainCharacter> character =
        GameMgr::HasInstance() ? GameMgr::Instance()->CharacterInfo() : nullptr;
    if (character != nullptr && character->Actor() != nullptr) {
        character->Actor()->SetProfessionId(mCacheJobId, true);
    }
    const std::shared_ptr<BaseBattle> battle = mBattle;
    // Taken before the load begins, so the check after it can tell a battle ended by the load from
    // one that was not live to begin with.
    const bool live = battle != nullptr && battle->IsLive();
    BattlePrepareManager::Instance().StartLoad();
    if (live && !battle->IsLive()) {
        // The load's report ended the battle: the change stands, nothing more is told.
        professionDirty = false;
        return true;
    }
    // While assets load, the team's navigation agents are switched off. The list is copied, so
    // changes to the roster during the calls do not affect the loop.
    if (IsLoadingBattleAssets() && mBattle != nullptr && mBattle->FighterMgr != nullptr) {
        const FighterManager::FighterList team = mBattle->FighterMgr->mTeamFigters;
        for (const std::shared_ptr<Fighter>& fighter : team) {
            if (fighter != nullptr && fighter->Ctrl() != nullptr) {
                fighter->Ctrl()->EnableNavAgent(false);
            }
        }
    }
    // Lowered before Lua is told, so a handler that requests another profession change does not
    // have its request wiped afterwards.
    professionDirty = false;
    if (mBattle != nullptr) {
        if (mBattle->IsNormalBattle()) {
            Extensions::CallLua(mLuaBattleMgr, "HeroChangeProfessionSuccess");
        } else if (mBattle->IsBossBattle()) {
            Extensions::CallLua(mLuaBossBattleMgr, "HeroChangeProfessionSuccess");
        }
    }
    return true;
}

std::shared_ptr<ActorData> BattleMgr::GetEnemyFighterActor(std::int64_t uid) const {
    const std::shared_ptr<FighterManager> roster = mBattle ? mBattle->FighterMgr : nullptr;
    if (!roster) {
        return nullptr;
    }
    // As the roster's lookup by id does: every fighter, on the enemy side, by its record's id.
    constexpr int kEnemySide = 1;
    // Copied so that the loop does not depend on the roster's own list. Fighters without a record
    // are passed over, and an unknown id gives null.
    const FighterManager::FighterList fighters = roster->mAllFighters;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (fighter && fighter->TeamSide() == kEnemySide && fighter->Actor() && fighter->Actor()->mId == uid) {
            return fighter->Actor();
        }
    }
    return nullptr;
}

// --- role model ---

void BattleMgr::LoadRole() {
    if (bHasLoadedRole) {
        return;
    }
    // The view arrives later through OnLoadRoleCompleted, which lowers this flag and sets
    // bHasLoadedRole. Once that is set, further calls return early until a shutdown clears it.
    bLoadingRoleModel = true;
    Extensions::CallLua(mLuaBattleMgr, "CreateRoleView");
}

void BattleMgr::OnLoadRoleCompleted(engine::GameObject* go, bool bRefresh, bool isNew) {
    // The object and flags are recorded for any completed load; just a refresh that brought a new
    // object goes on to rebind a fighter.
    mRoleModelGo = go;
    bHasLoadedRole = true;
    bLoadingRoleModel = false;
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (!bRefresh || !isNew || battle == nullptr) {
        return;
    }
    const std::shared_ptr<Fighter> fighter =
        battle->FighterMgr != nullptr ? battle->FighterMgr->GetTeamMemberById(1) : nullptr;
    FighterGoCtrl* ctrl = fighter != nullptr ? fighter->Ctrl() : nullptr;
    if (ctrl == nullptr) {
        DebugHelper::LogWarning("BattleMgr: no team fighter of id 1 with a view takes the new role model");
        return;
    }
    // Rebound before the move and before the animator is asked for, so the run state is played
    // after the new avatar has taken the old one's place.
    ctrl->RebindAvatarGo(go);
    battle->MoveToNextBattleField(false);
    if (engine::Animator* animator = ctrl->animator()) {
        animator->Play(FighterAnimatorHash::StateRun);
    }
}

void BattleMgr::CheckRoleModel() {
    if (!bRoleModelDirty) {
        return;
    }
    // Lowered before the call, so a request made from inside the Lua refresh stays pending.
    bRoleModelDirty = false;
    Extensions::CallLua(mLuaBattleMgr, "RefreshRoleView");
}

// --- camera and UI ---

void BattleMgr::SetBattleCamera() {
    if (BattleCamera::HasInstance()) {
        EnableBattleCamera();
    }
}

void BattleMgr::EnableBattleCamera() {
    if (!BattleCamera::HasInstance()) {
        return;
    }
    BattleCamera& camera = BattleCamera::Instance();
    // The battle camera takes over when the battle main page exists and the coming camera is not
    // showing. Callers can therefore ask at any time; a refused request is not remembered and must
    // be made again.
    if (UIMgr::HasInstance() && UIMgr::Instance()->HasBattleMainPage() && !IsPlayingComingCamera()) {
        camera.EnableBattleCam();
    }
}

void BattleMgr::DisableBattleCamera() {
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().DisableBattleCam();
    }
}

void BattleMgr::SetBossBattleCamera() {
    if (!BattleCamera::HasInstance() || mBattle == nullptr) {
        return;
    }
    EnableBattleCamera();
    BattleCamera::Instance().SetCameraPosAndRot(mBattle->BattleBossCamPos(), mBattle->BattleBossCamRot(), 0.0f,
                                                mBattle->BattleCamFar());
}

void BattleMgr::SetFollowCamera(engine::Vector3 forward, bool immediate) {
    if (!BattleCamera::HasInstance()) {
        return;
    }
    EnableBattleCamera();
    const std::shared_ptr<FighterManager> roster = mBattle != nullptr ? mBattle->FighterMgr : nullptr;
    // Without a team there is nobody to follow: the camera has been enabled but keeps its previous
    // target.
    if (roster == nullptr || roster->mTeamFigters.empty()) {
        return;
    }
    BattleCamera& camera = BattleCamera::Instance();
    // Without a configuration on the rig the follow settings are zero.
    const BattleCamConfig* cfg = camera.CamCfg();
    // The follow target is the first fighter of the team list, passed as a plain pointer, so this
    // call does not itself extend the fighter's lifetime.
    camera.LockFighter(roster->mTeamFigters.front().get(), cfg ? cfg->followCamOffset : engine::Vector3::zero(),
                       forward, cfg ? cfg->followCameraFov : 0.0f, cfg ? cfg->followDist : 0.0f, immediate);
}

void BattleMgr::EnterBossIntro() {
    // ExitBossIntro undoes these three steps in the same order and also closes the intro page, so
    // the two calls belong together.
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->SetHudVisible(false, 0.0f);
    }
    if (UIMgr::HasInstance()) {
        UIMgr::Instance()->Hide(UIMgr::PAGE_ID_BATTLE, false);
    }
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().EnterBossIntroCam();
    }
}

void BattleMgr::ExitBossIntro() {
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->SetHudVisible(true, 0.0f);
    }
    if (UIMgr::HasInstance()) {
        UIMgr::Instance()->Show(UIMgr::PAGE_ID_BATTLE, false);
        UIMgr::Instance()->Close(UIMgr::PAGE_ID_BOSS_INTRO, false, false);
    }
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().ExitBossIntroCam();
    }
}

void BattleMgr::HideBattleUI() {
    if (!UIMgr::HasInstance()) {
        return;
    }
    // Remembered for ShowBattleUI. An id of 0 or less means that no battle page was open, and both
    // methods then leave the pages alone.
    mCurrentBattlePageId = UIMgr::Instance()->GetCurrentBattlePageId();
    if (mCurrentBattlePageId > 0) {
        UIMgr::Instance()->Hide(mCurrentBattlePageId, false);
    }
}

void BattleMgr::ShowBattleUI() {
    if (mCurrentBattlePageId > 0 && UIMgr::HasInstance()) {
        UIMgr::Instance()->Show(mCurrentBattlePageId, false);
    }
}

void BattleMgr::PlayCameraReliveEffect() {
    // A positive instance id marks the effect as already started, so repeated calls do not stack
    // it. A configured effect id of 0 plays nothing and leaves the way open for a later try.
    if (cameraRelieveEffectIstanceId > 0) {
        return;
    }
    const int effectId = GlobalConfig::IntOrZero(m_angle_effect_id_cfgid);
    if (effectId > 0) {
        cameraRelieveEffectIstanceId = EffectManager::Instance().PlayEffect(effectId);
    }
}

bool BattleMgr::IsPlayingComingCamera() const {
    return BattleCamera::HasInstance() && BattleCamera::Instance().mComingCameraGo &&
           BattleCamera::Instance().mComingCameraGo->activeInHierarchy();
}

void BattleMgr::ShowComingCamera() {
    if (BattleCamera::HasInstance() && BattleCamera::Instance().mComingCameraGo) {
        BattleCamera::Instance().mComingCameraGo->SetActive(true);
    }
}

void BattleMgr::HideComingCamera() {
    if (BattleCamera::HasInstance() && BattleCamera::Instance().mComingCameraGo) {
        BattleCamera::Instance().mComingCameraGo->SetActive(false);
    }
}

void BattleMgr::PlayComingCameraAnim(const std::string& goName, const std::string& anim) {
    if (goName.empty() || anim.empty()) {
        return;
    }
    engine::GameObject* go = engine::GameObject::Find(goName);
    engine::Animator* animator = go != nullptr ? go->GetComponent<engine::Animator>() : nullptr;
    if (animator != nullptr) {
        animator->Play(anim);
    }
}

// --- minimap ---

const std::vector<engine::Vector3>& BattleMgr::GetFightersPos() {
    // With a first team fighter present, entry 0 is its position, entry 1 its rotation angles, and
    // the enemy positions follow from entry 2. The returned reference is to a member that the next
    // call refills, so a caller who wants to keep the values must copy them.
    mFightersPos.clear();
    const std::shared_ptr<BaseBattle> battle = mBattle;
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    if (field == nullptr || !battle->IsNormalBattle()) {
        return mFightersPos;
    }
    if (battle->FighterMgr != nullptr && !battle->FighterMgr->mTeamFigters.empty()) {
        if (const std::shared_ptr<Fighter>& first = battle->FighterMgr->mTeamFigters.front()) {
            mFightersPos.push_back(first->Position());
            mFightersPos.push_back(first->EulerAngle());
        }
    }
    for (const std::shared_ptr<Fighter>& enemy : field->EnemyFighters()) {
        if (enemy != nullptr) {
            mFightersPos.push_back(enemy->Position());
        }
    }
    return mFightersPos;
}

void BattleMgr::RefreshMinimap(engine::Vector3 center, int mapSizeX, int mapSizeZ, int miniMapSizeX, int miniMapSizeZ,
                               engine::GameObject* hero, const std::vector<engine::RectTransform*>& goes) {
    const std::vector<engine::Vector3>& entries = GetFightersPos();
    // Fewer than two entries cannot hold both the hero's position and its angles, so the map is
    // left as it was.
    if (entries.size() < 2 || goes.empty() || hero == nullptr) {
        return;
    }
    const float mapX = static_cast<float>(mapSizeX);
    const float mapZ = static_cast<float>(mapSizeZ);
    const float miniX = static_cast<float>(miniMapSizeX);
    const float miniZ = static_cast<float>(miniMapSizeZ);
    const engine::Vector3 p0 = entries[0];
    if (goes[0] != nullptr) {
        // The map image moves against the hero. With the center at x 50, the hero at x 30, a map
        // 100 wide and a minimap 200 wide, it is shifted by (50 - 30) / 100 * 200 = 40. The map
        // sizes must not be zero, since they are divisors.
        goes[0]->anchoredPosition = engine::Vector2((center.x - p0.x) / mapX * miniX, (center.z - p0.z) / mapZ * miniZ);
    }
    // A turn about the world's vertical axis becomes a turn in the plane of the screen, with the
    // sign reversed: a yaw of 90 sets -90 about z.
    hero->transform()->set_localRotation(engine::Quaternion::Euler(engine::Vector3(0.0f, 0.0f, -entries[1].y)));
    for (std::size_t j = 1; j < goes.size(); ++j) {
        engine::RectTransform* marker = goes[j];
        if (marker == nullptr) {
            continue;
        }
        // Marker j shows entry j + 1, because the first two entries belong to the hero. With two
        // enemies there are four entries: markers 1 and 2 show entries 2 and 3, and marker 3 is
        // switched off. Enemies beyond the number of markers are not drawn.
        if (j + 1 < entries.size()) {
            const engine::Vector3 e = entries[j + 1];
            marker->gameObject()->SetActive(true);
            // Enemies are placed relative to the hero, not to the map's center. In the example
            // above, an enemy at x 45 lies at (45 - 30) / 100 * 200 = 30.
            marker->anchoredPosition = engine::Vector2((e.x - p0.x) / mapX * miniX, (e.z - p0.z) / mapZ * miniZ);
        } else {
            marker->gameObject()->SetActive(false);
        }
    }
}

// --- skill UI objects ---

void BattleMgr::ShowSkillPrefab(const std::string& assetName) {
    // A name already shown keeps its object: no second one.
    if (const auto it = mSkillPrefabs.find(assetName); it != mSkillPrefabs.end() && it->second) {
        return;
    }
    if (!ResourceMgr::HasInstance()) {
        return;
    }
    const engine::Ref<engine::GameObject> go =
        ResourceMgr::Instance().GetGoFromPool(std::string(kUIPrefabPath), assetName);
    if (!go) {
        return;
    }
    engine::Transform* t = go->transform();
    if (BattleFlyWordMgr::HasInstance()) {
        t->SetParent(BattleFlyWordMgr::Instance()->HudRootTrans(), true);
    }
    // Scale and rotation are reset after parenting, because attaching the object to the HUD root
    // can change its local values.
    t->set_localScale(engine::Vector3::one());
    t->set_localRotation(engine::Quaternion::identity());
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        rect->Stretch();
    }
    // Assigned, not merely inserted: the name may still have an entry whose object is gone, and
    // that entry must be replaced.
    mSkillPrefabs.insert_or_assign(assetName, go);
}

void BattleMgr::CloseSkillPrefab(const std::string& assetName) {
    const auto it = mSkillPrefabs.find(assetName);
    if (it == mSkillPrefabs.end()) {
        return;
    }
    const engine::Ref<engine::GameObject> go = it->second;
    // Erased before recycling, so the name no longer leads to an object that is back in the pool.
    // The local reference supplies the object for the call.
    mSkillPrefabs.erase(it);
    if (go && ResourceMgr::HasInstance()) {
        ResourceMgr::Instance().RecycleGO(std::string(kUIPrefabPath), assetName, go.get());
    }
}

// --- properties ---

bool BattleMgr::IsKillBoss() const {
    return mBattle != nullptr && mBattle->CurBattleField() != nullptr && mBattle->CurBattleField()->killBoss();
}

float BattleMgr::FightingTime() const {
    if (mBattle == nullptr || mBattle->CurBattleField() == nullptr) {
        return 0.0f;
    }
    return mBattle->CurBattleField()->FightingTime;
}

bool BattleMgr::IsLoadingBattleAssets() const {
    // Either source is enough: the battle loading an actor, or the prepare manager loading assets,
    // which can also happen without a battle.
    return (mBattle != nullptr && mBattle->mIsLoadingActor) ||
           (BattlePrepareManager::HasInstance() && BattlePrepareManager::Instance().IsLoading());
}

bool BattleMgr::IsCameraDoingStart() const {
    return BattleCamera::HasInstance() && BattleCamera::Instance().mIsDoingSpecialCamera;
}

std::int32_t BattleMgr::CurExp() const {
    // These getters read the level item of the last normal battle that started successfully.
    // ShutDownCurrentBattle does not clear it, so the values remain readable after that battle;
    // before the first one they are 0.
    return mCurrentLevelItem ? mCurrentLevelItem->mExp : 0;
}
std::int32_t BattleMgr::CurParnterExp() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mPartnerExp : 0;
}
std::int32_t BattleMgr::CurKrel() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mKrel : 0;
}
std::int32_t BattleMgr::CurCruise() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mCruiseVal : 0;
}
std::int32_t BattleMgr::CurGold() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mGold : 0;
}
std::int32_t BattleMgr::CurEvil() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mEvil : 0;
}
std::int32_t BattleMgr::ChallengeLevel() const {
    return mCurrentLevelItem ? mCurrentLevelItem->mChallengeLv : 0;
}

} // namespace rpg
