// The battle manager's event listeners and the calls it makes on the battle kinds' Lua tables.
#include "battle/BattleMgr.h"

#include "actors/ActorData.h"
#include "actors/ActorDataMgr.h"
#include "actors/CastSkillData.h"
#include "actors/ServerFighterParam.h"
#include "app/Extensions.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/LevelItem.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/UIEventParamFighterHurt.h"
#include "fighter/stBuffParam.h"
#include "foundation/Constants.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/MathUtil.h"
#include "foundation/NumericUtil.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "presentation/FighterGoCtrl.h"

#include <algorithm>

namespace rpg {

namespace {

// Lua gets SP as a whole number cut down from Sp(), while the share sent for time battles is
// worked out from Sp() itself, so the two can differ by a fraction of a point.
int SpOf(const Fighter& fighter) noexcept {
    return TruncateToInt32(fighter.Sp());
}

// A double keeps the division in Share from being an integer one, and gives the Lua calls and the
// share the same reading of life.
double LifeOf(const Fighter& fighter) noexcept {
    return static_cast<double>(fighter.Life());
}

double MaxLifeOf(const Fighter& fighter) noexcept {
    return static_cast<double>(fighter.MaxLife);
}

// A fighter without a record reports the id 0 instead of failing, so Lua handlers have to expect
// an id that matches no actor.
std::int64_t ActorIdOf(const Fighter& fighter) {
    return fighter.Actor() ? fighter.Actor()->mId : 0;
}

// Null for a fighter without a record; the boss calls then pass the null on to Lua and are still
// made.
std::shared_ptr<CastSkillData> CastOf(const Fighter& fighter) {
    return fighter.Actor() ? fighter.Actor()->CastSkillParam() : nullptr;
}

std::shared_ptr<ActorData> ActorOf(const Fighter& fighter) {
    return fighter.Actor();
}

// A fighter's report reaches Lua only while its battle runs: one of a battle that Lua ended (the
// rest of that battle's step still on the stack) must not reach the next battle's table.
bool OfLiveBattle(const Fighter& fighter) {
    // The battle asked is the fighter's own, not the manager's current one, because the two differ
    // once a new battle has started under an old step. A fighter that belongs to no battle passes
    // the test, so its reports do go out.
    const std::shared_ptr<BaseBattle> battle = fighter.Battle();
    return battle == nullptr || battle->IsLive();
}

// value / maximum in double precision as a float (0 for a maximum of 0 or less), plus the
// restore share, rounded up to hundredths and capped at 1.
float Share(double value, double maximum, float restore) {
    // Example: 333 of 1000 with a restore of 0.1 gives 0.333, then 0.433, and goes out as 0.44.
    // The restore is added before the rounding and the cap, so 0.95 with a restore of 0.25 ends at
    // 1. It is also added when the maximum is 0, so such a fighter gets the restore alone.
    float share = maximum > 0.0 ? static_cast<float>(value / maximum) : 0.0f;
    share += restore;
    MathUtil::ConverFloatRound(share);
    return std::min(share, 1.0f);
}

// Registers one handler and keeps the matching removal in entries. The payload types are deduced
// from the handler's own signature, so a handler that takes the wrong event type compiles here;
// the id and the signature have to be matched by hand in AddListeners.
template <class... T>
void Listen(std::vector<std::function<void()>>& entries, const std::shared_ptr<const char>& token, BattleMgr* mgr,
            int id, void (BattleMgr::*method)(const CoreEvent<T...>&)) {
    // The delegate holds an engine reference instead of a bare this, so it can test whether the
    // component still exists before it calls into it.
    const engine::Ref<BattleMgr> owner = mgr;
    // Reset when the listeners are removed, so that a dispatch that began before skips them.
    const std::weak_ptr<const char> alive = token;
    // One delegate object is used for both adding and removing: the removal entry keeps a copy of
    // it, since a second lambda written the same way would be a different listener.
    const EventDelegate<CoreEvent<T...>> listener([owner, alive, method](const CoreEvent<T...>& e) {
        // Two separate cases are caught: the listeners were removed while this event was being
        // dispatched, or the component itself is gone. Either way the member call must not happen.
        if (alive.expired() || !owner) {
            return;
        }
        (owner.get()->*method)(e);
    });
    // An add that is refused leaves no removal entry, so ListenerCount shows how many
    // registrations really took hold.
    if (EventMgr::AddEventListener(id, listener)) {
        entries.push_back([id, listener] { EventMgr::RemoveEventListener(id, listener); });
    }
}

} // namespace

// Registers the whole table of handlers. The listeners stay in place between battles, which is why
// the handlers that need a battle test mBattle for themselves.
void BattleMgr::AddListeners() {
    // Clearing first makes a second call harmless, as no handler is registered twice. It has to
    // come before the Listen calls, because it replaces the token they capture; done afterwards,
    // it would silence the new listeners.
    RemoveListeners();
    using E = ECoreEventType;
    auto& l = mListeners;
    // There is one line per event, 27 in all, which is the number kListenerCount states; a line
    // added or dropped here has to change that constant too.
    Listen(l, mListenerAlive, this, E::EID_Click_Challenge, &BattleMgr::OnChallengeBoss);
    Listen(l, mListenerAlive, this, E::EID_BOSS_SPAWNED, &BattleMgr::OnBossSpawned);
    Listen(l, mListenerAlive, this, E::EID_CLONE_NEW_BOSS, &BattleMgr::OnCloneNewBoss);
    Listen(l, mListenerAlive, this, E::EID_BATTLE_NEW_NEXT_WAVE, &BattleMgr::OnBattleNewWave);
    Listen(l, mListenerAlive, this, E::EID_BATTLE_CONTINUE_WAVE, &BattleMgr::OnContinueBattle);
    Listen(l, mListenerAlive, this, E::EID_BEGIN_BOSS_RAGE_TIME, &BattleMgr::OnShowBossRage);
    Listen(l, mListenerAlive, this, E::EID_SHOW_BOSS_RAGE_LEFTTIME, &BattleMgr::OnShowBossRageLeftTime);
    Listen(l, mListenerAlive, this, E::EID_BOSS_IN_RAGE, &BattleMgr::OnBossInRage);
    Listen(l, mListenerAlive, this, E::EID_FIGHTERS_LOAD_OK, &BattleMgr::OnLoadTeam);
    Listen(l, mListenerAlive, this, E::EID_PREPARE_LOAD_OK, &BattleMgr::OnPrepareLoadOk);
    Listen(l, mListenerAlive, this, E::EID_LOAD_BEGIN, &BattleMgr::OnLoadBegin);
    Listen(l, mListenerAlive, this, E::EID_LOAD_COMPLETE, &BattleMgr::OnLoadComplete);
    Listen(l, mListenerAlive, this, E::EID_LOAD_PROGRESS, &BattleMgr::OnLoadProgress);
    Listen(l, mListenerAlive, this, E::EID_REPLAY_BATTLE_LOADOK, &BattleMgr::OnReplayBattleLoadedOk);
    Listen(l, mListenerAlive, this, E::EID_FIGHTER_HURT, &BattleMgr::OnFighterHurt);
    Listen(l, mListenerAlive, this, E::EID_Refresh_Skill, &BattleMgr::OnFighterCastSkill);
    Listen(l, mListenerAlive, this, E::EID_FIGHTER_LIFE_CHANGED, &BattleMgr::OnFighterLifeChanged);
    Listen(l, mListenerAlive, this, E::EID_FIGHTER_ENERGY_CHAGNED, &BattleMgr::OnFighterEnergyChanged);
    Listen(l, mListenerAlive, this, E::EID_SHOW_BUFF_ICON, &BattleMgr::OnShowBossBuffIcon);
    Listen(l, mListenerAlive, this, E::EID_REMOVE_BUFF_ICON, &BattleMgr::OnRemoveBuffIcon);
    Listen(l, mListenerAlive, this, E::EID_REFRESH_SKILL_CD, &BattleMgr::OnFighterSkillCDChanged);
    Listen(l, mListenerAlive, this, E::EID_SHOW_FIGHTER, &BattleMgr::OnShowFighter);
    Listen(l, mListenerAlive, this, E::EID_PLAY_SKILL_PREFAB, &BattleMgr::OnShowSkillPrefab);
    Listen(l, mListenerAlive, this, E::EID_CLOSE_SKILL_PREFAB, &BattleMgr::OnCloseSkillPrefab);
    Listen(l, mListenerAlive, this, E::EID_BattleUI_Visible, &BattleMgr::OnBattleUIVis);
    Listen(l, mListenerAlive, this, E::EID_START_MOVE_MOUSE, &BattleMgr::OnStartMoveMouse);
    Listen(l, mListenerAlive, this, E::EID_END_MOVE_MOUSE, &BattleMgr::OnEndMoveMouse);
}

void BattleMgr::RemoveListeners() {
    // The manager holds the one lasting owner of the token, so replacing it expires the weak
    // pointers in all the old delegates at once, before the first of them is taken out of the
    // event manager. The new token is ready for the next AddListeners.
    mListenerAlive = std::make_shared<const char>();
    // The list is emptied before the removals run, so a nested call finds nothing left to remove
    // and the loop walks a local list that nobody else can change.
    const std::vector<std::function<void()>> entries = std::exchange(mListeners, {});
    for (const std::function<void()>& remove : entries) {
        remove();
    }
}

// Callers may pass the result straight to CallLua: with no battle, or a mode without a table of
// its own, the empty table turns the call into nothing.
luabind::LuaTable BattleMgr::KindTable() const {
    if (mBattle == nullptr) {
        return {};
    }
    switch (mBattle->Mode()) {
    case BattleMode::Normal: return mLuaBattleMgr;
    case BattleMode::Boss: return mLuaBossBattleMgr;
    case BattleMode::Versus: return mLuaVersusMgr;
    case BattleMode::Time: return mLuaTimeBattleMgr;
    default: return {};
    }
}

// --- results ---

std::vector<std::shared_ptr<ServerFighterParam>> BattleMgr::TimeBattleFighterParams(float restore) const {
    std::vector<std::shared_ptr<ServerFighterParam>> list;
    const std::shared_ptr<BattleField> field = mBattle != nullptr ? mBattle->CurBattleField() : nullptr;
    if (field == nullptr) {
        return list;
    }
    // The loop walks a list of its own, and the order of the result is the order of the team list.
    // Null entries and fighters that are not players are left out, so positions in the result need
    // not match positions in the team.
    const BattleField::FighterList team = field->TeamFighters();
    for (const std::shared_ptr<Fighter>& fighter : team) {
        if (fighter == nullptr || !fighter->IsPlayer()) {
            continue;
        }
        // Life is sent as it stands; the restore is added to SP alone. With 25 of 100 SP and a
        // restore of 0.25 the SP share becomes 0.5, while the life share does not move.
        const float hp = Share(LifeOf(*fighter), MaxLifeOf(*fighter), 0.0f);
        const float sp = Share(static_cast<double>(fighter->Sp()), static_cast<double>(fighter->MaxSp), restore);
        list.push_back(std::make_shared<ServerFighterParam>(ActorIdOf(*fighter), 0, 0, hp, sp));
    }
    return list;
}

void BattleMgr::OnBattleWin(bool bossBattle) {
    // This local reference keeps the battle object in existence for the whole method, even if the
    // Lua handler shuts the battle down and the manager forgets it.
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    const std::shared_ptr<BattleField> field = battle->CurBattleField();
    const bool rec = battle->IsPlayRecord;
    switch (battle->Mode()) {
    case BattleMode::Normal: {
        // The table is tested before a record is filed: without a table nobody would receive the
        // stamp, and the record would stay in mBattleRecordList with no one to ask for it.
        if (!mLuaBattleMgr.IsValid()) {
            return;
        }
        // A win without a record still sends a stamp, namely the current time. With a record, the
        // stamp StoreBattleRecord returns has to be used instead, as it may be later: two records
        // filed in second 1000 get 1000 and 1001. Lua needs that exact value to fetch the record
        // with PopBattleRecord.
        std::int64_t stamp = DateTimeUtil::GetCurrentTimeStamp();
        // The recorder's record string: the battle keeps it with the recorder.
        if (battle->Recorder != nullptr && !battle->RecorderStr.empty()) {
            stamp = StoreBattleRecord(battle->RecorderStr);
        }
        // The level and the field can both be missing by now; Lua then gets 0 for the map id, the
        // level id or the time, and the win is still reported.
        const std::shared_ptr<LevelItem> level = battle->CurLevelItem();
        const float fightingTime = field != nullptr ? field->FightingTime : 0.0f;
        Extensions::CallLua(mLuaBattleMgr, "OnBattleWin", bossBattle, fightingTime, level ? level->MapId : 0,
                            level ? level->LevelId : 0, rec, stamp);
        break;
    }
    case BattleMode::Boss: Extensions::CallLua(mLuaBossBattleMgr, "OnBattleWin"); break;
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "OnBattleWin"); break;
    case BattleMode::Time: {
        if (!mLuaTimeBattleMgr.IsValid()) {
            return;
        }
        std::int64_t stamp = DateTimeUtil::GetCurrentTimeStamp();
        // Unlike the normal battle, this case does not ask for a recorder object; a record string
        // that is not empty is enough.
        if (!battle->RecorderStr.empty()) {
            stamp = StoreBattleRecord(battle->RecorderStr);
        }
        // The battle's own SP restore is granted on a win; OnBattleFailed builds the same list
        // with a restore of 0.
        const auto list = TimeBattleFighterParams(battle->RestoreSpShare());
        // The time comes from the count of logic frames, not from FightingTime as in a normal
        // battle. The cast comes before the division so that the fraction of a time unit is kept.
        const float fightingTime =
            field != nullptr ? static_cast<float>(field->BattleFrame()) / Constants::frame_to_time : 0.0f;
        Extensions::CallLua(mLuaTimeBattleMgr, "OnBattleWin", fightingTime, rec, stamp, list);
        break;
    }
    default: break;
    }
}

