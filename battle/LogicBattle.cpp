/*
 * Runs a normal battle from its start data: it builds the scene, the fighter manager and the
 * precached assets, then drives a state object each frame until shutdown. Each wave is opened by
 * reseeding, switching or reopening the scene's battlefield and putting that field into its first
 * state. The team is walked or placed between fields using the ready points of the scene's born
 * point. Team changes in mid-battle go through an asynchronous load that ends when both the
 * fighters and the prepared resources have reported. State changes, spawns and events can end the
 * battle from inside a call, so methods hold a shared pointer to themselves and test IsLive()
 * again after such steps.
 */
#include "battle/LogicBattle.h"

#include "actors/ActorData.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRandom.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/LogicBattleStates.h"
#include "battle/ReadyPoint.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/GlobalConfig.h"
#include "presentation/BattleCamera.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <utility>

namespace rpg {

namespace {

constexpr engine::Vector3 kForward{0.0f, 0.0f, 1.0f};

// The global values whose effects every normal battle precaches, in this order.
constexpr int kCommonEffectGlobals[] = {16, 17, 18, 19, 49, 50, 32};
// The effect played when the team is carried to a boss point.
constexpr int kTransferEffectGlobal = 77;

// Asks for the instance only when one exists; callers treat null as "no manager" and skip that
// part of their work.
BattleMgr* Manager() {
    return BattleMgr::HasInstance() ? BattleMgr::Instance() : nullptr;
}

} // namespace

LogicBattle::LogicBattle(LogicBattleStartInfo startData, bool logicOnly, EndConditions endCondList)
    : BaseBattle(BattleMode::Normal, std::move(endCondList)), mStartInfo(std::move(startData)) {
    IsLogicOnly = logicOnly;
}

LogicBattle::~LogicBattle() = default;

// Works only while a shared_ptr owns the battle, so it must not be called from the constructor.
std::shared_ptr<LogicBattle> LogicBattle::Self() {
    return std::static_pointer_cast<LogicBattle>(shared_from_this());
}

// --- what the normal battle answers ---

int LogicBattle::CurLevelMonsterLv() const {
    const std::shared_ptr<LevelItem> level = CurLevelItem();
    return level != nullptr ? level->mMonsterLv : 1;
}

// The list is fetched anew on each call and stored in a member, so the returned pointer stays
// usable but its contents change with the next call. Null means that there is no start data, as
// after ShutDown.
const BaseBattle::ActorList* LogicBattle::MyFighters() const {
    if (!mStartInfo) {
        return nullptr;
    }
    mMyFighters = mStartInfo->GetMyFighters();
    return &mMyFighters;
}

const BaseBattle::ActorList* LogicBattle::EnemyFighters() const {
    if (!mStartInfo) {
        return nullptr;
    }
    // The enemies depend on the current scene, so this list too is fetched again on each call
    // instead of being kept.
    mEnemyFighters = mStartInfo->GetEnemyFighters(BattleScene.get());
    return &mEnemyFighters;
}

const BaseBattle::ActorList* LogicBattle::TeamPlayerActors() const {
    return &mTeamPlayerActors;
}

std::shared_ptr<LevelItem> LogicBattle::CurLevelItem() const {
    return mStartInfo ? mStartInfo->curLevelItem : nullptr;
}

engine::Vector3 LogicBattle::BattleBossCamPos() const {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    // The zero vector stands for "no field or no wave point yet"; the rotation and the far
    // distance below fall back in the same way.
    return field != nullptr && field->CurrentWavePoint() != nullptr ? field->CurrentWavePoint()->BossCamPos()
                                                                    : engine::Vector3::zero();
}

engine::Vector3 LogicBattle::BattleBossCamRot() const {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    return field != nullptr && field->CurrentWavePoint() != nullptr ? field->CurrentWavePoint()->BossCamRot()
                                                                    : engine::Vector3::zero();
}

float LogicBattle::BattleCamFar() const {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    return field != nullptr && field->CurrentWavePoint() != nullptr ? field->CurrentWavePoint()->CamFar() : 0.0f;
}

bool LogicBattle::IsKillingBoss() const {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    return field != nullptr && field->killBoss();
}

// Having nobody to wait for counts as ready: no manager, an empty team or null entries all give
// true. IsAllFighterIdle differs, as it gives false while there is no battlefield.
bool LogicBattle::IsAllFightersReady() const {
    if (FighterMgr == nullptr) {
        return true;
    }
    return std::all_of(FighterMgr->mTeamFigters.begin(), FighterMgr->mTeamFigters.end(),
                       [](const std::shared_ptr<Fighter>& f) { return f == nullptr || f->IsIdle(); });
}

// --- properties ---

std::int32_t LogicBattle::SceneId() const noexcept {
    return mStartInfo ? mStartInfo->SceneId() : 0;
}

std::int32_t LogicBattle::LevelId() const noexcept {
    return mStartInfo ? mStartInfo->LevelId() : 0;
}

std::shared_ptr<SceneItem> LogicBattle::CurSceneItem() const {
    return mStartInfo ? mStartInfo->curSceneItem : nullptr;
}

int LogicBattle::GameMode() const {
    return BattleScene != nullptr ? BattleScene->GameMode() : 0;
}

LogicBattleStateType LogicBattle::CurrentState() const {
    return CurrentStateOf(mState);
}

void LogicBattle::set_CurrentState(LogicBattleStateType value) {
    SetCurrentState(mState, Self(), value);
}

// -1 means no scene, which keeps it apart from 0, the first battlefield.
int LogicBattle::BattleIdx() const {
    return BattleScene != nullptr ? BattleScene->CurrentBattleIdx() : -1;
}

std::shared_ptr<LogicBattleField> LogicBattle::CurrentBattleField() const {
    return BattleScene != nullptr ? BattleScene->CurrentBattleField : nullptr;
}

bool LogicBattle::IsAllFighterIdle() const {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    return field != nullptr && field->bIsAllFighterIdle();
}

std::string LogicBattle::BgMusic() const {
    if (BattleScene != nullptr && BattleScene->MapData() && !BattleScene->MapData()->bgmusic.empty()) {
        return BattleScene->MapData()->bgmusic;
    }
    return MusicMgr::music_battle_default;
}

// --- life cycle ---

void LogicBattle::Start(int seed, FactorList factors) {
    BaseBattle::Start(seed, std::move(factors));
    ChallengeBoss = false;
    set_CurrentState(LogicBattleStateType::Start);
    // Only the battle that the manager currently holds may sync the teams; another instance being
    // started leaves them alone.
    if (BattleMgr* mgr = Manager(); mgr != nullptr && mgr->Battle().get() == this) {
        mgr->SyncTeams(false);
    }
    // Entering the start state or syncing the teams may already have ended the battle, and then no
    // centre point may be created for it.
    if (!IsLive()) {
        return;
    }
    // Created once and reused if it still exists. DontDestroyOnLoad keeps it through scene
    // changes, so ShutDown has to destroy it explicitly.
    if (TeamCenterPoint == nullptr) {
        engine::GameObject* go = engine::GameObject::Create(kTeamCenterPointName);
        go->set_layer(engine::LayerMask::NameToLayer(kTeamCenterPointLayer));
        engine::Object::DontDestroyOnLoad(go);
        TeamCenterPoint = go->transform();
    }
}

void LogicBattle::Update(float deltaTime) {
    // Keeps the object alive until the method returns, even if the base update or a state drops
    // the last other owner.
    const std::shared_ptr<LogicBattle> self = Self();
    BaseBattle::Update(deltaTime);
    if (!IsLive()) {
        return;
    }
    if (TeamCenterPoint != nullptr) {
        const BattleMgr* mgr = Manager();
        // While the manager rotates the camera the centre point stands still; otherwise it follows
        // the team. It is moved before the state runs, so the state sees this frame's centre.
        if (mgr == nullptr || !mgr->IsRotatingCam) {
            TeamCenterPoint->set_position(TeamCenter());
        }
    }
    UpdateCurrentState(mState, deltaTime);
}

void LogicBattle::ShutDown() {
    const std::shared_ptr<LogicBattle> self = Self();
    if (TeamCenterPoint != nullptr) {
        engine::Object::Destroy(TeamCenterPoint->gameObject());
    }
    TeamCenterPoint.reset();
    // A load that never finished keeps no listener on a battle that is done.
    mLoadListeners.RemoveAll();
    mAwaitedFighters.clear();
    BaseBattle::ShutDown();
    set_CurrentState(LogicBattleStateType::None);
    // Dropped last, so SceneId, LevelId and CurLevelItem still answer while the base shuts down
    // and the state changes to None. Afterwards they give 0 or null.
    mStartInfo.reset();
}

void LogicBattle::Dispose() {
    const std::shared_ptr<LogicBattle> self = Self();
    mLoadListeners.RemoveAll();
    mAwaitedFighters.clear();
    BaseBattle::Dispose();
    // The member is emptied before the scene is disposed, so code called back from there finds no
    // scene, and a second Dispose skips this step.
    if (const std::shared_ptr<LogicBattleScene> scene = std::exchange(BattleScene, nullptr)) {
        scene->Dispose();
    }
}

// --- building the battle (the start state) ---

void LogicBattle::InitScene() {
    BattleScene = std::make_shared<LogicBattleScene>(Self());
}

void LogicBattle::InitCamera() {
    BattleCamera::CurrentEffectLayerName = "FX";
}

void LogicBattle::InitFighterMgr() {
    FighterMgr = std::make_shared<FighterManager>(shared_from_this());
    FighterMgr->InitializeCurrentSceneFighters();
    FighterMgr->ParseLoad();
}

void LogicBattle::InitCommonBuffs() {
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    for (const auto& [key, buff] : BattleFormulaParamMgr::Instance().FunPointBuffs()) {
        (void)buff;
        prepare.PrecacheBuff(key, 2, 0, 0, 0);
    }
}

void LogicBattle::InitCommonAssets() {
    std::vector<std::int32_t> ids;
    const GlobalConfig& config = GlobalConfig::Instance();
    for (const int id : kCommonEffectGlobals) {
        ids.push_back(config.GetConfigIntValue(id));
    }
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    prepare.PrecacheEffects(ids);
    // The manager's own effect ids come on top of the global ones and are skipped when there are
    // none.
    if (const BattleMgr* mgr = Manager(); mgr != nullptr && !mgr->mCommonEffectIds.empty()) {
        prepare.PrecacheEffects(mgr->mCommonEffectIds);
    }
}

// --- the team at the born point ---

void LogicBattle::InitTeamFighterPos() {
    ReadyPoint* born = BattleScene != nullptr ? BattleScene->ActorBornPoint() : nullptr;
    if (born == nullptr || FighterMgr == nullptr) {
        return;
    }
    FighterMgr->SortTeamFighters();
    // A copy, so the loop stays valid if spawning a hero changes the manager's list.
    const FighterManager::FighterList heroes = FighterMgr->mTeamHeroFighters;
    for (const std::shared_ptr<Fighter>& hero : heroes) {
        if (hero == nullptr || hero->Actor() == nullptr) {
            continue;
        }
        const stLocCfg loc = born->GetBornPointPos(hero->Actor()->Profession(), hero->mReadyPosOrder);
        hero->Spawn(loc.heroPos, kForward, engine::Quaternion::identity(), true);
        if (!IsLive()) {
            return;
        }
        if (!hero->Actor()->HasPet()) {
            continue;
        }
        // The pet is looked up by the id of the hero's pet record and placed at the pet spot
        // belonging to the same born point.
        if (const std::shared_ptr<Fighter> pet = FighterMgr->GetTeamMemberById(hero->Actor()->PetData()->mId)) {
            pet->Spawn(loc.petPos, kForward, engine::Quaternion::identity(), true);
            if (!IsLive()) {
                return;
            }
            // The link is kept on both sides. AddNewActors later uses mUsedPetId to remove the pet
            // of a hero who has left.
            pet->mOwnerId = hero->Id();
            hero->mUsedPetId = pet->Id();
        }
    }
}

// --- level flow ---

void LogicBattle::Reseed() {
    // Called whenever a battlefield is opened or reopened, before the field starts, so each run of
    // a field draws from a new seed.
    SetRandSeed(BattleRandom::FreshSeed());
}

void LogicBattle::EnterNextBattle() {
    const std::shared_ptr<LogicBattle> self = Self();
    if (!IsLive()) {
        return;
    }
    Reseed();
    if (BattleScene == nullptr) {
        return;
    }
    // The local pointer keeps the scene alive through the calls below, even if one of them leads
    // to Dispose, which empties BattleScene.
    const std::shared_ptr<LogicBattleScene> scene = BattleScene;
    scene->NextBattle();
    StartBattleField();
    if (!IsLive()) {
        return;
    }
    // The first battlefield, index 0, is not announced as a new wave; from index 1 on the event
    // carries the level's name. The index has to be read after NextBattle().
    if (scene->CurrentBattleField != nullptr && scene->CurrentBattleIdx() > 0 &&
        scene->CurrentBattleField->BattleInfo() != nullptr) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_BATTLE_NEW_NEXT_WAVE,
                                                       scene->CurrentBattleField->BattleInfo()->Name));
        if (!IsLive()) {
            return;
        }
    }
    if (CanPrintLog()) {
        const std::shared_ptr<LevelItem> level = CurLevelItem();
        DebugHelper::LogError("curMapId:{0} curLevelId:{1}", level != nullptr ? level->MapId : 0,
                              level != nullptr ? level->LevelId : 0);
    }
}

