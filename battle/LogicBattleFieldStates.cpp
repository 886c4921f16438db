/*
 * Drives one fight of a field through a chain of states. A wave goes from the dialogue and search
 * straight to fighting; a boss fight passes from the search through the start, and on some levels
 * an intro, before it. The fight's result picks win, failure or a direct end, and the end state
 * reports it, cleans up and leaves the field without a state. The states work on the same field,
 * battle and battle manager. Calls out of a state can end the battle or replace the state, so
 * IsLive is asked again before most further work.
 */
#include "battle/LogicBattleFieldStates.h"

#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "battle/BattleEndInfo.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRecorder.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleScene.h"
#include "battle/ReadyPoint.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/GlobalConfig.h"
#include "presentation/BattleCamera.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"
#include "skills/TriggerBuffData.h"
#include "ui/UIMgr.h"

#include "platform/engine/Transform.h"
#include "platform/lua/State.h"

#include <cstddef>
#include <optional>

namespace rpg {
namespace {

// Global values read by the states.
constexpr int kBossRageTimeCfgId = 3;     // seconds of fighting before the boss's rage
constexpr int kReplayWinDelayCfgId = 166; // the win delay of a replayed fight, seconds

// Seconds before the rage time when the countdown is announced.
constexpr float kRageAnnounceLead = 10.0f;

float GlobalFloat(int id) {
    // Without a ready config the value is 0, so a wait taken from it is over on the first step.
    return GlobalConfig::Ready() ? GlobalConfig::Instance().GetConfigFloatValue(id) : 0.0f;
}

// The field's own list copied: the calls below may change it.
BattleField::FighterList Copy(const BattleField::FighterList& list) {
    // The copy also holds a shared owner of the fighters, so one that a call removes from the
    // field stays valid until the loop ends. A range-for over the returned list is fine, because
    // the temporary lives as long as the loop.
    return list;
}

BattleMgr& Mgr() {
    // Dereferenced without a check: a battle manager must exist whenever a state runs.
    return *BattleMgr::Instance();
}

void PlayMusic(const std::string& name) {
    MusicMgr::Instance()->PlayBGMusic(name);
}

// The culling tree follows the field's first team fighter; nothing without one.
void UpdateSceneTree(const LogicBattleField& field) {
    // The scene is held for the call, and the position comes from the first entry of the field's
    // own team list, not from the roster's.
    const std::shared_ptr<LogicBattleScene> scene = field.Scene();
    if (scene == nullptr || field.mTeamFighters.empty() || field.mTeamFighters.front() == nullptr) {
        return;
    }
    scene->UpdateSceneTree(field.mTeamFighters.front()->Position());
}

// The boss intro page; the page framework takes no parameter yet, the state keeps the boss's id.
void OpenPage(int pageID, std::uint64_t /*param*/) {
    UIMgr::Instance()->Open(pageID);
}

} // namespace

// ---- the creator table ----

void LogicBattleFieldState::RegisterCreators(CreatorTable& table) {
    using T = LogicBattleFieldStateType;
    // A type without an entry leaves the field with no state when it is asked for. None has no
    // entry either, which is how the End state finishes the field. A new state class needs its
    // line here, or changing to it stops the chain.
    table[T::DialogBeforeSearch] = &LogicBattleFieldStateDialogBS::Creator;
    table[T::Search] = &LogicBattleFieldStateSearch::Creator;
    table[T::Start] = &LogicBattleFieldStateStart::Creator;
    // Prepare has a state class but no creator.
    table[T::BossIntro] = &LogicBattleFieldStateBossIntro::Creator;
    table[T::BossIntroPrepare] = &LogicBattleFieldStateBossIntroPrepare::Creator;
    table[T::StartingFight] = &LogicBattleFieldStateStartingFight::Creator;
    table[T::Fighting] = &LogicBattleFieldStateFighting::Creator;
    table[T::Win] = &LogicBattleFieldStateWin::Creator;
    table[T::Failed] = &LogicBattleFieldStateFailed::Creator;
    table[T::End] = &LogicBattleFieldStateEnd::Creator;
    table[T::EditorFighting] = &LogicBattleFieldStateEditorFighting::Creator;
}

// The creators differ in the class alone, so the macro defines the static functions whose
// addresses the table above takes. A state is built with its field and belongs to the shared
// pointer returned.
#define RPG_FIELD_STATE_CREATOR(Class)                                                                                 \
    std::shared_ptr<LogicBattleFieldState> Class::Creator(const std::shared_ptr<LogicBattleField>& field) {            \
        return std::make_shared<Class>(field);                                                                         \
    }
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateDialogBS)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateSearch)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateStart)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateBossIntro)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateBossIntroPrepare)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateStartingFight)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateFighting)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateWin)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateFailed)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateEnd)
RPG_FIELD_STATE_CREATOR(LogicBattleFieldStateEditorFighting)
#undef RPG_FIELD_STATE_CREATOR

