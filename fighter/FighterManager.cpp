/*
 * Builds one battle's fighters from the two sides' actors, keeps them in parallel lists, and looks
 * up, steps and tears them down through those lists. Initialisation files each new fighter by side
 * and kind, then walks the full list and appends the summons that its fighters' skills call for.
 * The summon walk fills the full list alone, so searches there find summons while the team, hero,
 * pet and enemy lists do not hold them. Stepping reads the separate field list, so a fighter is
 * updated only after it has been entered there. The battle is held weakly and locked again for
 * each operation.
 */
#include "fighter/FighterManager.h"

#include "actors/ActorData.h"
#include "actors/NpcActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterState.h"
#include "foundation/CommonUtil.h"
#include "foundation/DebugHelper.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace rpg {

namespace {

// The owner index every summon's uid is composed with.
constexpr int kSummonUidMap = 100;

// Compares pointers, not ids: two fighters made from the same actor count as different ones.
bool Contains(const FighterManager::FighterList& list, const std::shared_ptr<Fighter>& fighter) {
    return std::find(list.begin(), list.end(), fighter) != list.end();
}

// Takes out the first match only and keeps the order of the rest; a fighter that is not in the
// list changes nothing.
void Erase(FighterManager::FighterList& list, const std::shared_ptr<Fighter>& fighter) {
    const auto it = std::find(list.begin(), list.end(), fighter);
    if (it != list.end()) {
        list.erase(it);
    }
}

void AddMissing(FighterManager::FighterList& list, const std::shared_ptr<Fighter>& fighter) {
    if (!Contains(list, fighter)) {
        list.push_back(fighter);
    }
}

// Null entries are passed over before the test runs, so a match function may use its fighter
// without checking.
template <typename Match> std::shared_ptr<Fighter> FindFirst(const FighterManager::FighterList& list, Match&& match) {
    for (const std::shared_ptr<Fighter>& fighter : list) {
        if (fighter != nullptr && match(*fighter)) {
            return fighter;
        }
    }
    return nullptr;
}

bool HasActorId(const FighterManager::FighterList& list, std::int64_t id) {
    return FindFirst(list, [id](const Fighter& f) { return f.Id() == id; }) != nullptr;
}

// The centre of the box around the points, one unit up.
engine::Vector3 BoxFocus(const std::vector<engine::Vector3>& points) {
    // Needs at least one point, which the callers check. Points (0,0,0), (4,2,0) and (1,0,6) give
    // the corners (0,0,0) and (4,2,6), the centre (2,1,3) and so the focus (2,2,3). Several
    // fighters standing close together do not pull it their way, as an average would.
    engine::Vector3 min = points.front();
    engine::Vector3 max = points.front();
    for (const engine::Vector3& point : points) {
        min = engine::Vector3::Min(min, point);
        max = engine::Vector3::Max(max, point);
    }
    return (min + max) / 2.0f + engine::Vector3::up();
}

// True only while a record is played and its recorder swaps the sides; the camera functions then
// follow the enemy list instead of the team.
bool IsSwappedReplay(const BaseBattle* battle) {
    return battle != nullptr && battle->IsPlayRecord && battle->Recorder != nullptr && battle->Recorder->SwapReplay;
}

} // namespace

// --- creation ---

void FighterManager::InitFighters() {
    const std::shared_ptr<BaseBattle> battle = Battle();
    // The flag is shared with InitializeCurrentSceneFighters: whichever of the two runs first
    // fills the roster, and the other then does nothing.
    if (battle == nullptr || HasInitializedFighters) {
        return;
    }
    AddSides(battle->TeamActors(), battle->EnemyActors());
}

void FighterManager::InitializeCurrentSceneFighters() {
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (battle == nullptr || HasInitializedFighters) {
        return;
    }
    AddSides(battle->MyFighters(), battle->EnemyFighters());
}

void FighterManager::AddSides(const ActorList* friends, const ActorList* enemies) {
    // Held: the lists belong to the battle, which a fighter's creation must not drop meanwhile.
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (friends != nullptr) {
        // The actor list is copied for the walk, so a creation that changes the battle's own list
        // cannot break the iteration.
        AddFighters(ActorList(*friends), static_cast<int>(eTeamType::Friend));
    }
    if (enemies != nullptr) {
        AddFighters(ActorList(*enemies), static_cast<int>(eTeamType::Enemy));
    }
    // Comes after both sides, because the walk goes over the full list and takes each owner's
    // index there for the summon uids. Adding sides in another order would change those uids.
    CreateSummons();
    HasInitializedFighters = true;
}