// Retries the current battlefield: like EnterNextBattle, but the scene reopens its field instead
// of advancing, and a different event tells the listeners.
void LogicBattle::ContinueCurrentBattle() {
    const std::shared_ptr<LogicBattle> self = Self();
    if (!IsLive()) {
        return;
    }
    Reseed();
    if (BattleScene != nullptr) {
        const std::shared_ptr<LogicBattleScene> scene = BattleScene;
        scene->ReopenBattle();
    }
    StartBattleField();
    if (!IsLive()) {
        return;
    }
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, true));
}

void LogicBattle::StartBattleField() {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    if (field == nullptr) {
        return;
    }
    // The team is put back before the field's state changes, so the first state already finds it
    // in place.
    BackToLastPos();
    // Result and time are cleared before the state is set, because entering the state may already
    // run code that reads them.
    field->Result = FightingResult::None;
    field->FightingTime = 0.0f;
    field->set_CurrentState(LogicBattleFieldStateType::DialogBeforeSearch);
}

void LogicBattle::BackToLastPos() {
    if (!bNeedBackToLastPos || BattleScene == nullptr || FighterMgr == nullptr) {
        return;
    }
    ReadyPoint* born = BattleScene->ActorBornPoint();
    if (born == nullptr) {
        return;
    }
    const engine::Vector3 rot =
        BattleScene->MapMonsterSpawnPoint() != nullptr ? BattleScene->MapMonsterSpawnPoint()->Rot() : engine::Vector3();
    // The yaw is turned by half a circle against the monsters' spawn rotation, so a spawn yaw of
    // 90 gives 270 and the team looks the opposite way. The points are calculated before the loop
    // below asks for them.
    born->CalcNextBattleFieldPoints(BackToPos, engine::Vector3(rot.x, rot.y + 180.0f, rot.z));
    const FighterManager::FighterList heroes = FighterMgr->mTeamHeroFighters;
    // The same limit as in MoveToNextBattleField, so the heroes placed here are the ones that walk
    // on from there.
    for (std::size_t i = 0; i < heroes.size() && i < kMovingHeroCount; ++i) {
        const std::shared_ptr<Fighter>& hero = heroes[i];
        if (hero == nullptr || hero->Actor() == nullptr) {
            continue;
        }
        if (FighterGoCtrl* ctrl = hero->Ctrl()) {
            // The heroes are placed directly here, so navigation is switched off first;
            // MoveToNextBattleField switches it on again before they walk.
            ctrl->EnableNavAgent(false);
        }
        const stLocCfg loc = born->GetReadyPointPos(hero->Actor()->Profession(), hero->mReadyPosOrder);
        hero->SyncPosition(loc.heroPos);
        hero->SyncPetPosition(loc.petPos, true, false);
    }
    if (BattleMgr* mgr = Manager()) {
        mgr->SetFollowCamera(born->transform()->forward(), true);
    }
}