void BattleMgr::OnBattleFailed(bool bossBattle, int bossLife, int bossSp, bool /*bIsShowFailedUi*/) {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    // No record is filed for a lost battle, in any mode, so no stamp is sent. The boss's life and
    // SP go out in time battles alone.
    switch (battle->Mode()) {
    case BattleMode::Normal:
        Extensions::CallLua(mLuaBattleMgr, "OnBattleFailed", bossBattle, battle->IsPlayRecord);
        break;
    case BattleMode::Boss: Extensions::CallLua(mLuaBossBattleMgr, "OnBattleFailed"); break;
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "OnBattleFailed"); break;
    case BattleMode::Time: {
        // Leaving early saves building a fighter list that no table would receive.
        if (!mLuaTimeBattleMgr.IsValid()) {
            return;
        }
        const std::shared_ptr<BattleField> field = battle->CurBattleField();
        const auto list = TimeBattleFighterParams(0.0f);
        const float fightingTime =
            field != nullptr ? static_cast<float>(field->BattleFrame()) / Constants::frame_to_time : 0.0f;
        Extensions::CallLua(mLuaTimeBattleMgr, "OnBattleFailed", fightingTime, list, bossLife, bossSp);
        break;
    }
    default: break;
    }
}

void BattleMgr::OnBattleEnd(int flag, std::optional<bool> endInfoIsPlayRecord) {
    // The fighting flag, the floating-text display and the actor data are reset ahead of the
    // battle test, so this part of the clean-up happens even when no battle is left.
    mInFighting = false;
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->SetHudVisible(false, 0.0f);
    }
    ActorDataMgr::Instance().ResetData();
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    const std::shared_ptr<BattleField> field = battle->CurBattleField();
    switch (battle->Mode()) {
    case BattleMode::Normal: {
        // The challenge that OnChallengeBoss noted has been used up once the boss fight ends. Left
        // set, the flag would still ask for a boss fight nobody has requested again.
        if (field != nullptr && field->killBoss()) {
            battle->ChallengeBoss = false;
        }
        cameraRelieveEffectIstanceId = 0;
        CheckRoleModel();
        // The battle is asked again after CheckRoleModel; if it is no longer live, its end must
        // not be reported to a table that may by now serve another battle.
        if (!battle->IsLive()) {
            return;
        }
        // The end info's flag wins whenever it is present, even when it is false; the field's own
        // replay flag is used only in its absence. Example: an end info with false on a field that
        // is replaying sends false.
        const bool isPlayRecord =
            endInfoIsPlayRecord ? *endInfoIsPlayRecord : (field != nullptr && field->mIsPlayingRecorder);
        Extensions::CallLua(mLuaBattleMgr, "OnBattleEnd", field != nullptr && field->killBoss(),
                            field != nullptr ? field->FightingTime : 0.0f, field != nullptr && field->IsWin(),
                            isPlayRecord);
        break;
    }
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "OnBattleEnd"); break;
    // The boss table is the one that receives the end flag.
    case BattleMode::Boss: Extensions::CallLua(mLuaBossBattleMgr, "OnBattleEnd", flag); break;
    case BattleMode::Time:
        // The replay flag is read from the field here; the end info's flag has no say in a time
        // battle.
        Extensions::CallLua(mLuaTimeBattleMgr, "OnBattleEnd", field != nullptr && field->mIsPlayingRecorder);
        break;
    default: break;
    }
}

