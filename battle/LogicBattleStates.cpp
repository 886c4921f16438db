/*
 * Runs a battle through states that hand over with ChangeState: set-up, stepped preloading, the
 * field loop, a win and an end. They share one LogicBattle, reached through mBattle(). Calls into
 * the battle and event dispatches can move the machine on, so IsLive() is asked after many of them
 * and the method returns once it is false. The field loop also loads replays: fighters and
 * prepared assets arrive independently, and the replay field starts when both are in.
 */
#include "battle/LogicBattleStates.h"

#include "actors/ActorData.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/SceneItem.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"

#include "platform/engine/Quaternion.h"

namespace rpg {

namespace {

// Null when there is no manager; the callers take that as no role load to start or wait for, so
// preloading step 2 passes.
BattleMgr* Manager() {
    return BattleMgr::HasInstance() ? BattleMgr::Instance() : nullptr;
}

} // namespace

// Each key is the same type value the class passes to its base constructor; a new state class
// needs its own entry here.
void LogicBattleState::RegisterCreators(CreatorTable& table) {
    table[LogicBattleStateType::Start] = &LogicBattleStateStart::Creator;
    table[LogicBattleStateType::Preloading] = &LogicBattleStatePreloading::Creator;
    table[LogicBattleStateType::Battle] = &LogicBattleStateBattle::Creator;
    table[LogicBattleStateType::BattleWin] = &LogicBattleStateWin::Creator;
    table[LogicBattleStateType::End] = &LogicBattleStateEnd::Creator;
}

// --- Start ---

void LogicBattleStateStart::OnEnter() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr) {
        return;
    }
    battle->InitScene();
    battle->InitCamera();
    battle->InitFighterMgr();
    battle->InitCommonBuffs();
    battle->InitCommonAssets();
}

void LogicBattleStateStart::Update(float /*deltaTime*/) {
    // Leaves on the first update without a condition, as the set-up in OnEnter is done within that
    // call.
    ChangeState(LogicBattleStateType::Preloading);
}

// --- Preloading ---

void LogicBattleStatePreloading::OnEnter() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr) {
        return;
    }
    // Undone by RestoreLoadSetting in OnLeave; the two calls have to stay a pair.
    battle->SetLoadSetting();
    mStep = 1;
    LoadScene();
}

void LogicBattleStatePreloading::OnLeave() {
    if (const std::shared_ptr<LogicBattle> battle = mBattle()) {
        battle->RestoreLoadSetting();
    }
}

void LogicBattleStatePreloading::LoadScene() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (const std::shared_ptr<LogicBattleScene> scene = battle->BattleScene) {
        scene->StartLoad();
    }
}

void LogicBattleStatePreloading::LoadRole() {
    mBattle()->NotifyLoadProgress(0.2f);
    // The progress notice may have moved the battle out of this state. Checking before mStep
    // advances keeps a left state from starting another load; the next two loaders do the same.
    if (!IsLive()) {
        return;
    }
    mStep = 2;
    if (BattleMgr* mgr = Manager()) {
        mgr->LoadRole();
    }
}

void LogicBattleStatePreloading::LoadFlyWord() {
    mBattle()->NotifyLoadProgress(0.3f);
    if (!IsLive()) {
        return;
    }
    mStep = 3;
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->StartLoad();
    }
}

void LogicBattleStatePreloading::LoadPrepareAssets() {
    mBattle()->NotifyLoadProgress(0.4f);
    if (!IsLive()) {
        return;
    }
    mStep = 4;
    BattlePrepareManager::Instance().StartLoad();
}

void LogicBattleStatePreloading::EndLoad() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    battle->OnLoadComplete();
    // OnLoadComplete may already have changed the state, and a second ChangeState from here would
    // then override that move.
    if (!IsLive()) {
        return;
    }
    ChangeState(LogicBattleStateType::Battle);
}