// --- team moves ---

void LogicBattle::MoveToNextBattleField(bool /*setStopDistance*/) {
    if (!IsLive() || CurrentBattleField() == nullptr || FighterMgr == nullptr ||
        FighterMgr->mTeamHeroFighters.empty()) {
        return;
    }
    ReadyPoint* born = BattleScene != nullptr ? BattleScene->ActorBornPoint() : nullptr;
    if (born == nullptr) {
        return;
    }
    // Kept: only the first four heroes move; a recorded battle replays alike only so.
    const FighterManager::FighterList heroes = FighterMgr->mTeamHeroFighters;
    for (std::size_t i = 0; i < heroes.size() && i < kMovingHeroCount; ++i) {
        const std::shared_ptr<Fighter>& hero = heroes[i];
        // Heroes already disposed or destroyed may still be in the copied list and must not be
        // given a destination.
        if (hero == nullptr || hero->IsDisposed || hero->IsDestroy || hero->Actor() == nullptr) {
            continue;
        }
        if (FighterGoCtrl* ctrl = hero->Ctrl()) {
            ctrl->EnableNavAgent(true);
        }
        const stLocCfg loc = born->GetReadyPointPos(hero->Actor()->Profession(), hero->mReadyPosOrder);
        // The hero walks to the point instead of being placed there, and the pet receives its own
        // destination beside it.
        hero->AutoMoveTo(loc.heroPos, false);
        hero->SyncPetMoveDestPos(loc.petPos, true, true);
    }
}

