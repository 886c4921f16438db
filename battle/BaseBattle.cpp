/*
 * Carries what battles have in common: it turns fighters' events into trigger-buff checks, seeds
 * and draws random numbers, and tears the battle down. The constructor registers the handlers,
 * which pass the fighter, and for some events the skill, to CheckPassiveBuff or
 * CheckSkillTriggerBuff; those walk the current field. Start creates the generator that the draws
 * share, so it comes before the first draw. ShutDown stops the events but keeps the objects, and
 * Dispose releases the field, the roster and the log. Many methods copy a shared pointer into a
 * local first, so that the object outlives a callback that resets the member.
 */
#include "battle/BaseBattle.h"

#include "app/GameMgr.h"
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "resources/MusicMgr.h"
#include "resources/ResourceMgr.h"
#include "skills/BaseSkill.h"
#include "skills/TriggerBuffData.h"

#include "platform/engine/Application.h"

#include <algorithm>
#include <utility>

namespace rpg {
namespace {

constexpr int Type(BuffTriggerType type) noexcept {
    return static_cast<int>(type);
}

} // namespace

// The member BattleStatistics hides the class of the same name inside this class, hence the rpg::
// prefix on the type. No shared pointer owns the battle yet at this point, so nothing called from
// here may use shared_from_this.
BaseBattle::BaseBattle(BattleMode mode, EndConditions endConditions)
    : mBattleMode(mode),
      mEndCondList(std::move(endConditions)),
      BattleStatistics(std::make_shared<rpg::BattleStatistics>()),
      BattleOut(std::make_shared<BattleOutput>()) {
    ListenCombatEvents();
}

BaseBattle::~BaseBattle() {
    // Covers a battle that is dropped without ShutDown; Dispose does not remove the listeners.
    // After ShutDown there is nothing left to remove.
    mCombatListeners.RemoveAll();
}

void BaseBattle::ListenCombatEvents() {
    using E = ECoreEventType;
    mCombatListeners.Add<&BaseBattle::OnFighterHeal>(E::EID_FIGHTER_HEAL);
    mCombatListeners.Add<&BaseBattle::OnFighterDoSkill>(E::EID_FIGHTER_DO_SKILL);
    mCombatListeners.Add<&BaseBattle::OnFighterNegativeFun>(E::EID_NEGATIVE_FUNCTION);
    mCombatListeners.Add<&BaseBattle::OnFighterAttack>(E::EID_Fighter_Attack);
    mCombatListeners.Add<&BaseBattle::OnFighterBeHit>(E::EID_Fighter_BeHit);
    mCombatListeners.Add<&BaseBattle::OnFighterTreatment>(E::EID_Fighter_Treatment);
    mCombatListeners.Add<&BaseBattle::OnFighterVertigo>(E::EID_Fighter_Vertigo);
    mCombatListeners.Add<&BaseBattle::OnFighterDamageFromCrit>(E::EID_Fighter_Damage_FromCrit);
    mCombatListeners.Add<&BaseBattle::OnFighterDamageWithCrit>(E::EID_Fighter_Damage_WithCrit);
    mCombatListeners.Add<&BaseBattle::OnFighterDamageAvoid>(E::EID_Fighter_Damage_Avoid);
    mCombatListeners.Add<&BaseBattle::OnFighterDodge>(E::EID_FIGHTER_DODGE);
    mCombatListeners.Add<&BaseBattle::OnFighterHp>(E::EID_Fighter_HP_Lower);
    mCombatListeners.Add<&BaseBattle::OnFighterBreakSkill>(E::EID_Fighter_Break_Skill);
    mCombatListeners.Add<&BaseBattle::OnFighterSkillBroken>(E::EID_Fighter_Skill_Broken);
    mCombatListeners.Add<&BaseBattle::OnFighterAddSp>(E::EID_Fighter_AddSp);
    mCombatListeners.Add<&BaseBattle::OnFighterKill>(E::EID_Fighter_Kill);
    mCombatListeners.Add<&BaseBattle::OnFighterDisperseBuff>(E::EID_Fighter_Disperse_Buff);
    mCombatListeners.Add<&BaseBattle::OnFighterPurifyDebuff>(E::EID_Fighter_Purify_Debuff);
    mCombatListeners.Add<&BaseBattle::OnFighterAddShield>(E::EID_FIGHTER_ADD_SHIELD);
    mCombatListeners.Add<&BaseBattle::OnFighterClearShield>(E::EID_FIGHTER_CLEAR_SHIELD);
    mCombatListeners.Add<&BaseBattle::OnFighterHurt>(E::EID_FIGHTER_HURT);
    // One id for silence, curse and sleep: both handlers hear every one, silence first.
    mCombatListeners.Add<&BaseBattle::OnFighterSilence>(E::EID_Fighter_Silence);
    mCombatListeners.Add<&BaseBattle::OnFighterCurse>(E::EID_Fighter_Curse);
}

// The centre is that of the bounding box, not the average, so a cluster of heroes doesn't pull it.
// Heroes at (0,0,0), (4,0,0) and (5,0,6) give (2.5, 1, 3), where the average would lie at x = 3, z
// = 2. The list must hold no null hero.
engine::Vector3 BaseBattle::TeamCenter() const {
    const engine::Vector3 up = engine::Vector3::up();
    if (FighterMgr == nullptr || FighterMgr->mTeamHeroFighters.empty()) {
        return up;
    }
    const engine::Vector3 first = FighterMgr->mTeamHeroFighters.front()->Position();
    engine::Vector3 min = first;
    engine::Vector3 max = first;
    for (const std::shared_ptr<Fighter>& hero : FighterMgr->mTeamHeroFighters) {
        min = engine::Vector3::Min(min, hero->Position());
        max = engine::Vector3::Max(max, hero->Position());
    }
    return (min + max) / 2.0f + up;
}

void BaseBattle::Start(int seed, FactorList factors) {
    SetRandSeed(seed);
    Factors = std::move(factors);
    mFrameCount = 0;
    // Takes the member, not the argument: SetRandSeed may have replaced a seed of 0 or less, and
    // only the member holds the one in use.
    GameMgr::RandSeed = RandSeed;
}

void BaseBattle::OnLoadComplete() {
    EventMgr::DispatchEvent(CoreEvent<float>(ECoreEventType::EID_LOAD_PROGRESS, 1.0f));
    // A listener of the progress event may have ended this battle, in which case the completion
    // event must not go out.
    if (!IsLive()) {
        return;
    }
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_LOAD_COMPLETE, true));
}