void LogicBattleStatePreloading::Update(float /*deltaTime*/) {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr || !IsLive()) {
        return;
    }
    // Each step polls the load started by the step before and starts the next one, so the loads
    // run one after another: scene, roles, fly words, prepared assets.
    switch (mStep) {
    case 1:
        if (battle->BattleScene != nullptr && battle->BattleScene->IsLoaded()) {
            LoadRole();
        }
        break;
    case 2: {
        const BattleMgr* mgr = Manager();
        if (mgr == nullptr || !mgr->bLoadingRoleModel) {
            LoadFlyWord();
        }
        break;
    }
    case 3:
        // A missing manager counts as loaded, matching LoadFlyWord, which starts nothing in that
        // case.
        if (!BattleFlyWordMgr::HasInstance() || BattleFlyWordMgr::Instance()->Loaded()) {
            LoadPrepareAssets();
        }
        break;
    case 4:
        // Two more updates pass before the end: if loading is seen finished in update 10, step 5
        // runs in update 11 and EndLoad in update 12.
        if (!BattlePrepareManager::Instance().IsLoading()) {
            mStep = 5;
        }
        break;
    case 5: mStep = 6; break;
    case 6: EndLoad(); break;
    default: break;
    }
}

// --- Battle ---

LogicBattleStateBattle::~LogicBattleStateBattle() = default;

void LogicBattleStateBattle::OnEnter() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr) {
        return;
    }
    BattleCamera::Instance().Initialize(*battle);
    if (MusicMgr::HasInstance()) {
        MusicMgr::Instance()->PlayBGMusic(battle->BgMusic());
    }
    battle->InitTeamFighterPos();
    // Placing the team may end this state, and the next battle must not be entered from a state
    // that was left.
    if (!IsLive()) {
        return;
    }
    battle->EnterNextBattle();
}

// Clears what a replay load still in flight has registered, so its events no longer reach this
// state.
void LogicBattleStateBattle::OnLeave() {
    mListeners.RemoveAll();
    mAwaitedFighters.clear();
}

void LogicBattleStateBattle::Update(float deltaTime) {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr) {
        return;
    }
    const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField();
    // No current field is taken as nothing left to fight, and the battle goes to the win state.
    if (field == nullptr) {
        ChangeState(LogicBattleStateType::BattleWin);
        return;
    }
    field->Update(deltaTime);
    // Any field state but None means the field is still running; the result below is read only
    // once it has stopped.
    if (!IsLive() || field->CurrentState() != LogicBattleFieldStateType::None) {
        return;
    }
    // Tested before the result, so the end of a replayed fight does not go through the win flow
    // and its level checks.
    if (const std::shared_ptr<BattleField> current = battle->CurBattleField();
        current != nullptr && current->mIsPlayingRecorder) {
        battle->ContinueCurrentBattle();
        return;
    }
    switch (field->Result) {
    case FightingResult::Peace:
        // Reached on every update while the field rests at Peace, also during the replay load;
        // bLoadedReplayActor keeps that load from starting twice.
        if (battle->IsPlayRecord) {
            LoadReplayActors();
        } else {
            battle->ContinueCurrentBattle();
        }
        break;
    case FightingResult::Failed: battle->ContinueCurrentBattle(); break;
    case FightingResult::Win: {
        const std::shared_ptr<LevelItem> level = battle->CurLevelItem();
        // A won fight whose level is not yet passed carries on in the same level; only a passed
        // level leads to the next battle or the win state.
        if (level == nullptr || !level->HasPassed) {
            battle->ContinueCurrentBattle();
            break;
        }
        if (battle->BattleScene == nullptr || !battle->BattleScene->HasNextBattle()) {
            ChangeState(LogicBattleStateType::BattleWin);
            return;
        }
        // Kept across a direct move by the battle manager: only a wait that ends here starts anew.
        timeout -= deltaTime;
        // The acknowledgement is tested first, so it wins when it arrives in the update in which
        // the time runs out. Without it, 0.05 left and a step of 0.1 give -0.05: the current
        // battle continues and a full wait starts again.
        if (battle->mServerAckOk) {
            battle->EnterNextBattle();
            if (!IsLive()) {
                return;
            }
            battle->mServerAckOk = false;
            timeout = LogicBattle::kServerAckTimeout;
        } else if (timeout <= 0.0f) {
            battle->ContinueCurrentBattle();
            timeout = LogicBattle::kServerAckTimeout;
        }
        break;
    }
    case FightingResult::None: break;
    }
}

// --- replay load ---