// The list grows at its end while the index moves on, so summons are visited as owners later in
// the same walk. With four fighters and two summons for index 1, the new ones land at 4 and 5 and
// have their own skills read when the index gets there.
void FighterManager::CreateSummons() {
    bool capped = false;
    // Asked only when a summon is about to be made, so the error is logged only if one is really
    // refused, and once per walk at most.
    const auto room = [&] {
        if (mAllFighters.size() < kMaxSummonRoster) {
            return true;
        }
        if (!capped) {
            DebugHelper::LogError("FighterManager: no more summons beyond {0} fighters",
                                  static_cast<std::int64_t>(kMaxSummonRoster));
            capped = true;
        }
        return false;
    };
    for (std::size_t num = 0; num < mAllFighters.size(); ++num) {
        // A copy, not a reference: the push_back calls below may move the list's storage while the
        // owner is still in use.
        const std::shared_ptr<Fighter> owner = mAllFighters[num];
        const std::shared_ptr<ActorData> actor = owner != nullptr ? owner->Actor() : nullptr;
        if (actor == nullptr || actor->mSkillMgr == nullptr) {
            continue;
        }
        const std::vector<std::shared_ptr<BaseSkill>> skills = actor->mSkillMgr->Skills();
        // An owner without skills is passed over entirely, its rage clone included.
        if (skills.empty()) {
            continue;
        }
        // Computed once per owner, from its index in the list, so the rage clone and all skill
        // summons of one owner share the same uid.
        const std::int64_t uid = CommonUtil::CalcSummonNpcUniqueId(kSummonUidMap, static_cast<int>(num));
        if (owner->RageCloneBossId > 0 && room()) {
            const std::shared_ptr<Fighter> clone =
                CreateSummon(owner, uid, owner->RageCloneBossId, owner->PositionValue());
            // The clone is linked to its owner here; it is the only summon of this walk that the
            // owner itself is told of directly.
            owner->set_RageCloneBoss(clone);
            mAllFighters.push_back(clone);
        }
        for (const std::shared_ptr<BaseSkill>& skill : skills) {
            if (skill == nullptr || !skill->IsValid()) {
                continue;
            }
            // Copies of the two lists: they are the skill's own.
            for (const std::vector<ValType>& entries : {skill->SummonActors(), skill->SummonBosses()}) {
                for (const ValType& entry : entries) {
                    // A full roster ends the whole walk, not just this skill, so later owners get
                    // no summons either.
                    if (!room()) {
                        return;
                    }
                    const std::shared_ptr<Fighter> summon = CreateSummon(owner, uid, entry.id, entry.val);
                    mAllFighters.push_back(summon);
                    // The skill is handed its summon as well, besides the roster.
                    skill->AddSummonActor(summon);
                }
            }
        }
    }
}

std::shared_ptr<Fighter> FighterManager::CreateSummon(const std::shared_ptr<Fighter>& owner, std::int64_t uid,
                                                      std::int32_t baseId, std::int32_t positionValue) {
    const std::shared_ptr<NpcActorData> record = ActorData::CreateNpcPlayerActor(uid, baseId, 1);
    // The position goes on the record before the fighter is made from it, so it is already there
    // during creation.
    record->set_PositionValue(positionValue);
    // Locking weak_from_this gives null when no shared_ptr owns the roster, where shared_from_this
    // would throw.
    return Fighter::CreateFighter(weak_from_this().lock(), record, owner->TeamSide(), owner);
}

std::shared_ptr<Fighter> FighterManager::AddFighter(const std::shared_ptr<ActorData>& actor, int side) {
    if (actor == nullptr) {
        return nullptr;
    }
    // Side and id are matched together: actor id 7 may stand once on each side as two fighters,
    // but adding it twice to one side returns the first.
    if (std::shared_ptr<Fighter> existing = GetFighterByID(actor->mId, side, 0)) {
        return existing;
    }
    std::shared_ptr<Fighter> fighter = Fighter::CreateFighter(weak_from_this().lock(), actor, side, nullptr);
    // The filing follows what the new fighter says of itself, not the side argument.
    if (fighter->IsTeamMember()) {
        mTeamFigters.push_back(fighter);
        (fighter->IsPet() ? mTeamPetFighters : mTeamHeroFighters).push_back(fighter);
    } else {
        mEnemyFighters.push_back(fighter);
    }
    mAllFighters.push_back(fighter);
    return fighter;
}