// ---- DialogBeforeSearch ----

void LogicBattleFieldStateDialogBS::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    // No field, no level and a level without a dialogue all give 0, and then the first Update goes
    // on to the search.
    curDlgId = field != nullptr && field->mBattleInfo != nullptr ? field->mBattleInfo->mDlgId : 0;
    if (curDlgId <= 0) {
        dlgFinished = true;
        return;
    }
    dlgFinished = false;
    // The listener is added before the dialogue is started, so a finish sent from within
    // PlayDialog is not missed.
    mListeners.Add<&LogicBattleFieldStateDialogBS::OnDialogueFinished>(ECoreEventType::EID_Dialogue_Finished);
    GameMgr::Instance()->PlayDialog(curDlgId, 0);
}

void LogicBattleFieldStateDialogBS::OnDialogueFinished(const CoreEvent<int>& e) {
    // Other dialogues may finish meanwhile; just the level's own one releases the wait.
    if (e.Data() == curDlgId) {
        dlgFinished = true;
    }
}

void LogicBattleFieldStateDialogBS::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    // The roster keeps stepping while the dialogue is open. The step that finds it finished
    // changes the state and leaves the roster alone.
    if (!dlgFinished) {
        field->RosterStep(deltaTime);
        return;
    }
    ChangeState(LogicBattleFieldStateType::Search);
}

void LogicBattleFieldStateDialogBS::OnLeave() {
    // Same condition as in OnEnter, where the listener is added for an id above 0, so the removal
    // has its match.
    if (curDlgId > 0) {
        mListeners.Remove<&LogicBattleFieldStateDialogBS::OnDialogueFinished>(ECoreEventType::EID_Dialogue_Finished);
    }
}

// ---- Search ----

void LogicBattleFieldStateSearch::OnEnter() {
    switchCam = false;
    waitingTime = 0.1f;
    hasSpawnedBoss = false;
    Mgr().OnBeginSearch();
    if (!IsLive()) {
        return;
    }
    Mgr().SyncTeamData();
    const std::shared_ptr<LogicBattleField> field = Field();
    if (!IsLive()) {
        return;
    }
    // With a boss fight pending the wave's monsters are not spawned: the spawn group is recorded
    // and UpdateBoss does the rest. The flag can also turn true later in this state, with the wave
    // already standing, so UpdateBoss removes monsters before it spawns the boss.
    if (field->killBoss()) {
        field->RecordSpawnCfg();
        return;
    }
    if (const std::shared_ptr<LogicBattleScene> scene = field->Scene()) {
        scene->SetEffectVisible(false);
    }
    field->SpawnMonster();
    if (!IsLive()) {
        return;
    }
    // While assets are still loading the move order is left to the first UpdateWave, which runs
    // after loading is done.
    if (!Mgr().IsLoadingBattleAssets()) {
        if (const std::shared_ptr<LogicBattle> battle = field->Battle()) {
            battle->MoveToNextBattleField(false);
        }
    }
}

void LogicBattleFieldStateSearch::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr || field->Battle() == nullptr) {
        return;
    }
    const bool loading = Mgr().IsLoadingBattleAssets();
    // Loading holds back both paths: the roster steps, but neither the wave's move order nor the
    // boss's waiting time begins. The boss flag is read again on each step, so a wave search can
    // turn into a boss search halfway.
    if (!field->killBoss() || loading) {
        if (loading) {
            field->RosterStep(deltaTime);
            return;
        }
        UpdateWave(*field, deltaTime);
        return;
    }
    UpdateBoss(*field, deltaTime);
}