void BattleMgr::OnBattleForceStop(bool bossBattle) {
    if (mBattle == nullptr) {
        return;
    }
    // A forced stop is reported as a failure through a Lua function of its own, so the tables can
    // tell it from a lost fight. Boss and versus battles are told nothing here.
    if (mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnForceBattleFailed", bossBattle, mBattle->IsPlayRecord);
    } else if (mBattle->IsTimeBattle()) {
        Extensions::CallLua(mLuaTimeBattleMgr, "OnForceBattleFailed");
    }
}

void BattleMgr::OnReplayEnd() {
    // No battle test is needed, as KindTable answers with an empty table when there is none.
    Extensions::CallLua(KindTable(), "OnReplayEnd");
}

void BattleMgr::RefreshStatistics() {
    if (mBattle == nullptr) {
        return;
    }
    // Boss battles fall to the default and get no statistics refresh.
    switch (mBattle->Mode()) {
    case BattleMode::Normal: Extensions::CallLua(mLuaBattleMgr, "RefreshStatistics"); break;
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "RefreshStatistics"); break;
    case BattleMode::Time: Extensions::CallLua(mLuaTimeBattleMgr, "RefreshStatistics"); break;
    default: break;
    }
}

void BattleMgr::OnRefreshBattleOutput() {
    if (mBattle != nullptr && mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnRefreshBattleOutput");
    }
}