void LogicBattle::ReadyTransfer() {
    if (FighterMgr != nullptr) {
        // The whole team is stopped here, pets included, unlike the moves above, which go through
        // the hero list.
        const FighterManager::FighterList team = FighterMgr->mTeamFigters;
        for (const std::shared_ptr<Fighter>& f : team) {
            if (f == nullptr) {
                continue;
            }
            if (FighterGoCtrl* ctrl = f->Ctrl()) {
                ctrl->OnEnterTransfer();
                ctrl->EnableNavAgent(false);
            }
            // Outside the controller check, so a fighter without a controller is made idle too.
            f->ForceIdle();
        }
    }
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().DisableDynamicCamera();
    }
    const int effectId = GlobalConfig::Instance().GetConfigIntValue(kTransferEffectGlobal);
    // An effect id of 0 or less means that no transfer effect is configured.
    if (effectId > 0) {
        (void)EffectManager::Instance().PlayEffect(effectId);
    }
}

void LogicBattle::GoToTransferPoint() {
    const std::shared_ptr<LogicBattleField> field = CurrentBattleField();
    ReadyPoint* born = BattleScene != nullptr ? BattleScene->ActorBornPoint() : nullptr;
    if (born == nullptr || FighterMgr == nullptr) {
        return;
    }
    const FighterManager::FighterList heroes = FighterMgr->mTeamHeroFighters;
    for (const std::shared_ptr<Fighter>& hero : heroes) {
        if (hero == nullptr || hero->Actor() == nullptr) {
            continue;
        }
        // Heroes and pets are placed by the ready points as they are now; the calculation further
        // down then sets them up for the wave point. Swapping the two steps would place the team
        // by the new points at once.
        const stLocCfg loc = born->GetReadyPointPos(hero->Actor()->Profession(), hero->mReadyPosOrder);
        hero->SyncPosition(loc.heroPos);
        hero->SyncPetPosition(loc.petPos, false, true);
    }
    // Without an enemy (a level without a boss) the team faces +z.
    engine::Vector3 d = kForward;
    // The first enemy of the field is taken as the boss, and its facing decides on which side of
    // the wave point the team gets ready.
    if (field != nullptr && !field->mEnemyFighters.empty() && field->mEnemyFighters.front() != nullptr) {
        const std::shared_ptr<Fighter>& boss = field->mEnemyFighters.front();
        if (const FighterGoCtrl* ctrl = boss->Ctrl()) {
            d = ctrl->transform()->forward();
        }
    }
    if (field != nullptr && field->CurrentWavePoint() != nullptr) {
        const SpawnPointCfg& g = *field->CurrentWavePoint();
        // The new points lie in front of the boss: with the wave point at (10, 0, 20), a boss
        // facing +z and a distance of 5, the centre is (10, 0, 25). The half turn makes them look
        // back along the spawn rotation.
        born->CalcNextBattleFieldPoints(g.Pos() + d * g.ActorReadyDist(),
                                        engine::Vector3(g.Rot().x, g.Rot().y + 180.0f, g.Rot().z));
    }
    if (BattleMgr* mgr = Manager()) {
        mgr->SetBossBattleCamera();
    }
}