void FighterManager::AddFighters(const ActorList& actors, int side) {
    for (const std::shared_ptr<ActorData>& actor : actors) {
        AddFighter(actor, side);
    }
}

void FighterManager::ParseLoad() {
    // Walks a copy, so loading code that changes the roster does not disturb the loop.
    const FighterList fighters = mAllFighters;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (FighterGoCtrl* ctrl = fighter != nullptr ? fighter->Ctrl() : nullptr) {
            ctrl->ParseLoad();
        }
    }
}

// --- membership ---

void FighterManager::AddFighterToBattleField(const std::shared_ptr<Fighter>& fighter) {
    // Entering twice leaves a single entry, which keeps the fighter to one update per step.
    AddMissing(mBattleFieldFighters, fighter);
}

void FighterManager::RemoveFighterFromBattleField(const std::shared_ptr<Fighter>& fighter) {
    Erase(mBattleFieldFighters, fighter);
}

// Pass a pointer of your own, not a reference to an element of one of these lists: the first erase
// would shift or destroy that element while the later ones still need it.
void FighterManager::RemoveFighter(const std::shared_ptr<Fighter>& fighter) {
    Erase(mAllFighters, fighter);
    Erase(mTeamFigters, fighter);
    Erase(mTeamPetFighters, fighter);
    Erase(mTeamHeroFighters, fighter);
    Erase(mBattleFieldFighters, fighter);
    Erase(mEnemyFighters, fighter);
}

// Only drops references. Nothing is destroyed here, and the cache, tempList and the two captains
// keep what they hold.
void FighterManager::RemoveAllFighters() {
    mAllFighters.clear();
    mTeamFigters.clear();
    mTeamPetFighters.clear();
    mTeamHeroFighters.clear();
    mBattleFieldFighters.clear();
    mEnemyFighters.clear();
}

void FighterManager::CacheTeamFighters() {
    // Overwrites an earlier cache, so each call should be paired with RestoreTeamFighters before
    // the next.
    mCacheTeamFighters = mTeamFigters;
    // The loop runs over the cache because RemoveFighter edits the team list. It also takes the
    // fighters off the field list, so they are no longer stepped while set aside.
    for (const std::shared_ptr<Fighter>& fighter : mCacheTeamFighters) {
        RemoveFighter(fighter);
    }
}

void FighterManager::RestoreTeamFighters() {
    const FighterList current = mTeamFigters;
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
        // Taken out before it is destroyed, so code run by the teardown no longer finds it in the
        // roster.
        RemoveFighter(*it);
        if (*it != nullptr) {
            (*it)->Destroy();
        }
    }
    // Moved into a local so the member is empty before anything is added back; the clear makes
    // that certain, since a moved-from vector's content is unspecified.
    const FighterList cached = std::move(mCacheTeamFighters);
    mCacheTeamFighters.clear();
    // The fighters return in their old order but behind whoever stayed: a full list T1, T2, E1
    // becomes E1 on caching and E1, T1, T2 here. They are not put back on the field list.
    for (const std::shared_ptr<Fighter>& fighter : cached) {
        AddTeamFighter(fighter);
    }
}

void FighterManager::AddTeamFighter(const std::shared_ptr<Fighter>& f) {
    if (f == nullptr) {
        return;
    }
    AddMissing(mTeamFigters, f);
    AddMissing(mAllFighters, f);
    AddMissing(f->IsPet() ? mTeamPetFighters : mTeamHeroFighters, f);
}

// --- lookups ---

std::shared_ptr<Fighter> FighterManager::GetFighterByID(std::int64_t id, int teamid, int) const {
    return FindFirst(mAllFighters, [&](const Fighter& f) { return f.TeamSide() == teamid && f.Id() == id; });
}

std::shared_ptr<Fighter> FighterManager::GetFighterByBaseId(std::int32_t baseId, int teamId) const {
    return FindFirst(mAllFighters, [&](const Fighter& f) { return f.TeamSide() == teamId && f.BaseId() == baseId; });
}

std::shared_ptr<Fighter> FighterManager::GetFighterByInstanceID(std::uint64_t instanceid) const {
    return FindFirst(mAllFighters, [&](const Fighter& f) { return f.InstanceId == instanceid; });
}

std::shared_ptr<Fighter> FighterManager::GetTeamMemberById(std::int64_t id) const {
    return FindFirst(mTeamFigters, [&](const Fighter& f) { return f.Id() == id; });
}