void BattleMgr::ShowBossWarning() {
    if (mBattle == nullptr) {
        return;
    }
    if (mBattle->IsNormalBattle()) {
        // A replayed normal battle shows no warning; a boss battle shows it whether it is a replay
        // or not.
        if (!mBattle->IsPlayRecord) {
            Extensions::CallLua(mLuaBattleMgr, "OnShowBossWarning");
        }
    } else if (mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OnShowBossWarning");
    }
}

void BattleMgr::SetUINodeVis(const std::string& nodePath) {
    // An empty path is dropped here, so the Lua side can count on having a node path to look up.
    if (!nodePath.empty() && mBattle != nullptr && mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "SetUINodeVis", nodePath);
    }
}

void BattleMgr::ShowSkipBattle() {
    if (mBattle != nullptr && mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "ShowSkipBattle");
    }
}

// This call and the two after it go to the versus table without asking for the battle's kind. What
// holds them back outside a versus battle is the table being absent, so mLuaVersusMgr must not
// outlive its battle.
void BattleMgr::OnShowPvpPressPoint() {
    Extensions::CallLua(mLuaVersusMgr, "OnShowPvpPressPoint");
}

void BattleMgr::StartingFight() {
    Extensions::CallLua(mLuaVersusMgr, "OnStartingFight");
}