void LogicBattleStateBattle::AbandonReplay(const char* why) {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    DebugHelper::LogError(std::string("replay refused: ") + why);
    battle->CloseRecorder();
    battle->ContinueCurrentBattle();
}

void LogicBattleStateBattle::LoadReplayActors() {
    if (bLoadedReplayActor) {
        return;
    }
    const std::shared_ptr<LogicBattle> battle = mBattle();
    const std::shared_ptr<BattleRecorder> recorder = battle->Recorder;
    if (recorder == nullptr || battle->FighterMgr == nullptr) {
        AbandonReplay("no record");
        return;
    }
    // The record's level is looked up now, before the team is set aside: a record of another
    // map, or of a level its map lacks, cannot be replayed here.
    if (recorder->mMapId != battle->SceneId()) {
        AbandonReplay("the record is of another map");
        return;
    }
    if (SceneItem(recorder->mMapId).GetLevelItem(recorder->mLevelId) == nullptr) {
        AbandonReplay("the record's level is not on its map");
        return;
    }
    // Set ahead of the loads and held until CheckReplayLoadOK finishes, so updates in between do
    // not begin again.
    bLoadedReplayActor = true;
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().SetCameraMode(CameraMode::Camera_None);
    }
    const std::shared_ptr<FighterManager> roster = battle->FighterMgr;
    // The current team is cached before the record's actors are added to the same roster.
    roster->CacheTeamFighters();
    prepareResOk = false;
    fighterResOk = false;
    curLoadCnt = 0;
    totalLoadCnt = static_cast<int>(recorder->mLeftActors.size());
    // Clearing first avoids double registration after an earlier load. Both listeners are in place
    // before any load starts, so a result reported within the starting call is not missed.
    mListeners.RemoveAll();
    mListeners.Add<&LogicBattleStateBattle::OnReplayFighterLoaded>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED);
    mListeners.Add<&LogicBattleStateBattle::OnReplayPrepareLoadOk>(ECoreEventType::EID_PREPARE_LOAD_OK);
    const std::vector<std::shared_ptr<ActorData>> actors = recorder->mLeftActors;
    roster->AddFighters(actors, 0);
    // Links each hero and its pet in both directions by fighter id; the pet is found through its
    // actor id and is skipped if the roster lacks it.
    for (const std::shared_ptr<Fighter>& hero : roster->mTeamHeroFighters) {
        if (hero == nullptr || hero->Actor() == nullptr || !hero->Actor()->HasPet()) {
            continue;
        }
        if (const std::shared_ptr<Fighter> pet = roster->GetTeamMemberById(hero->Actor()->PetData()->mId)) {
            pet->mOwnerId = hero->Id();
            hero->mUsedPetId = pet->Id();
        }
    }
    mAwaitedFighters.clear();
    int silent = 0;
    for (const std::shared_ptr<ActorData>& actor : actors) {
        const std::shared_ptr<Fighter> f = actor != nullptr ? roster->GetFighterByID(actor->mId, 0, 0) : nullptr;
        FighterGoCtrl* ctrl = f != nullptr ? f->Ctrl() : nullptr;
        if (ctrl != nullptr) {
            // Listed before AsyncLoad because the load event may come within that call and must
            // find the fighter; a false return takes the entry off again.
            mAwaitedFighters.push_back(f);
            if (!ctrl->AsyncLoad()) {
                mAwaitedFighters.pop_back();
                ++silent;
            }
        } else {
            ++silent;
        }
    }
    BattlePrepareManager::Instance().StartLoad();
    if (!IsLive()) {
        return;
    }
    // Actors whose view will never report a load count as loaded now; a record without left
    // actors has nothing to wait for.
    for (int i = 0; i < silent && bLoadedReplayActor && !fighterResOk && IsLive(); ++i) {
        CountReplayFighter();
    }
    // CountReplayFighter raises the count before comparing, so it can never match a total of 0;
    // the empty case is completed here.
    if (totalLoadCnt == 0 && bLoadedReplayActor && !fighterResOk && IsLive()) {
        OnReplayFightersLoaded();
    }
}

void LogicBattleStateBattle::CountReplayFighter() {
    curLoadCnt += 1;
    if (curLoadCnt == totalLoadCnt) {
        OnReplayFightersLoaded();
    }
}