void LogicBattleFieldStateSearch::UpdateWave(LogicBattleField& field, float deltaTime) {
    const std::shared_ptr<LogicBattleField> held = Field();
    const std::shared_ptr<LogicBattle> battle = field.Battle();
    // OnEnter does not set bMoveTo, so the order goes out here once more even if OnEnter has
    // already given it.
    if (!bMoveTo) {
        bMoveTo = true;
        battle->MoveToNextBattleField(false);
    }
    // Done once, when the first team fighter of the roster is within changeCamDist of its
    // destination; the camera then looks along the born point's forward. Without a scene, a born
    // point or a fighter it is tried again on the next step, and the fight does not wait for it.
    if (!switchCam && battle->FighterMgr != nullptr && !battle->FighterMgr->mTeamFigters.empty()) {
        const std::shared_ptr<Fighter> first = battle->FighterMgr->mTeamFigters.front();
        const std::shared_ptr<LogicBattleScene> scene = field.Scene();
        ReadyPoint* born = scene != nullptr ? scene->ActorBornPoint() : nullptr;
        if (first != nullptr && born != nullptr &&
            engine::Vector3::Distance(first->Position(), first->DestPosition()) <= changeCamDist) {
            switchCam = true;
            BattleCamera::Instance().SetBattleAuto(born->transform()->forward());
        }
    }
    // A wave skips the Start state: once the fighters are ready it goes directly to Fighting. The
    // return matters, because ChangeState makes this state leave and the roster step below belongs
    // to the search.
    if (battle->IsAllFightersReady()) {
        ChangeState(LogicBattleFieldStateType::Fighting);
        return;
    }
    field.RosterStep(deltaTime);
    if (IsLive()) {
        UpdateSceneTree(field);
    }
}

void LogicBattleFieldStateSearch::UpdateBoss(LogicBattleField& field, float deltaTime) {
    const std::shared_ptr<LogicBattleField> held = Field();
    const std::shared_ptr<LogicBattle> battle = field.Battle();
    // The flag is set before the calls, so the swap of monsters for the boss runs once. The
    // recorder is set up first, then the monsters leave, the boss is spawned and the transfer is
    // prepared; the transfer itself comes when the wait below is over.
    if (!hasSpawnedBoss) {
        hasSpawnedBoss = true;
        battle->InitRecorder();
        field.RemoveMonsters();
        if (!IsLive()) {
            return;
        }
        field.SpawnBoss();
        if (!IsLive()) {
            return;
        }
        battle->ReadyTransfer();
    }
    // The step that spawns the boss already counts. From 0.1 s with steps of 0.04 s the wait goes
    // 0.06, 0.02, -0.02, so the third step moves the team and enters Start.
    waitingTime -= deltaTime;
    if (waitingTime <= 0.0f) {
        battle->GoToTransferPoint();
        ChangeState(LogicBattleFieldStateType::Start);
    }
}

// ---- Start ----

void LogicBattleFieldStateStart::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    if (field->killBoss() && field->mBattleInfo != nullptr) {
        const LevelItem& level = *field->mBattleInfo;
        // Type 1 shows a warning and the fight follows as usual; type 2 sends Update to the
        // BossIntro state; other values do neither.
        if (level.mShowBossIntroType == 1) {
            Mgr().ShowBossWarning();
            if (!IsLive()) {
                return;
            }
        } else if (level.mShowBossIntroType == 2) {
            bSwitchBossIntro = true;
        }
        if (!level.mBattleBgm.empty()) {
            // The flag tells Fighting that the boss music is already running, so it is not started
            // a second time there. It is set before the music call.
            field->playingBattleMusic = true;
            PlayMusic(level.mBattleBgm);
        }
    }
    if (!IsLive()) {
        return;
    }
    if (const std::shared_ptr<LogicBattle> battle = field->Battle()) {
        battle->MoveToNextBattleField(false);
    }
}