void BattleMgr::ShowBattleEndInterlude() {
    Extensions::CallLua(mLuaVersusMgr, "ShowBattleEndInterlude");
}

// --- event handlers ---

void BattleMgr::OnChallengeBoss(const CoreEvent<std::vector<ValType>>& e) {
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    // The request and its factors are kept on the battle even when the current field cannot take a
    // boss fight yet. Only a field that can is switched over at once.
    battle->ChallengeBoss = true;
    battle->Factors = e.Data();
    if (const std::shared_ptr<BattleField> field = battle->CurBattleField(); field != nullptr && field->CanKillBoss()) {
        field->set_killBoss(true);
    }
}

void BattleMgr::OnBossSpawned(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    // The order matters: the fighter has to be known to exist before it is asked for its battle.
    if (mBattle == nullptr || e.Data() == nullptr || !OfLiveBattle(*e.Data())) {
        return;
    }
    const Fighter& boss = *e.Data();
    // The two tables expect different arguments: the normal one gets the actor record in front and
    // the replay flag at the end, the boss one neither. Lua arguments are matched by position, so
    // the lists must not be made alike on one side only.
    if (mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnBossSpawned", ActorOf(boss), boss.Name(), LifeOf(boss), MaxLifeOf(boss),
                            CastOf(boss), mBattle->IsPlayRecord);
    } else if (mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OnBossSpawned", boss.Name(), LifeOf(boss), MaxLifeOf(boss),
                            CastOf(boss));
    }
}

void BattleMgr::OnCloneNewBoss(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    if (mBattle == nullptr || !mBattle->IsNormalBattle() || e.Data() == nullptr || !OfLiveBattle(*e.Data())) {
        return;
    }
    const Fighter& boss = *e.Data();
    Extensions::CallLua(mLuaBattleMgr, "OnCloneNewBoss", boss.Name(), LifeOf(boss), MaxLifeOf(boss), CastOf(boss));
}

void BattleMgr::OnBattleNewWave(const CoreEvent<std::string>& e) {
    // The table is tested first because the level item below is changed only together with a
    // report to Lua.
    if (mBattle == nullptr || !mBattle->IsNormalBattle() || !mLuaBattleMgr.IsValid()) {
        return;
    }
    // The level item is brought up to date before the call, so a Lua handler that reads it during
    // OnBattleNewWave sees the new wave's item. Without a field the previous item stays.
    if (const std::shared_ptr<BattleField> field = mBattle->CurBattleField()) {
        mCurrentLevelItem = field->BattleInfo();
    }
    Extensions::CallLua(mLuaBattleMgr, "OnBattleNewWave", e.Data());
}

void BattleMgr::OnContinueBattle(const CoreEvent<bool>&) {
    if (mBattle != nullptr && mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnContinueBattle");
    }
}

void BattleMgr::OnShowBossRage(const CoreEvent<bool>& e) {
    if (mBattle != nullptr && mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnShowBossRage", e.Data(), mBattle->IsPlayRecord);
    }
}

void BattleMgr::OnShowBossRageLeftTime(const CoreEvent<int>& e) {
    if (mBattle == nullptr) {
        return;
    }
    if (mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnShowBossRageLeftTime", e.Data(), mBattle->IsPlayRecord);
    } else if (mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OnShowBossRageLeftTime", e.Data());
    }
}

void BattleMgr::OnBossInRage(const CoreEvent<bool>&) {
    if (mBattle == nullptr) {
        return;
    }
    if (mBattle->IsNormalBattle()) {
        Extensions::CallLua(mLuaBattleMgr, "OnBossInRage", mBattle->IsPlayRecord);
    } else if (mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OnBossInRage");
    }
}