void BaseBattle::Update(float) {
    // A plain increment past the largest int would be undefined behaviour in C++.
    mFrameCount = WrapAdd(mFrameCount, 1);
    if (const std::shared_ptr<rpg::BattleStatistics> statistics = BattleStatistics) {
        statistics->AnalyzeData();
    }
}

void BaseBattle::ShutDown() {
    mCombatListeners.RemoveAll();
    // Set before the field drops its state, so that IsLive is already false for whatever runs
    // during the drop.
    m_bIsShutDown = true;
    // Nothing loads for a battle that is done: the manager's loading test no longer sees it.
    mIsLoadingActor = false;
    // The field's state goes without leaving, and its listeners with it: its leave would report.
    if (const std::shared_ptr<BattleField> field = mBattleField) {
        field->DropState();
    }
}

// The statistics, the recorder, the factors and the generator are left in place and stay readable
// afterwards. Looking up the owner through weak_from_this gives null for a battle no shared
// pointer owns, where shared_from_this would throw.
void BaseBattle::Dispose() {
    if (mDisposed) {
        return;
    }
    // Set before the teardown starts: a nested Dispose then returns at once, and IsLive is false
    // for code that is called back meanwhile.
    mDisposed = true;
    // Held: a teardown may reach back into this battle.
    const std::shared_ptr<BaseBattle> self = weak_from_this().lock();
    // The member is emptied before the field is disposed, so code that reaches back finds no
    // current field instead of a half-released one. The local keeps the object until its Dispose
    // has returned. The roster and the log below follow the same pattern.
    if (const std::shared_ptr<BattleField> field = std::exchange(mBattleField, nullptr)) {
        field->Dispose();
    }
    if (const std::shared_ptr<FighterManager> roster = std::exchange(FighterMgr, nullptr)) {
        roster->Dispose();
    }
    mEndCondList.reset();
    if (const std::shared_ptr<BattleOutput> log = std::exchange(BattleOut, nullptr)) {
        log->Dispose();
    }
    // The rows and queued assets of this battle; the next one precaches its own.
    if (BattlePrepareManager::HasInstance()) {
        BattlePrepareManager::Instance().Clear();
    }
    if (ResourceMgr::HasInstance()) {
        ResourceMgr::Instance().ClearAllResource();
    }
    if (MusicMgr::HasInstance()) {
        MusicMgr::Instance()->RemoveAllSound();
        MusicMgr::Instance()->Clean();
    }
    if (GameMgr::HasInstance()) {
        GameMgr::Instance()->CleanUnusedAssets();
    }
    mBattleMode = BattleMode::None;
}