// Takes either side, summons included, and the first match in roster order wins.
std::shared_ptr<Fighter> FighterManager::GetNpcByBaseId(std::int32_t baseId) const {
    return FindFirst(mAllFighters, [&](const Fighter& f) {
        return f.Actor() != nullptr && f.Actor()->IsNpc() && f.Actor()->mBaseId == baseId;
    });
}

// This and the next two queries look only in the friendly lists, so a summon added by
// CreateSummons is not reported.
bool FighterManager::HasTeamHero(std::int64_t id) const {
    return HasActorId(mTeamHeroFighters, id);
}

bool FighterManager::HasPet(std::int64_t id) const {
    return HasActorId(mTeamPetFighters, id);
}

bool FighterManager::HasTeamMember(std::int64_t id) const {
    return HasActorId(mTeamFigters, id);
}

FighterManager::FighterList FighterManager::GetUnSpawnedFighters(int) const {
    FighterList list;
    for (const std::shared_ptr<Fighter>& fighter : mAllFighters) {
        // Goes through the full list rather than the enemy list, so a summon that is no team
        // member is found too.
        if (fighter != nullptr && !fighter->IsTeamMember() && !fighter->IsSpawned) {
            list.push_back(fighter);
        }
    }
    return list;
}

FighterManager::FighterList FighterManager::GetAllLeftSortedFighters() const {
    FighterList list;
    for (const std::shared_ptr<Fighter>& fighter : mAllFighters) {
        if (fighter != nullptr && fighter->IsTeamMember()) {
            list.push_back(fighter);
        }
    }
    CommonUtil::SortList(list, [](const std::shared_ptr<Fighter>& a, const std::shared_ptr<Fighter>& b) {
        const int left = a->PositionValue();
        const int right = b->PositionValue();
        // A positive result puts a behind b: with a at 2 and b at 5 it returns 1 and b comes
        // first. Comparing instead of subtracting cannot overflow.
        return right > left ? 1 : (right < left ? -1 : 0);
    });
    return list;
}

// Leaves what is already in the list, so a caller that wants one profession alone clears it first,
// as SortTeamFighters does.
void FighterManager::FindFightersByProfessionType(int proType, FighterList& list) const {
    for (const std::shared_ptr<Fighter>& hero : mTeamHeroFighters) {
        if (hero != nullptr && hero->Actor() != nullptr && hero->Actor()->Profession() == proType) {
            list.push_back(hero);
        }
    }
}

void FighterManager::SortTeamFighters() {
    // Counts the heroes done so that the loop can stop early. With professions 0, 2 and 2, the
    // first pass gives order 1, the second finds none, the third gives 1 and 2, and the count of
    // three ends it. A hero outside 0 to 5 keeps its old order, and all six passes run.
    std::size_t numbered = 0;
    for (int proType = 0; proType <= 5; ++proType) {
        tempList.clear();
        FindFightersByProfessionType(proType, tempList);
        int order = 1;
        for (const std::shared_ptr<Fighter>& hero : tempList) {
            hero->mReadyPosOrder = order++;
        }
        numbered += tempList.size();
        if (numbered == mTeamHeroFighters.size()) {
            break;
        }
    }
    // Drops the references, so the scratch list does not keep fighters alive between calls.
    tempList.clear();
}

void FighterManager::SetPveMark() {
    // A mark's layers may reach back into the roster: walk a copy.
    const FighterList fighters = mAllFighters;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (fighter != nullptr && fighter->IsTeamMember()) {
            fighter->AddPveMark();
        }
    }
}

// --- camera support ---

engine::Vector3 FighterManager::TeamFighterFocus() const {
    std::vector<engine::Vector3> points;
    if (IsSwappedReplay(Battle().get())) {
        // No enemies at all gives the origin, while enemies of whom none can be shown give the
        // point one unit above it.
        if (mEnemyFighters.empty()) {
            return engine::Vector3::zero();
        }
        for (const std::shared_ptr<Fighter>& enemy : mEnemyFighters) {
            const engine::GameObject* go = enemy != nullptr ? enemy->Go() : nullptr;
            if (go != nullptr && enemy->IsSpawned && !enemy->IsDisposed && enemy->IsVisible()) {
                points.push_back(go->transform()->position());
            }
        }
        return points.empty() ? engine::Vector3::up() : BoxFocus(points);
    }
    // Unlike the swapped case, this takes each fighter's own position and asks neither for an
    // engine object nor for visibility.
    for (const std::shared_ptr<Fighter>& fighter : mTeamFigters) {
        if (fighter != nullptr) {
            points.push_back(fighter->Position());
        }
    }
    return points.empty() ? engine::Vector3::zero() : BoxFocus(points);
}