void LogicBattleFieldStateStart::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    // The choice between intro and fight waits until the fighters are ready. Until then the roster
    // steps, and the culling tree follows the team if the step has not ended this state.
    if (!battle->IsAllFightersReady()) {
        field->RosterStep(deltaTime);
        if (IsLive()) {
            UpdateSceneTree(*field);
        }
        return;
    }
    ChangeState(bSwitchBossIntro ? LogicBattleFieldStateType::BossIntro : LogicBattleFieldStateType::Fighting);
}

// ---- Prepare (no creator) ----

void LogicBattleFieldStatePrepare::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr || battle->FighterMgr == nullptr) {
        return;
    }
    for (const std::shared_ptr<Fighter>& fighter : Copy(battle->FighterMgr->mTeamFigters)) {
        if (fighter != nullptr) {
            fighter->ForceIdle();
            if (!IsLive()) {
                return;
            }
        }
    }
}

void LogicBattleFieldStatePrepare::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    field->RosterStep(deltaTime);
    if (!IsLive()) {
        return;
    }
    // allIdle starts true and stays so for an empty list, so one fighter of side 0 and one of side
    // 1 are asked for as well. Without that, a field with nobody on it would go on to the next
    // state.
    bool allIdle = true;
    bool team = false;
    bool enemy = false;
    for (const std::shared_ptr<Fighter>& fighter : field->mFighters) {
        if (fighter == nullptr) {
            continue;
        }
        allIdle = allIdle && fighter->IsIdle();
        team = team || fighter->TeamSide() == 0;
        enemy = enemy || fighter->TeamSide() == 1;
    }
    if (allIdle && team && enemy) {
        ChangeState(LogicBattleFieldStateType::StartingFight);
    }
}

// ---- BossIntro ----

void LogicBattleFieldStateBossIntro::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mTeamFighters)) {
        if (fighter != nullptr) {
            fighter->ForceIdle();
            if (!IsLive()) {
                return;
            }
        }
    }
    // The first boss in the list gives the id for the intro page; it stays 0 when there is none.
    // Fighting, by contrast, keeps the last boss.
    bossId = 0;
    for (const std::shared_ptr<Fighter>& fighter : field->mFighters) {
        if (fighter != nullptr && fighter->IsBoss()) {
            bossId = fighter->InstanceId;
            break;
        }
    }
    openUI = false;
    // Both times run from the start of the intro, not one after the other. Without a level both
    // are 0 and the first Update goes to Fighting.
    uiShowTime = field->mBattleInfo != nullptr ? field->mBattleInfo->mShowBossIntroUITime : 0.0f;
    duration = field->mBattleInfo != nullptr ? field->mBattleInfo->mShowBossIntroDuration : 0.0f;
    Mgr().EnterBossIntro();
}

void LogicBattleFieldStateBossIntro::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    uiShowTime -= deltaTime;
    duration -= deltaTime;
    // The end is tested before the page. With a page time of 1 s and a duration of 3 s the page
    // opens after 1 s and the fight starts after 3 s; with 3 s for both, the page does not open.
    if (duration <= 0.0f) {
        ChangeState(LogicBattleFieldStateType::Fighting);
        return;
    }
    if (uiShowTime <= 0.0f && !openUI) {
        openUI = true;
        OpenPage(UIMgr::PAGE_ID_BOSS_INTRO, bossId);
        if (!IsLive()) {
            return;
        }
    }
    field->RosterStep(deltaTime);
}

void LogicBattleFieldStateBossIntro::OnLeave() {
    // Pairs with EnterBossIntro, which comes last in OnEnter.
    Mgr().ExitBossIntro();
}

// ---- BossIntroPrepare (no transition reaches it) ----

void LogicBattleFieldStateBossIntroPrepare::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr || leftTime <= 0.0f) {
        return;
    }
    leftTime -= deltaTime;
    field->RosterStep(deltaTime);
}

// ---- StartingFight (no transition reaches it) ----

void LogicBattleFieldStateStartingFight::OnEnter() {
    Mgr().SetBattleCamera();
    mCurrentStartingState = StartingState::None;
    mCurrentStartingStateTime = 0.0f;
}