void BattleMgr::OnLoadTeam(const CoreEvent<bool>&) {
    // Held locally because Lua is called partway through and the battle is still used afterwards.
    const std::shared_ptr<BaseBattle> battle = mBattle;
    if (battle == nullptr) {
        return;
    }
    if (!battle->mIsLoadingActor) {
        // The actors are done at this point, so what can still hold back the move to the next
        // field is the preparation's loading. The end of loading is reported to Lua either way.
        if (!IsLoadingBattleAssets()) {
            battle->MoveToNextBattleField(false);
        }
        Extensions::CallLua(mLuaBattleMgr, "NotifyLoadingStatusEnd", -1);
        return;
    }
    Extensions::CallLua(mLuaBattleMgr, "NotifyLoadingStatus", 1);
    // Lua has just been called and may have ended the battle, so it is asked again before its
    // fighters are touched.
    if (battle->IsLive() && battle->FighterMgr != nullptr) {
        const FighterManager::FighterList team = battle->FighterMgr->mTeamFigters;
        for (const std::shared_ptr<Fighter>& fighter : team) {
            if (fighter != nullptr && fighter->Ctrl() != nullptr) {
                // While other actors are still loading, the fighters already there have their
                // navigation switched off; those without a controller have none to switch.
                fighter->Ctrl()->EnableNavAgent(false);
            }
        }
    }
}

void BattleMgr::OnPrepareLoadOk(const CoreEvent<bool>&) {
    // When the preparation finishes while actors are still loading, nothing is sent; OnLoadTeam
    // reports the end once they are done.
    if (mBattle != nullptr && mBattle->IsNormalBattle() && !IsLoadingBattleAssets()) {
        Extensions::CallLua(mLuaBattleMgr, "NotifyLoadingStatusEnd", -1);
    }
}

void BattleMgr::OnLoadBegin(const CoreEvent<bool>&) {
    if (mBattle != nullptr) {
        Extensions::CallLua(KindTable(), "OnLoadBegin");
    }
}

void BattleMgr::OnLoadComplete(const CoreEvent<bool>&) {
    if (mBattle != nullptr) {
        Extensions::CallLua(KindTable(), "OnLoadComplete");
    }
}

void BattleMgr::OnLoadProgress(const CoreEvent<float>& e) {
    if (mBattle != nullptr) {
        Extensions::CallLua(KindTable(), "OnLoadProgress", e.Data());
    }
}

void BattleMgr::OnReplayBattleLoadedOk(const CoreEvent<bool>&) {
    if (mBattle != nullptr) {
        // A loaded replay calls the same Lua function as an ordinary load, so a table needs one
        // handler for both.
        Extensions::CallLua(KindTable(), "OnLoadComplete");
    }
}

void BattleMgr::OnFighterHurt(const CoreEvent<UIEventParamFighterHurt>& e) {
    // The live test is made on the fighter that was hit, since the report belongs to its battle.
    if (mBattle == nullptr || e.Data().mTarget == nullptr || !OfLiveBattle(*e.Data().mTarget)) {
        return;
    }
    const UIEventParamFighterHurt& hurt = e.Data();
    // Damage is reported in two cases: hits on the boss in a boss battle, and hits on the enemy
    // side (side 1) in a time battle of the two guild kinds. Normal and versus battles send
    // nothing from here.
    if (mBattle->IsBossBattle()) {
        if (hurt.mTarget->IsBoss()) {
            Extensions::CallLua(mLuaBossBattleMgr, "OnSyncBossDamage", hurt.mHurtVal, mBattle->IsPlayRecord);
        }
    } else if (mBattle->IsTimeBattle()) {
        const BattleSubMode sub = mBattle->SubBattleMode();
        if ((sub == BattleSubMode::Guild || sub == BattleSubMode::GuildEx) && hurt.mTarget->TeamSide() == 1) {
            Extensions::CallLua(mLuaTimeBattleMgr, "OnFighterHurt", hurt.mHurtVal);
        }
    }
}

void BattleMgr::OnFighterCastSkill(const CoreEvent<std::shared_ptr<CastSkillData>>& e) {
    if (mBattle == nullptr) {
        return;
    }
    // The event carries cast data and no fighter, so there is no live test as in the life and
    // energy handlers. In a normal battle, casts count only while the boss is being fought.
    switch (mBattle->Mode()) {
    case BattleMode::Normal:
        if (IsKillBoss()) {
            Extensions::CallLua(mLuaBattleMgr, "OnFighterCastSkill", e.Data(), mBattle->IsPlayRecord);
        }
        break;
    case BattleMode::Boss: Extensions::CallLua(mLuaBossBattleMgr, "OnFighterCastSkill", e.Data()); break;
    case BattleMode::Versus: Extensions::CallLua(mLuaVersusMgr, "OnFighterCastSkill", e.Data()); break;
    case BattleMode::Time: Extensions::CallLua(mLuaTimeBattleMgr, "OnFighterCastSkill", e.Data()); break;
    default: break;
    }
}