bool BaseBattle::IsLive() const {
    // Being the manager's current battle is part of the test, so a battle that has been replaced
    // is not live even if nobody shut it down, and neither is one the manager has not taken yet.
    return !m_bIsShutDown && !mDisposed && BattleMgr::HasInstance() && BattleMgr::Instance()->Battle().get() == this;
}

bool BaseBattle::IsAllFightersReady() const {
    if (FighterMgr == nullptr) {
        return true;
    }
    // A null entry counts as ready, so an empty slot can't hold the battle back.
    return std::all_of(FighterMgr->mAllFighters.begin(), FighterMgr->mAllFighters.end(),
                       [](const std::shared_ptr<Fighter>& f) { return f == nullptr || f->IsIdle(); });
}

// The draws ask this before they touch the generator, because dereferencing an empty optional is
// undefined behaviour.
bool BaseBattle::HasGenerator() const {
    if (_rand) {
        return true;
    }
    DebugHelper::LogError("BaseBattle: a random draw before Start");
    return false;
}

float BaseBattle::RandomValue() {
    return RandomValue(false);
}

float BaseBattle::RandomValue(bool includeOne) {
    if (!HasGenerator()) {
        return 0.0f;
    }
    // Narrowing to float can round an open draw up: 0.99999999 becomes exactly 1.0f. Scaling the
    // result to pick a list index can therefore land one past the end; the int range overload
    // avoids that.
    return static_cast<float>(includeOne ? _rand->NextClosed() : _rand->NextOpen());
}

// Unlike the int overload, equal bounds still use up a draw: (2.0f, 2.0f) gives 2 and moves the
// generator on. Adding or dropping such a call shifts the later draws, and a replay would no
// longer match its record. Reversed bounds are not refused either; the result then runs from min
// down towards max.
float BaseBattle::RandomValue(float min, float max) {
    if (!HasGenerator()) {
        return min;
    }
    const float width = max - min;
    return min + width * RandomValue();
}

float BaseBattle::RandomValue(float min, float max, bool includeMax) {
    if (!HasGenerator()) {
        return min;
    }
    const float width = max - min;
    return min + width * RandomValue(includeMax);
}

// The argument types choose the overload: RandomValue(0, 5) comes here and never gives 5, while
// RandomValue(0.0f, 5.0f) gives a fraction.
int BaseBattle::RandomValue(int min, int max) {
    if (max <= min) {
        return min;
    }
    if (!HasGenerator()) {
        return min;
    }
    // The width may exceed the int range; min plus a value below it stays below max.
    const std::int64_t width = std::int64_t{max} - std::int64_t{min};
    // For min -2000000000 and max 2000000000 the width is 4000000000, too large for an int. The
    // largest draw, 3999999999, gives 1999999999, so the sum fits again.
    return static_cast<int>(std::int64_t{min} + _rand->NextBelow(width));
}