void LogicBattleFieldStateStartingFight::Update(float deltaTime) {
    // The first step shows the start and returns without counting its time. The elapsed time is
    // compared with 0, so the next step already goes on to Fighting.
    if (mCurrentStartingState != StartingState::Show_Starting) {
        mCurrentStartingState = StartingState::Show_Starting;
        mCurrentStartingStateTime = 0.0f;
        Mgr().ShowStartFighting();
        return;
    }
    mCurrentStartingStateTime += deltaTime;
    if (mCurrentStartingStateTime >= 0.0f) {
        NextState();
    }
}

void LogicBattleFieldStateStartingFight::NextState() {
    ChangeState(LogicBattleFieldStateType::Fighting);
}

// ---- Fighting ----

void LogicBattleFieldStateFighting::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    battle->StartOutput();
    if (!IsLive()) {
        return;
    }
    if (field->killBoss()) {
        // In seconds of FightingTime. With 0 the countdown is announced and the rage begins on the
        // first step, because the lead of 10 puts the announcement at -10.
        bossRangBeginTime = static_cast<float>(GlobalConfig::IntOrZero(kBossRageTimeCfgId));
        if (field->mBattleInfo != nullptr && !field->mBattleInfo->mBattleBgm.empty() && !field->playingBattleMusic) {
            field->playingBattleMusic = true;
            PlayMusic(field->mBattleInfo->mBattleBgm);
        }
        if (battle->FighterMgr != nullptr) {
            battle->FighterMgr->SetPveMark();
        }
    }
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
        if (fighter == nullptr) {
            continue;
        }
        // A replay takes the start of its fighters from the record, not from OnFightingStart. The
        // boss is then not kept either; the rage timer, which needs it, does not run in a replay.
        if (battle->IsPlayRecord) {
            if (battle->Recorder != nullptr) {
                battle->Recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterStartFighting, fighter.get());
            }
            continue;
        }
        fighter->OnFightingStart();
        if (!IsLive()) {
            return;
        }
        if (fighter->IsBoss()) {
            boss = fighter; // the last boss of the list
        }
    }
    if (!IsLive()) {
        return;
    }
    // The order is part of the start: the fighters begin, passive skills are checked, the roster
    // takes a step of no length, and then the begin-of-fight buffs are checked. The manager hears
    // of the start last, when this setup is complete.
    field->CheckFightersPassiveSkill();
    if (!IsLive()) {
        return;
    }
    field->RosterStep(0.0f);
    if (!IsLive()) {
        return;
    }
    field->CheckBuffs(static_cast<int>(BuffTriggerType::Trigger_Begin_Fighting));
    if (!IsLive()) {
        return;
    }
    Mgr().OnFightingStart();
}

void LogicBattleFieldStateFighting::UpdateRageTimer(const std::shared_ptr<LogicBattleField>& field) {
    const float t = field->FightingTime;
    // The two opening events go out once. With a rage time of 90 the first step at or past 80
    // sends 10. If that step is at 80.3 and the boss lives, the branch below sends 9 right after
    // it, since 9.7 is cut to a whole number.
    if (!notifyShowBossLeftTime && t >= bossRangBeginTime - kRageAnnounceLead) {
        notifyShowBossLeftTime = true;
        EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME, true));
        if (!IsLive()) {
            return;
        }
        EventMgr::DispatchEvent(
            CoreEvent<int>(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME, static_cast<int>(kRageAnnounceLead)));
        if (!IsLive()) {
            return;
        }
    }
    // Kept: the rage buff is cast again every step until its function sets the status;
    // recorded battles replay alike only so.
    if (t >= bossRangBeginTime && boss != nullptr && !boss->StateData().IsRageStatus) {
        boss->OnEnterRage();
    } else if (notifyShowBossLeftTime && boss != nullptr && boss->IsAlive()) {
        EventMgr::DispatchEvent(
            CoreEvent<int>(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME, static_cast<int>(bossRangBeginTime - t)));
    }
}