void BattleMgr::OnFighterLifeChanged(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    if (mBattle == nullptr || e.Data() == nullptr || !OfLiveBattle(*e.Data())) {
        return;
    }
    const Fighter& f = *e.Data();
    // Ordinary enemies are left out in each mode, which spares Lua a call for every hit they take.
    const bool playerOrBoss = f.IsPlayer() || f.IsBoss();
    switch (mBattle->Mode()) {
    case BattleMode::Normal:
        if (IsKillBoss() && playerOrBoss) {
            Extensions::CallLua(mLuaBattleMgr, "OnFighterLifeChanged", f.IsBoss(), ActorIdOf(f), LifeOf(f),
                                MaxLifeOf(f));
        }
        break;
    case BattleMode::Boss:
        if (playerOrBoss) {
            Extensions::CallLua(mLuaBossBattleMgr, "OnFighterLifeChanged", f.IsBoss(), ActorIdOf(f), LifeOf(f),
                                MaxLifeOf(f));
        }
        break;
    case BattleMode::Versus:
        // Both teams can hold players here, so the team side is added at the end for Lua to tell
        // them apart.
        if (f.IsPlayer()) {
            Extensions::CallLua(mLuaVersusMgr, "OnFighterLifeChanged", f.IsBoss(), ActorIdOf(f), LifeOf(f),
                                MaxLifeOf(f), f.TeamSide());
        }
        break;
    case BattleMode::Time:
        if (playerOrBoss) {
            // The time battle gets SP along with life; OnFighterEnergyChanged sends it the same
            // six values in the same order, so either event carries the full state of the fighter.
            Extensions::CallLua(mLuaTimeBattleMgr, "OnFighterLifeChanged", f.IsBoss(), ActorIdOf(f), LifeOf(f),
                                MaxLifeOf(f), SpOf(f), f.MaxSp);
        }
        break;
    default: break;
    }
}

void BattleMgr::OnFighterEnergyChanged(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    if (mBattle == nullptr || e.Data() == nullptr || !OfLiveBattle(*e.Data())) {
        return;
    }
    const Fighter& f = *e.Data();
    switch (mBattle->Mode()) {
    case BattleMode::Normal:
        // Energy is reported for players; only the time battle below reports it for a boss as
        // well.
        if (IsKillBoss() && f.IsPlayer()) {
            Extensions::CallLua(mLuaBattleMgr, "OnFighterEnergyChanged", ActorIdOf(f), SpOf(f), f.MaxSp,
                                mBattle->IsPlayRecord);
        }
        break;
    case BattleMode::Boss:
        if (f.IsPlayer()) {
            Extensions::CallLua(mLuaBossBattleMgr, "OnFighterEnergyChanged", ActorIdOf(f), SpOf(f), f.MaxSp);
        }
        break;
    case BattleMode::Versus:
        if (f.IsPlayer()) {
            Extensions::CallLua(mLuaVersusMgr, "OnFighterEnergyChanged", ActorIdOf(f), SpOf(f), f.MaxSp, f.TeamSide());
        }
        break;
    case BattleMode::Time:
        if (f.IsPlayer() || f.IsBoss()) {
            Extensions::CallLua(mLuaTimeBattleMgr, "OnFighterEnergyChanged", f.IsBoss(), ActorIdOf(f), LifeOf(f),
                                MaxLifeOf(f), SpOf(f), f.MaxSp);
        }
        break;
    default: break;
    }
}

void BattleMgr::OnShowBossBuffIcon(const CoreEvent<stBuffParam>& e) {
    if (mBattle == nullptr) {
        return;
    }
    const stBuffParam& p = e.Data();
    // The argument lists differ by mode: versus and time battles put the team side first, a normal
    // battle adds the replay flag last. Any change here needs the same change in the matching Lua
    // handler.
    switch (mBattle->Mode()) {
    case BattleMode::Normal:
        if (IsKillBoss()) {
            Extensions::CallLua(mLuaBattleMgr, "OnShowBossBuff", p.actorId, p.isBoss, p.buffIcon, p.pointNum,
                                mBattle->IsPlayRecord);
        }
        break;
    case BattleMode::Boss:
        Extensions::CallLua(mLuaBossBattleMgr, "OnShowBossBuff", p.actorId, p.isBoss, p.buffIcon, p.pointNum);
        break;
    case BattleMode::Versus:
        Extensions::CallLua(mLuaVersusMgr, "OnShowBossBuff", p.teamSide, p.actorId, p.isBoss, p.buffIcon, p.pointNum);
        break;
    case BattleMode::Time:
        Extensions::CallLua(mLuaTimeBattleMgr, "OnShowBossBuff", p.teamSide, p.actorId, p.isBoss, p.buffIcon,
                            p.pointNum);
        break;
    default: break;
    }
}