engine::Vector3 FighterManager::TeamFighterForward() const {
    const FighterList& list = IsSwappedReplay(Battle().get()) ? mEnemyFighters : mTeamFigters;
    if (list.empty() || list.front() == nullptr) {
        return engine::Vector3::forward();
    }
    const Fighter& first = *list.front();
    // The view's facing comes first; the fighter's own is used only while it has no view.
    if (const FighterGoCtrl* ctrl = first.Ctrl()) {
        return ctrl->transform()->forward();
    }
    return first.Forward();
}

// --- step and teardown ---

void FighterManager::FixedUpdate(float deltaTime) {
    // A step may end the battle and with it this roster.
    const std::shared_ptr<FighterManager> self = weak_from_this().lock();
    // Lua reached from a fighter's step may end the battle: a live battle's roster then stops.
    const std::shared_ptr<BaseBattle> owner = Battle();
    // Noted once at the start: only a battle that was live and stops being so cuts the step short.
    // One that was not live from the beginning is walked to the end. When live is true the owner
    // is not null, so the lambda can use it directly.
    const bool live = owner != nullptr && owner->IsLive();
    const auto ended = [&owner, live] { return live && !owner->IsLive(); };
    for (std::size_t i = 0; i < mBattleFieldFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mBattleFieldFighters[i];
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsDisposed) {
            fighter->FixedUpdate(deltaTime);
            if (ended()) {
                return;
            }
        }
    }
    // Looked up again because the first walk may have changed things. The AI comes in a second
    // walk, so it decides on a field where the fighters have already taken this step.
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (battle == nullptr || !battle->IsFighting()) {
        return;
    }
    for (std::size_t i = 0; i < mBattleFieldFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mBattleFieldFighters[i];
        if (fighter == nullptr || !fighter->IsSpawned || fighter->IsDisposed || !fighter->IsAlive() ||
            !fighter->AIEnable() || fighter->Actor() == nullptr || fighter->Actor()->IsDisposed()) {
            continue;
        }
        fighter->AI()->Update(deltaTime);
        if (ended()) {
            return;
        }
    }
}

// The flags are set first, so from then on the field walks pass this fighter over even if it is
// still listed.
void FighterManager::FinishFailedDestroy(Fighter& fighter) {
    fighter.IsDisposed = true;
    fighter.IsDestroy = true;
    fighter.IsSpawned = false;
    FighterState::UnregistCacheFighterState(fighter);
    if (engine::GameObject* go = fighter.Go()) {
        engine::Object::Destroy(go);
    }
}

void FighterManager::Dispose() {
    if (IsDisposed) {
        return;
    }
    // Destroying fighters may release the last outside reference to the roster; this one keeps it
    // alive to the end of the function.
    const std::shared_ptr<FighterManager> self = weak_from_this().lock();
    // A fighter's teardown may change the lists.
    const FighterList fighters = mAllFighters;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (fighter == nullptr) {
            continue;
        }
        // The message is carried out of the catch blocks, so the clean-up runs after the exception
        // has been handled, and one bad fighter does not stop the loop.
        std::optional<std::string> error;
        try {
            fighter->Destroy();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        if (error) {
            DebugHelper::Log("error: {0}: {1}", *error, "FighterManager.Dispose, fighter " + fighter->Name());
            FinishFailedDestroy(*fighter);
        }
    }
    RemoveAllFighters();
    mCacheTeamFighters.clear();
    tempList.clear();
    LeftCaptain.reset();
    RightCaptain.reset();
    mBattle.reset();
    // Clearing this does not allow a second start: the battle was forgotten just above, so both
    // initialisers return at once.
    HasInitializedFighters = false;
    IsDisposed = true;
}

// --- the sides' records ---

namespace {

// An optional rather than a plain static object, so that the instance can be destroyed and made
// anew within one run.
std::optional<FightTeamMgr>& TeamMgrInstance() {
    static std::optional<FightTeamMgr> instance;
    return instance;
}

} // namespace

FightTeamMgr& FightTeamMgr::Instance() {
    std::optional<FightTeamMgr>& instance = TeamMgrInstance();
    if (!instance) {
        instance.emplace();
    }
    return *instance;
}

// References obtained from Instance are invalid after this. The next call builds new records with
// their fly points at 0.
void FightTeamMgr::ResetStatics() {
    TeamMgrInstance().reset();
}

} // namespace rpg