void LogicBattleFieldStateFighting::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    // A boss fight runs its rage timer before the roster step, outside replays. A wave instead
    // looks for a pending boss challenge on the manager's battle and, if there is one, ends in
    // peace without another roster step.
    if (field->killBoss()) {
        if (!battle->IsPlayRecord) {
            UpdateRageTimer(field);
            if (!IsLive()) {
                return;
            }
        }
    } else {
        const std::shared_ptr<BaseBattle>& current = Mgr().Battle();
        if (current != nullptr && current->ChallengeBoss) {
            field->PeaceEnd();
            return;
        }
    }
    field->RosterStep(deltaTime);
    if (!IsLive()) {
        return;
    }
    // A result set elsewhere, such as during the roster step, is kept; the check runs while there
    // is none. Any result then leads out of this state in the same step.
    if (field->Result == FightingResult::None) {
        field->CheckFightingResult(*battle);
    }
    switch (field->Result) {
    case FightingResult::Win: ChangeState(LogicBattleFieldStateType::Win); return;
    case FightingResult::Failed: ChangeState(LogicBattleFieldStateType::Failed); return;
    case FightingResult::Peace: ChangeState(LogicBattleFieldStateType::End); return;
    default: return;
    }
}

void LogicBattleFieldStateFighting::OnLeave() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    // The state is on its way out here, so the checks ask the field, not the state, whether the
    // battle still stands. The replay's end is told before the output is closed.
    if (const std::shared_ptr<BaseBattle>& current = Mgr().Battle(); current != nullptr && current->IsPlayRecord) {
        Mgr().OnReplayEnd();
        if (!field->IsLive()) {
            return;
        }
    }
    battle->EndOutput();
    if (!field->IsLive()) {
        return;
    }
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
        // Fighters that were not spawned or are already disposed get no end call.
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsDisposed) {
            fighter->OnFightingEnd();
            if (!field->IsLive()) {
                return;
            }
        }
    }
    // The flag is cleared for a level with its own music, but the battle's music comes back after
    // a boss fight alone. A wave does not start that track in this code, so it has nothing to
    // switch back.
    if (field->mBattleInfo != nullptr && !field->mBattleInfo->mBattleBgm.empty()) {
        field->playingBattleMusic = false;
        if (field->killBoss()) {
            PlayMusic(battle->BgMusic());
        }
    }
    if (battle->IsPlayRecord && LuaMgr::HasInstance()) {
        if (luabind::State* lua = LuaMgr::Instance()->luaState) {
            // A failed script is logged and nothing more; it does not hold up the change of state.
            const auto result = lua->DoString("ManagerContainer.LuaBattleMgr:CloseErrorQuitBattleMsgBox()");
            if (!result) {
                DebugHelper::LogError("LogicBattleField: closing the replay's error box failed");
            }
        }
    }
}

// ---- Win ----

void LogicBattleFieldStateWin::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mTeamFighters)) {
        if (fighter != nullptr && fighter->IsAlive()) {
            fighter->ForceIdle();
            if (!IsLive()) {
                return;
            }
        }
    }
    // A live fight writes its end into the record. A replay must not add to the record it is
    // playing, so it works out its result from it instead.
    if (const std::shared_ptr<BattleRecorder> recorder = battle->Recorder) {
        if (battle->IsPlayRecord) {
            recorder->CalculateReplayResult();
        } else {
            recorder->RecordBattleEnd(field->IsWin());
        }
    }
    if (field->mBattleInfo != nullptr) {
        // Kept: a won boss fight marks the level passed, a won wave clears the mark; the win
        // state reads the mark to choose the next level, and a replay must choose alike.
        field->mBattleInfo->HasPassed = field->killBoss();
    }
    if (battle->IsPlayRecord) {
        delayTime = static_cast<float>(GlobalConfig::IntOrZero(kReplayWinDelayCfgId));
    } else if (field->mBattleInfo != nullptr) {
        delayTime = field->killBoss() ? field->mBattleInfo->bossDelayEndTime : field->mBattleInfo->monsterDelayEndTime;
    } else {
        delayTime = 0.0f;
    }
}