void BattleMgr::OnRemoveBuffIcon(const CoreEvent<stBuffParam>& e) {
    if (mBattle == nullptr) {
        return;
    }
    const stBuffParam& p = e.Data();
    // The same modes, conditions and argument order as for showing an icon, less the point number,
    // so that each icon shown can be taken away again by the same actor and icon.
    switch (mBattle->Mode()) {
    case BattleMode::Normal:
        if (IsKillBoss()) {
            Extensions::CallLua(mLuaBattleMgr, "OnRemoveBossBuff", p.actorId, p.isBoss, p.buffIcon,
                                mBattle->IsPlayRecord);
        }
        break;
    case BattleMode::Boss:
        Extensions::CallLua(mLuaBossBattleMgr, "OnRemoveBossBuff", p.actorId, p.isBoss, p.buffIcon);
        break;
    case BattleMode::Versus:
        Extensions::CallLua(mLuaVersusMgr, "OnRemoveBossBuff", p.teamSide, p.actorId, p.isBoss, p.buffIcon);
        break;
    case BattleMode::Time:
        Extensions::CallLua(mLuaTimeBattleMgr, "OnRemoveBossBuff", p.teamSide, p.actorId, p.isBoss, p.buffIcon);
        break;
    default: break;
    }
}

void BattleMgr::OnFighterSkillCDChanged(const CoreEvent<SkillCDParam>& e) {
    // There is no test of the battle's kind here: IsKillBoss is the gate, and the report goes to
    // the normal battle's table.
    if (mBattle == nullptr || !IsKillBoss()) {
        return;
    }
    const SkillCDParam& p = e.Data();
    Extensions::CallLua(mLuaBattleMgr, "OnRefreshSkillCD", p.isBoss, p.actorId, p.leftCD, p.totalCD,
                        mBattle->IsPlayRecord);
}

void BattleMgr::OnShowFighter(const CoreEvent<std::shared_ptr<Fighter>>& e) {
    if (mBattle == nullptr || e.Data() == nullptr || !OfLiveBattle(*e.Data())) {
        return;
    }
    if (mBattle->IsNormalBattle()) {
        // The id sent is the fighter's own, not the actor id that the life and energy reports use,
        // so Lua cannot match the two directly.
        Extensions::CallLua(mLuaBattleMgr, "OnShowFighter", e.Data()->Id(), mBattle->IsPlayRecord);
    } else if (mBattle->IsBossBattle()) {
        Extensions::CallLua(mLuaBossBattleMgr, "OnShowFighter", e.Data()->Id());
    }
}

void BattleMgr::OnShowSkillPrefab(const CoreEvent<std::string>& e) {
    ShowSkillPrefab(e.Data());
}

void BattleMgr::OnCloseSkillPrefab(const CoreEvent<std::string>& e) {
    CloseSkillPrefab(e.Data());
}

void BattleMgr::OnBattleUIVis(const CoreEvent<bool>& e) {
    if (mBattle == nullptr || !mBattle->IsNormalBattle()) {
        return;
    }
    Extensions::CallLua(mLuaBattleMgr, "OnBattleUIVis", e.Data());
    // Lua hears of the change first. The floating-text display follows it if its manager and its
    // object exist; otherwise the Lua call is all that happens.
    if (BattleFlyWordMgr::HasInstance() && BattleFlyWordMgr::Instance()->mHud) {
        BattleFlyWordMgr::Instance()->mHud->SetActive(e.Data());
    }
}

void BattleMgr::OnStartMoveMouse(const CoreEvent<engine::Vector2>&) {
    // While the boss is being fought, dragging leaves the camera alone; the same test guards the
    // end of a drag.
    if (mBattle == nullptr || !mBattle->IsNormalBattle() || mBattle->IsKillingBoss()) {
        return;
    }
    // The flag is set even when no battle camera exists, so it records the drag itself and not the
    // camera's state.
    IsRotatingCam = true;
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().BeginCamRotate();
    }
}

void BattleMgr::OnEndMoveMouse(const CoreEvent<engine::Vector2>&) {
    if (mBattle == nullptr || !mBattle->IsNormalBattle() || mBattle->IsKillingBoss()) {
        return;
    }
    IsRotatingCam = false;
    // The camera is asked for only if it exists; the flag above has been cleared by then in either
    // case.
    if (BattleCamera::HasInstance()) {
        BattleCamera::Instance().RestoreCamRotate();
    }
}

} // namespace rpg