void LogicBattleStateBattle::OnReplayFightersLoaded() {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle != nullptr && battle->FighterMgr != nullptr) {
        const std::shared_ptr<FighterManager> roster = battle->FighterMgr;
        // Walks a copy, so a change to the roster's list during Spawn cannot invalidate the loop.
        const FighterManager::FighterList heroes = roster->mTeamHeroFighters;
        for (const std::shared_ptr<Fighter>& hero : heroes) {
            if (hero == nullptr) {
                continue;
            }
            hero->Spawn(engine::Vector3::zero(), engine::Vector3(0.0f, 0.0f, 1.0f), engine::Quaternion::identity(),
                        true);
            if (!IsLive()) {
                return;
            }
            if (hero->Actor() != nullptr && hero->Actor()->HasPet()) {
                if (const std::shared_ptr<Fighter> pet = roster->GetTeamMemberById(hero->Actor()->PetData()->mId)) {
                    pet->Spawn(engine::Vector3::zero(), engine::Vector3(0.0f, 0.0f, 1.0f),
                               engine::Quaternion::identity(), true);
                    if (!IsLive()) {
                        return;
                    }
                }
            }
        }
    }
    // Set only after the whole team has spawned, since CheckReplayLoadOK takes it as leave to
    // start the field.
    fighterResOk = true;
    mListeners.Remove<&LogicBattleStateBattle::OnReplayFighterLoaded>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED);
    mAwaitedFighters.clear();
    CheckReplayLoadOK();
}

void LogicBattleStateBattle::OnReplayFighterLoaded(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    // Load events of fighters that are not awaited must not raise the count, or the team would
    // spawn too early.
    if (!IsLive() || !TakeAwaitedFighter(mAwaitedFighters, e.Data())) {
        return;
    }
    CountReplayFighter();
}

void LogicBattleStateBattle::OnReplayPrepareLoadOk(const CoreEvent<bool>& /*e*/) {
    if (!IsLive()) {
        return;
    }
    mListeners.Remove<&LogicBattleStateBattle::OnReplayPrepareLoadOk>(ECoreEventType::EID_PREPARE_LOAD_OK);
    prepareResOk = true;
    CheckReplayLoadOK();
}

void LogicBattleStateBattle::CheckReplayLoadOK() {
    // Called from both load paths in either order; the first caller returns here and the second
    // goes on.
    if (!prepareResOk || !fighterResOk) {
        return;
    }
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr || battle->Recorder == nullptr || battle->BattleScene == nullptr) {
        // Releases the guard, so a later update can try the replay load again.
        bLoadedReplayActor = false;
        return;
    }
    const std::shared_ptr<BattleRecorder> recorder = battle->Recorder;
    const SceneItem map(recorder->mMapId);
    const std::shared_ptr<LevelItem> level = map.GetLevelItem(recorder->mLevelId);
    const int index = level != nullptr ? map.GetLevelIndex(level->LevelId) : 0;
    const std::shared_ptr<LogicBattleScene> scene = battle->BattleScene;
    scene->CreateReplayBattle(index);
    if (const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField()) {
        // Result and time are reset before the state changes, so the restarted field does not
        // carry the values of the fight before.
        field->Result = FightingResult::None;
        field->FightingTime = 0.0f;
        field->set_CurrentState(LogicBattleFieldStateType::Search);
        if (!IsLive()) {
            return;
        }
    }
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_REPLAY_BATTLE_LOADOK, true));
    if (!IsLive()) {
        return;
    }
    // Cleared last, so the guard still holds while listeners handle the load event.
    bLoadedReplayActor = false;
}

// --- BattleWin ---

void LogicBattleStateWin::Update(float deltaTime) {
    const std::shared_ptr<LogicBattle> battle = mBattle();
    if (battle == nullptr) {
        return;
    }
    if (const std::shared_ptr<FighterManager> roster = battle->FighterMgr) {
        roster->FixedUpdate(deltaTime);
    }
    if (!IsLive()) {
        return;
    }
    // mWaitTime starts at 0, so unless it is raised from outside, the first positive step makes it
    // negative and the state ends after one roster update.
    mWaitTime -= deltaTime;
    if (mWaitTime <= 0.0f) {
        ChangeState(LogicBattleStateType::End);
    }
}

} // namespace rpg