int BaseBattle::RandomInt() {
    if (!HasGenerator()) {
        return 0;
    }
    return static_cast<int>(_rand->NextBelow(BattleRandom::c_maxSeed));
}

// The seed is settled before it is stored, so RandSeed is the value that reproduces the sequence
// even when a fresh one was drawn. Emplacing discards the old generator: seeding again with the
// same number restarts the same draws from the first.
void BaseBattle::SetRandSeed(int randSeed) {
    if (randSeed <= 0) {
        randSeed = BattleRandom::FreshSeed();
    }
    RandSeed = randSeed;
    _rand.emplace(static_cast<std::uint32_t>(randSeed));
}

// Only swaps the pointer. The previous field is neither left nor disposed here, so a caller that
// needs that has to do it first.
void BaseBattle::SetBattleField(std::shared_ptr<BattleField> field) {
    mBattleField = std::move(field);
}

void BaseBattle::NotifyLoadProgress(float progress) {
    EventMgr::DispatchEvent(CoreEvent<float>(ECoreEventType::EID_LOAD_PROGRESS, progress));
}

void BaseBattle::TeamIntoBattlField() {
    const std::shared_ptr<BattleField> field = mBattleField;
    const std::shared_ptr<FighterManager> roster = FighterMgr;
    if (field == nullptr || roster == nullptr) {
        return;
    }
    // Walks by index and reads the size anew on each pass, so the loop stays valid if joining the
    // field changes the team list.
    for (std::size_t i = 0; i < roster->mTeamFigters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = roster->mTeamFigters[i];
        if (fighter != nullptr) {
            // Clearing comes before joining, so that it can't wipe anything that AddFighter sets
            // up in the state data.
            fighter->mStateData->Clear();
            field->AddFighter(fighter);
        }
    }
}

void BaseBattle::SetLoadSetting() {
    engine::QualitySettings::set_asyncUploadBufferSize(32);
    engine::QualitySettings::set_asyncUploadTimeSlice(8);
    engine::Application::set_backgroundLoadingPriority(engine::ThreadPriority::High);
}

// Writes fixed values, not the ones in force before SetLoadSetting. These settings belong to the
// whole engine, so any other values chosen elsewhere are overwritten.
void BaseBattle::RestoreLoadSetting() {
    engine::QualitySettings::set_asyncUploadBufferSize(16);
    engine::QualitySettings::set_asyncUploadTimeSlice(4);
    engine::Application::set_backgroundLoadingPriority(engine::ThreadPriority::Normal);
}

// All four outputs are written in every case, with 0 for a missing factor, so callers need not
// initialise them. Id 10 goes to the magic attack and id 9 to the attack, so mind the order when
// editing.
void BaseBattle::GetBattleFactors(int& magicAtkFactor, int& atkFactor, int& hpFactor, int& spFactor) const {
    magicAtkFactor = FindBattleFactor(10);
    atkFactor = FindBattleFactor(9);
    hpFactor = FindBattleFactor(19);
    spFactor = FindBattleFactor(20);
}

int BaseBattle::FindBattleFactor(int attrId) const {
    if (!Factors) {
        return 0;
    }
    const auto it =
        std::find_if(Factors->begin(), Factors->end(), [attrId](const ValType& f) { return f.id == attrId; });
    // Duplicates are not added up: with values 5 and 7 both under id 9, the result is 5.
    return it != Factors->end() ? it->val : 0;
}