void LogicBattle::CheckTeamPlayerActors() {
    // Cleared before the manager is checked, so without one the list ends up empty.
    // TeamPlayerActors() returns this snapshot, which changes only when this method runs again.
    mTeamPlayerActors.clear();
    if (FighterMgr == nullptr) {
        return;
    }
    for (const std::shared_ptr<Fighter>& f : FighterMgr->mTeamFigters) {
        if (f != nullptr && !f->IsPet() && f->Actor() != nullptr) {
            mTeamPlayerActors.push_back(f->Actor());
        }
    }
}

// --- team changes ---

std::shared_ptr<ActorData> LogicBattle::NeedRemove(const ActorList& actors, const ActorData& ad) {
    // Removes nothing itself: it finds the record with the same id as the given actor. Null tells
    // the caller that the actor is no longer in the wanted team.
    const auto it = std::find_if(actors.begin(), actors.end(), [&ad](const std::shared_ptr<ActorData>& a) {
        return a != nullptr && a->mId == ad.mId;
    });
    return it != actors.end() ? *it : nullptr;
}

// Sets the owner and pet ids again after fighters were replaced, since a new hero or pet does not
// have the link that InitTeamFighterPos made.
void LogicBattle::RenewOwnerLinks() {
    if (FighterMgr == nullptr) {
        return;
    }
    const FighterManager::FighterList heroes = FighterMgr->mTeamHeroFighters;
    for (const std::shared_ptr<Fighter>& hero : heroes) {
        if (hero == nullptr || hero->Actor() == nullptr || !hero->Actor()->HasPet()) {
            continue;
        }
        if (const std::shared_ptr<Fighter> pet = FighterMgr->GetTeamMemberById(hero->Actor()->PetData()->mId)) {
            pet->mOwnerId = hero->Id();
            hero->mUsedPetId = pet->Id();
        }
    }
}