void LogicBattleFieldStateWin::Update(float deltaTime) {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    delayTime -= deltaTime;
    bool ready = true;
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
        // Dead, disposed and idle fighters do not hold up the end.
        if (fighter == nullptr || fighter->IsDisposed || !fighter->IsAlive() || fighter->IsIdle()) {
            continue;
        }
        // With the wait disabled a busy fighter is forced idle and does not clear ready, so the
        // delay alone decides.
        if (field->DisableWaitFighterReadyOnWin()) {
            fighter->ForceIdle();
            if (!IsLive()) {
                return;
            }
        } else {
            ready = false;
        }
    }
    if (!IsLive()) {
        return;
    }
    // Both conditions must hold. With a delay of 2 s and a fighter busy until 2.5 s, the end comes
    // on the first step that finds it idle; the delay simply runs below 0 meanwhile.
    if (ready && delayTime <= 0.0f) {
        ChangeState(LogicBattleFieldStateType::End);
    }
}

// ---- Failed ----

void LogicBattleFieldStateFailed::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    if (field == nullptr) {
        return;
    }
    // Unlike in the win state, the living enemies are made idle too, since they are the ones still
    // standing.
    for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
        if (fighter != nullptr && fighter->IsAlive()) {
            fighter->ForceIdle();
            if (!IsLive()) {
                return;
            }
        }
    }
    if (field->mBattleInfo != nullptr) {
        delayTime = field->killBoss() ? field->mBattleInfo->bossDelayEndTime : field->mBattleInfo->monsterDelayEndTime;
    } else {
        delayTime = 0.0f;
    }
}

// Time alone ends this state; nobody's idle state is waited for.
void LogicBattleFieldStateFailed::Update(float deltaTime) {
    delayTime -= deltaTime;
    if (delayTime <= 0.0f) {
        ChangeState(LogicBattleFieldStateType::End);
    }
}