void BaseBattle::CheckPassiveBuff(int type, const std::shared_ptr<Fighter>& caster) {
    // The walk stays on the field that was current at the start, even if a trigger buff makes the
    // battle switch to another or drop it.
    const std::shared_ptr<BattleField> field = mBattleField;
    if (field == nullptr) {
        return;
    }
    // Trigger buffs may add or remove fighters of the field.
    for (std::size_t i = 0; i < field->mFighters.size(); ++i) {
        // The copy keeps the fighter alive while its buffs run, even if they remove it from the
        // field. A fighter appended meanwhile gets its turn in this same pass, as the size is read
        // again each time.
        const std::shared_ptr<Fighter> fighter = field->mFighters[i];
        if (fighter != nullptr) {
            fighter->ProcessTriggerBuff(caster, type);
        }
    }
}

void BaseBattle::CheckSkillTriggerBuff(int type, const std::shared_ptr<Fighter>& caster,
                                       const std::shared_ptr<BaseSkill>& skill) {
    const std::shared_ptr<BattleField> field = mBattleField;
    // Handlers may pass on an event's skill without testing it, because a null one ends here.
    if (skill == nullptr || field == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < field->mFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = field->mFighters[i];
        if (fighter != nullptr) {
            fighter->ProcessTriggerSkillBuff(caster, skill, type);
        }
    }
}

void BaseBattle::StartStatistics() {
    if (const std::shared_ptr<rpg::BattleStatistics> statistics = BattleStatistics) {
        statistics->Start();
    }
}

void BaseBattle::EndStatistics() {
    if (const std::shared_ptr<rpg::BattleStatistics> statistics = BattleStatistics) {
        statistics->End();
    }
}

void BaseBattle::StartOutput() {
    if (const std::shared_ptr<BattleOutput> log = BattleOut) {
        log->Begin();
    }
}

void BaseBattle::EndOutput() {
    if (const std::shared_ptr<BattleOutput> log = BattleOut) {
        log->End();
    }
}

void BaseBattle::Output(OutputType type, const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                        const std::optional<std::string>& skillName, const OutputValue& val) {
    // After Dispose there is no log, and late entries are dropped without an error.
    if (const std::shared_ptr<BattleOutput> log = BattleOut) {
        log->Output(type, caster, target, skillName, val);
    }
}

bool BaseBattle::CanPrintLog() const {
    if (!Constants::printBattleLog || !BattleMgr::HasInstance()) {
        return false;
    }
    // Asks the manager's battle and not this object, so a battle that has been replaced answers
    // for its successor.
    const std::shared_ptr<BaseBattle>& current = BattleMgr::Instance()->mBattle;
    return current != nullptr && (current->IsPlayRecord || current->IsKillingBoss() || current->IsTimeBattle());
}

bool BaseBattle::IsFighting() const {
    return mBattleField != nullptr && mBattleField->IsFightingState();
}

void BaseBattle::OnFighterHeal(const FighterValueEvent& e) {
    // A heal event with the value 0 sets off no buffs.
    if (e.Data1() >= 1) {
        CheckPassiveBuff(Type(BuffTriggerType::Trigger_Healed), e.Data());
    }
}

void BaseBattle::OnFighterDoSkill(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_CastingSkill), e.Data());
}

void BaseBattle::OnFighterNegativeFun(const FighterTextEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Negative_Fun), e.Data());
}

void BaseBattle::OnFighterAttack(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Attack), e.Data());
}

void BaseBattle::OnFighterBeHit(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Hit), e.Data());
}

// Easily confused with OnFighterHeal: this event leads to Trigger_Heal, that one to
// Trigger_Healed, and only that one tests the amount.
void BaseBattle::OnFighterTreatment(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Heal), e.Data());
}

void BaseBattle::OnFighterVertigo(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Vertigo), e.Data());
}

void BaseBattle::OnFighterDamageFromCrit(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Damage_From_Crit), e.Data());
}

// The general pass over the field finishes before the skill's own pass begins. Without a skill
// only the general one takes effect.
void BaseBattle::OnFighterDamageWithCrit(const FighterSkillEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Damage_With_Crit), e.Data());
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_CritDamage), e.Data(), e.Data1());
}

void BaseBattle::OnFighterDamageAvoid(const FighterSkillEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Damage_Missed), e.Data());
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_Avoid), e.Data(), e.Data1());
}