// The list is the whole wanted team, not just the newcomers: heroes missing from it are removed.
// An empty list changes nothing. True means that a load was begun and the listeners stay in
// charge; false means that nothing had to be loaded or the battle ended.
bool LogicBattle::AddNewActors(const ActorList& actors, int teamside, bool /*spawn*/) {
    if (actors.empty() || FighterMgr == nullptr || !IsLive()) {
        return false;
    }
    const std::shared_ptr<LogicBattle> self = Self();
    const std::shared_ptr<FighterManager> roster = FighterMgr;
    ActorList heroRecords;
    for (const std::shared_ptr<ActorData>& a : actors) {
        if (a != nullptr) {
            heroRecords.push_back(a);
        }
    }
    ActorList petRecords;
    for (const std::shared_ptr<ActorData>& a : heroRecords) {
        if (a->HasPet()) {
            petRecords.push_back(a->PetData());
        }
    }
    // Heroes, last first: a transferred record gets a new fighter, another takes the record,
    // a hero that left goes with its pet.
    const FighterManager::FighterList heroes = roster->mTeamHeroFighters;
    for (auto it = heroes.rbegin(); it != heroes.rend(); ++it) {
        const std::shared_ptr<Fighter>& hero = *it;
        if (hero == nullptr || hero->Actor() == nullptr) {
            continue;
        }
        const std::shared_ptr<ActorData> record = NeedRemove(heroRecords, *hero->Actor());
        if (record != nullptr && !record->IsTransferred()) {
            hero->ResetActor(record);
            continue;
        }
        // Only a hero who has left takes the pet along here. The pet of a transferred hero stays
        // for the pet pass below, which compares it with the new pet records.
        if (record == nullptr && hero->mUsedPetId > 0) {
            if (const std::shared_ptr<Fighter> pet = roster->GetTeamMemberById(hero->mUsedPetId)) {
                pet->Destroy();
                roster->RemoveFighter(pet);
            }
        }
        hero->Destroy();
        roster->RemoveFighter(hero);
    }
    // Leaves just the records that need a new fighter, going backwards so that erasing does not
    // shift the indices still to come. With a team of A, B, C and records A, transferred B and D,
    // A only takes its new record, C is gone, and B and D remain.
    for (auto i = heroRecords.size(); i-- > 0;) {
        if (roster->HasTeamHero(heroRecords[i]->mId) && !heroRecords[i]->IsTransferred()) {
            heroRecords.erase(heroRecords.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Copied after the hero pass, so it reflects the pets removed together with their heroes.
    const FighterManager::FighterList pets = roster->mTeamPetFighters;
    for (auto it = pets.rbegin(); it != pets.rend(); ++it) {
        const std::shared_ptr<Fighter>& pet = *it;
        if (pet == nullptr || pet->Actor() == nullptr) {
            continue;
        }
        if (const std::shared_ptr<ActorData> record = NeedRemove(petRecords, *pet->Actor())) {
            pet->ResetActor(record);
        } else {
            pet->Destroy();
            roster->RemoveFighter(pet);
        }
    }
    for (auto i = petRecords.size(); i-- > 0;) {
        if (roster->HasPet(petRecords[i]->mId)) {
            petRecords.erase(petRecords.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The number of members that must be counted before the load is complete; CountLoadedMember
    // compares curLoadCnt with it.
    actorCnt = static_cast<int>(heroRecords.size() + petRecords.size());
    if (actorCnt == 0) {
        RenewOwnerLinks();
        return false;
    }
    fighterResOk = false;
    roster->AddFighters(heroRecords, teamside);
    roster->AddFighters(petRecords, teamside);
    RenewOwnerLinks();
    curLoadCnt = 0;
    mIsLoadingActor = true;
    // Announces that the team is not ready. CheckLoadOK sends the same event with true at the end.
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_FIGHTERS_LOAD_OK, false));
    if (!IsLive()) {
        return false;
    }
    // Removing before adding keeps a single registration when a new team change arrives while an
    // earlier load is still running.
    mLoadListeners.Remove<&LogicBattle::OnFighterAsyncLoaded>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED);
    mLoadListeners.Add<&LogicBattle::OnFighterAsyncLoaded>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED);
    mAwaitedFighters.clear();
    // Members that will never report a load count as loaded once the loads have begun.
    std::vector<std::shared_ptr<Fighter>> silent;
    int missing = 0;
    // Starts one member's load and sorts out those that will not report: no fighter at all is
    // counted in missing, while a fighter without a controller or with a refused load goes to
    // silent. They are counted only after every load has been started.
    const auto startLoad = [&](const std::shared_ptr<ActorData>& record, bool logMissing) {
        const std::shared_ptr<Fighter> f = roster->GetFighterByID(record->mId, teamside, 0);
        FighterGoCtrl* ctrl = f != nullptr ? f->Ctrl() : nullptr;
        if (ctrl == nullptr) {
            if (logMissing) {
                DebugHelper::LogError("fighter id:" + std::to_string(record->mId) + " not exist");
            }
            if (f != nullptr) {
                silent.push_back(f);
            } else {
                ++missing;
            }
            return;
        }
        // Entered before the load starts, so a report sent from within AsyncLoad is already
        // recognised.
        mAwaitedFighters.push_back(f);
        if (!ctrl->AsyncLoad()) {
            silent.push_back(f);
        }
    };
    for (const std::shared_ptr<ActorData>& record : heroRecords) {
        startLoad(record, true);
        if (!IsLive()) {
            return false;
        }
    }
    for (const std::shared_ptr<ActorData>& record : petRecords) {
        startLoad(record, false);
        if (!IsLive()) {
            return false;
        }
    }
    prepareResOk = false;
    mLoadListeners.Remove<&LogicBattle::OnPrepareLoadOk>(ECoreEventType::EID_PREPARE_LOAD_OK);
    // The listener is in place before StartLoad, so a completion reported during that call is not
    // lost.
    mLoadListeners.Add<&LogicBattle::OnPrepareLoadOk>(ECoreEventType::EID_PREPARE_LOAD_OK);
    BattlePrepareManager::Instance().StartLoad();
    // With actorCnt 3, one missing and one silent member, these two loops bring the count to 2,
    // and the last member's load event completes it. Both loops stop once the load is complete or
    // the battle has ended.
    for (int i = 0; i < missing && mIsLoadingActor && IsLive(); ++i) {
        CountLoadedMember(nullptr);
    }
    for (const std::shared_ptr<Fighter>& f : silent) {
        if (!mIsLoadingActor || !IsLive()) {
            break;
        }
        // Taken off the waiting list first, so a late report from this fighter cannot count it a
        // second time.
        std::erase_if(mAwaitedFighters, [&f](const std::weak_ptr<Fighter>& w) { return w.lock() == f; });
        CountLoadedMember(f);
    }
    return true;
}

void LogicBattle::SpawnNewTeamMember(const std::shared_ptr<Fighter>& fighter) {
    engine::Vector3 pos = engine::Vector3::zero();
    engine::Vector3 forward = kForward;
    // The member joining is on the team list already: the first team fighter is the first other
    // one, and a member joining none stands at the origin facing +z.
    std::shared_ptr<Fighter> first;
    if (FighterMgr != nullptr) {
        const auto it =
            std::find_if(FighterMgr->mTeamFigters.begin(), FighterMgr->mTeamFigters.end(),
                         [&fighter](const std::shared_ptr<Fighter>& f) { return f != nullptr && f != fighter; });
        if (it != FighterMgr->mTeamFigters.end()) {
            first = *it;
        }
    }
    if (first != nullptr) {
        forward = first->Forward();
        // The newcomer is shifted along the first fighter's facing: with k = -2 it stands two
        // units behind, with k = 0 on the same spot.
        const int k = engine::Random::Range(-3, 3);
        pos = first->Position() + forward * static_cast<float>(k);
    }
    fighter->Spawn(pos, forward, engine::Quaternion::identity(), true);
}

// Null counts a member that has no fighter to place. Otherwise the fighter is spawned before the
// total is compared, so the last one is on the field when the load is declared complete.
void LogicBattle::CountLoadedMember(const std::shared_ptr<Fighter>& fighter) {
    curLoadCnt += 1;
    if (fighter != nullptr) {
        SpawnNewTeamMember(fighter);
        if (!IsLive()) {
            return;
        }
    }
    // Completion takes the listener and the waiting list away, so reports that come later have no
    // effect. The flags are set before CheckLoadOK reads them.
    if (curLoadCnt == actorCnt) {
        mIsLoadingActor = false;
        fighterResOk = true;
        mLoadListeners.Remove<&LogicBattle::OnFighterAsyncLoaded>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED);
        mAwaitedFighters.clear();
        CheckLoadOK();
    }
}

// Claims a fighter from the waiting list: true the first time, false for a repeated report, for
// null or for a fighter that is neither player nor pet.
bool TakeAwaitedFighter(std::vector<std::weak_ptr<Fighter>>& awaited, const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr || !(fighter->IsPlayer() || fighter->IsPet())) {
        return false;
    }
    // An expired entry locks to null and so never matches, because the fighter was checked for
    // null above.
    const auto it = std::find_if(awaited.begin(), awaited.end(),
                                 [&fighter](const std::weak_ptr<Fighter>& w) { return w.lock() == fighter; });
    if (it == awaited.end()) {
        return false;
    }
    awaited.erase(it);
    return true;
}