namespace {

// The living fighters that are not the team's leave, the last first; false when that ended the
// battle.
bool DisposeLivingEnemies(const LogicBattleField& field) {
    // The copy keeps the indices valid when Dispose changes the field's list. Dead enemies are
    // passed over here and are left to the End state's own loop.
    const BattleField::FighterList fighters = field.mFighters;
    for (std::size_t i = fighters.size(); i-- > 0;) {
        const std::shared_ptr<Fighter>& fighter = fighters[i];
        if (fighter != nullptr && fighter->TeamSide() != 0 && fighter->IsAlive()) {
            fighter->Dispose();
            if (!field.IsLive()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void LogicBattleFieldStateFailed::OnLeave() {
    // The old state leaves before the new one enters, so the surviving enemies are disposed before
    // End reports the defeat.
    if (const std::shared_ptr<LogicBattleField> field = Field()) {
        (void)DisposeLivingEnemies(*field);
    }
}

// ---- End ----

void LogicBattleFieldStateEnd::OnEnter() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (battle == nullptr) {
        return;
    }
    const bool bossBattle = field->killBoss();
    // The manager hears the result before anything on the field is cleaned up. A field without a
    // result reports nothing here but is still cleaned up below.
    switch (field->Result) {
    case FightingResult::Win: Mgr().OnBattleWin(bossBattle); break;
    case FightingResult::Peace: Mgr().OnBattleForceStop(bossBattle); break;
    case FightingResult::Failed: Mgr().OnBattleFailed(bossBattle, 0, 0, true); break;
    default: break;
    }
    if (!IsLive()) {
        return;
    }
    mWaitTime = GlobalFloat(bossBattle ? m_relive_delay_time_cfgid : kMonsterEndWaitCfgId);
    battle->bNeedBackToLastPos = bossBattle;
    battle->BackToPos = field->PreSpawnPos();
    // Kept in the state because OnLeave needs it after the manager has been told of the battle's
    // end.
    isPlayRecord = battle->IsPlayRecord;
    mEndInfo = std::make_shared<BattleEndInfo>();
    mEndInfo->set_IsPlayRecord(isPlayRecord);
    battle->EndStatistics();
    if (!IsLive()) {
        return;
    }
    if (bossBattle) {
        // The factors of a challenge apply to its one boss fight.
        battle->Factors.reset();
        if (const std::shared_ptr<LogicBattleScene> scene = field->Scene()) {
            scene->RestoreSkyboxMat();
        }
        EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_RESTORE_SCENE, true));
        if (!IsLive()) {
            return;
        }
    } else {
        // Dead monsters fade over the configured wait, so this has to come before a replay sets
        // the wait to 0.
        const BattleField::FighterList fighters = field->mFighters;
        for (std::size_t i = fighters.size(); i-- > 0;) {
            const std::shared_ptr<Fighter>& fighter = fighters[i];
            if (fighter != nullptr && fighter->IsNpc() && fighter->IsSpawned && !fighter->IsAlive()) {
                if (FighterGoCtrl* view = fighter->Ctrl()) {
                    view->FadeOut(mWaitTime);
                }
            }
        }
        // The drop positions are laid around the monsters, so this comes before the loop below,
        // which disposes them.
        field->DropItems();
        if (!IsLive()) {
            return;
        }
    }
    const BattleField::FighterList fighters = field->mFighters;
    for (std::size_t i = fighters.size(); i-- > 0;) {
        const std::shared_ptr<Fighter>& fighter = fighters[i];
        if (fighter == nullptr) {
            continue;
        }
        // The living team is healed and made idle, the dead are revived with 100. An enemy already
        // disposed still has its view told, a spawned one is disposed now, and one that was not
        // spawned is left alone.
        if (fighter->TeamSide() == 0) {
            if (fighter->IsAlive()) {
                fighter->ResetLife();
                fighter->ForceIdle();
            } else {
                fighter->Relive(100);
            }
        } else if (fighter->IsDisposed) {
            if (FighterGoCtrl* view = fighter->Ctrl()) {
                view->OnDisposed(true);
            }
        } else if (fighter->IsSpawned) {
            fighter->Dispose();
        }
        if (!IsLive()) {
            return;
        }
    }
    if (field->HasTeamMemberDead()) {
        Mgr().PlayCameraReliveEffect();
    }
    if (battle->Recorder != nullptr) {
        battle->CloseRecorder();
    }
    if (isPlayRecord) {
        // The fade above has already taken the configured time.
        mWaitTime = 0.0f;
    }
}

void LogicBattleFieldStateEnd::Update(float deltaTime) {
    // A replay enters with 0, so its first step finishes the field.
    mWaitTime -= deltaTime;
    if (mWaitTime <= 0.0f) {
        ChangeState(LogicBattleFieldStateType::None);
    }
}

void LogicBattleFieldStateEnd::OnLeave() {
    const std::shared_ptr<LogicBattleField> field = Field();
    const std::shared_ptr<LogicBattle> battle = field != nullptr ? field->Battle() : nullptr;
    if (field == nullptr) {
        return;
    }
    // Enemies are disposed before ClearFighter, because the helper finds them through the field's
    // list.
    if (!DisposeLivingEnemies(*field)) {
        return;
    }
    field->ClearFighter();
    // mEndInfo is missing when OnEnter stopped early; the manager then gets no value instead of
    // false.
    Mgr().OnBattleEnd(0, mEndInfo != nullptr ? std::optional<bool>(mEndInfo->IsPlayRecord()) : std::nullopt);
    if (!field->IsLive()) {
        return;
    }
    // The roster's team is put back last, after the manager has closed the replay, and not if that
    // ended this field.
    if (isPlayRecord && battle != nullptr && battle->FighterMgr != nullptr) {
        battle->FighterMgr->RestoreTeamFighters();
    }
}

// ---- EditorFighting (no transition reaches it) ----

void LogicBattleFieldStateEditorFighting::OnEnter() {
    if (const std::shared_ptr<LogicBattleField> field = Field()) {
        // There is no spawned check here as there is in OnLeave: whoever is on the list is
        // started.
        for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
            if (fighter != nullptr) {
                fighter->OnFightingStart();
                if (!IsLive()) {
                    return;
                }
            }
        }
    }
}

void LogicBattleFieldStateEditorFighting::OnLeave() {
    if (const std::shared_ptr<LogicBattleField> field = Field()) {
        for (const std::shared_ptr<Fighter>& fighter : Copy(field->mFighters)) {
            if (fighter != nullptr && fighter->IsSpawned && !fighter->IsDisposed) {
                fighter->OnFightingEnd();
                if (!field->IsLive()) {
                    return;
                }
            }
        }
    }
}

} // namespace rpg