// Dodge leads to Trigger_Miss, whereas the avoided damage above leads to Trigger_Damage_Missed;
// they are separate triggers from separate events.
void BaseBattle::OnFighterDodge(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Miss), e.Data());
}

void BaseBattle::OnFighterHp(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_HP_Lower), e.Data());
}

void BaseBattle::OnFighterBreakSkill(const FighterSkillEvent& e) {
    // Without a skill even the general check is skipped, unlike in the crit and avoid handlers.
    if (e.Data1() == nullptr) {
        return;
    }
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Break_SingSkill), e.Data());
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_Break_Skill), e.Data(), e.Data1());
}

void BaseBattle::OnFighterSkillBroken(const FighterSkillEvent& e) {
    // CanBreak limits only the general check. A skill that answers false still reaches the skill
    // check below, and a null skill sets off neither.
    if (e.Data1() != nullptr && e.Data1()->CanBreak()) {
        CheckPassiveBuff(Type(BuffTriggerType::Trigger_SingSkill_Broken), e.Data());
    }
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_Broken), e.Data(), e.Data1());
}

void BaseBattle::OnFighterAddSp(const FighterValueEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_AddSp), e.Data());
}

// Has no general counterpart: a kill reported without a skill sets off nothing here. The same
// holds for dispersing and purifying below.
void BaseBattle::OnFighterKill(const FighterSkillEvent& e) {
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_KillTarget), e.Data(), e.Data1());
}

void BaseBattle::OnFighterDisperseBuff(const FighterSkillEvent& e) {
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_DisperseBuff), e.Data(), e.Data1());
}

void BaseBattle::OnFighterPurifyDebuff(const FighterSkillEvent& e) {
    CheckSkillTriggerBuff(Type(BuffTriggerType::Trigger_FixedSkill_PurifyDeBuff), e.Data(), e.Data1());
}

void BaseBattle::OnFighterAddShield(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Add_Shield), e.Data());
}

void BaseBattle::OnFighterClearShield(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Clear_Shield), e.Data());
}

void BaseBattle::OnFighterHurt(const FighterHurtEvent& e) {
    // The fighter handed on is the one that was hurt, though the checks call that parameter
    // caster. Each of the four triggers walks the whole field, so five fighters make twenty offers
    // for a single hurt event.
    const std::shared_ptr<Fighter> target = e.Data().mTarget;
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Accumulative_TakeDamage), target);
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage), target);
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent), target);
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent), target);
}

void BaseBattle::OnFighterSilence(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Silence), e.Data());
}

void BaseBattle::OnFighterCurse(const FighterEvent& e) {
    CheckPassiveBuff(Type(BuffTriggerType::Trigger_Curse), e.Data());
}

// ---- record and replay ----

void BaseBattle::InitRecorder() {
    // For a replay, ReplayRecords has to run first, as it supplies both the recorder and the flag
    // tested here. Either branch needs a battle owned by a shared pointer; shared_from_this throws
    // otherwise.
    if (IsPlayRecord && Recorder != nullptr) {
        Recorder->ResetToPlayRecord(shared_from_this());
        return;
    }
    Recorder = std::make_shared<BattleRecorder>(shared_from_this());
}

// The seed, the generator and the factors taken from a record stay as they are.
void BaseBattle::CloseRecorder() {
    Recorder.reset();
    IsPlayRecord = false;
}

void BaseBattle::ReplayRecords(const std::shared_ptr<BattleRecorder>& recorder) {
    Recorder = recorder;
    IsPlayRecord = true;
    if (recorder != nullptr) {
        // Restarts the generator from the record's seed. A later Start replaces both seed and
        // factors with its own arguments, so it must be given the record's values for the replay
        // to match. GameMgr::RandSeed is not touched here, only in Start.
        SetRandSeed(recorder->Seed);
        Factors = recorder->Factors;
    }
}

// ---- end record and replay ----

} // namespace rpg