void LogicBattle::OnFighterAsyncLoaded(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    if (!IsLive()) {
        return;
    }
    const std::shared_ptr<Fighter>& fighter = e.Data();
    // Only members this battle asked to load count, each once.
    if (!TakeAwaitedFighter(mAwaitedFighters, fighter)) {
        return;
    }
    // Spawning and the final event may release the battle, so it is held until the count is done.
    const std::shared_ptr<LogicBattle> self = Self();
    CountLoadedMember(fighter);
}

void LogicBattle::OnPrepareLoadOk(const CoreEvent<bool>& /*e*/) {
    if (!IsLive()) {
        return;
    }
    const std::shared_ptr<LogicBattle> self = Self();
    // This report is needed once per load; AddNewActors registers the listener again for the next
    // one.
    mLoadListeners.Remove<&LogicBattle::OnPrepareLoadOk>(ECoreEventType::EID_PREPARE_LOAD_OK);
    prepareResOk = true;
    CheckLoadOK();
}

void LogicBattle::CheckLoadOK() {
    // Called from both sides, fighters and resources, in either order; the one that finishes last
    // finds both flags set and sends the event.
    if (prepareResOk && fighterResOk) {
        EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_FIGHTERS_LOAD_OK, true));
    }
}

} // namespace rpg
