#include "host/SampleSkirmish.h"

#include "actors/ActorData.h"
#include "actors/HeroActorData.h"
#include "actors/NpcActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "fighter/FighterStateTypes.h"
#include "foundation/FixVector3.h"

#include "platform/engine/Log.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace host {

namespace {

constexpr int kStepsPerSecond = 30;

// The field: 10 wide, 4 high, 20 deep, floor 0, the left side at -z facing +z.
const engine::Vector3 kFieldSize(10.0f, 4.0f, 20.0f);

constexpr float kSpawnZ = 8.0f;
constexpr float kReadyZ = 2.5f;

const char* StateName(int state) {
    static constexpr std::array<const char*, 18> kNames = {
        "None",   "Idle",    "Coming", "Attack", "BeHit", "Die",  "Down",    "DownIdle", "BeHitDown",
        "Revive", "Vertigo", "Stark",  "NavRun", "Run",   "Jump", "Victory", "Break",    "Sleep"};
    return state >= 0 && static_cast<std::size_t>(state) < kNames.size() ? kNames[static_cast<std::size_t>(state)]
                                                                         : "?";
}

const char* SideName(int side) {
    return side == 0 ? "left" : "right";
}

} // namespace

// A field that fights when told and steps the roster once per logic step, then tells the
// skirmish.
class SampleField final : public rpg::BattleField {
public:
    using BattleField::BattleField;

    [[nodiscard]] bool IsFightingState() const override { return fighting; }
    [[nodiscard]] std::string Name() const override { return "SampleField"; }

    void Update(float deltaTime) override {
        BattleField::Update(deltaTime);
        const std::shared_ptr<rpg::BaseBattle> battle = inBattle();
        if (battle == nullptr) {
            return;
        }
        if (const std::shared_ptr<rpg::FighterManager> roster = battle->FighterMgr) {
            roster->FixedUpdate(deltaTime);
        }
        if (onStep) {
            onStep();
        }
    }
    // The roster's field list follows the field's.
    void AddFighter(const std::shared_ptr<rpg::Fighter>& fighter) override {
        BattleField::AddFighter(fighter);
        if (const std::shared_ptr<rpg::BaseBattle> battle = inBattle(); battle != nullptr && battle->FighterMgr) {
            battle->FighterMgr->AddFighterToBattleField(fighter);
        }
    }
    void RemoveFighter(const std::shared_ptr<rpg::Fighter>& fighter) override {
        BattleField::RemoveFighter(fighter);
        if (const std::shared_ptr<rpg::BaseBattle> battle = inBattle(); battle != nullptr && battle->FighterMgr) {
            battle->FighterMgr->RemoveFighterFromBattleField(fighter);
        }
    }

    bool fighting = false;
    std::function<void()> onStep;
};

// The sample battle kind: the two sides as team and enemy actors, one field.
class SampleBattle final : public rpg::BaseBattle {
public:
    SampleBattle() : BaseBattle(rpg::BattleMode::Versus, std::nullopt) {}

    [[nodiscard]] const ActorList* TeamActors() const override { return &team; }
    [[nodiscard]] const ActorList* EnemyActors() const override { return &enemies; }

    void Update(float deltaTime) override {
        BaseBattle::Update(deltaTime);
        // Held: the step may end the battle and drop its field.
        if (const std::shared_ptr<rpg::BattleField> field = CurBattleField()) {
            field->Update(deltaTime);
        }
    }

    [[nodiscard]] std::shared_ptr<SampleField> Field() const {
        return std::dynamic_pointer_cast<SampleField>(CurBattleField());
    }

    ActorList team;
    ActorList enemies;
};

SampleSkirmish::SampleSkirmish(bool print) : m_print(print) {}

SampleSkirmish::~SampleSkirmish() {
    End();
}

bool SampleSkirmish::Begin(int seed) {
    End();
    auto battle = std::make_shared<SampleBattle>();
    // The sample heroes (sword and magic) at level 5 with their jobs' skills, and the wolf, the
    // goblin and the shaman who calls another wolf.
    for (const auto& [uid, baseId, jobId] : {std::array{1001, 1, 101}, std::array{1002, 2, 401}}) {
        const std::shared_ptr<rpg::HeroActorData> hero =
            rpg::ActorData::CreatePlayerActor(uid, baseId, 5, std::nullopt);
        hero->SetProfessionId(jobId, false);
        battle->team.push_back(hero);
    }
    battle->enemies = {rpg::ActorData::CreateNpcPlayerActor(9101, 9001, 1),
                       rpg::ActorData::CreateNpcPlayerActor(9102, 9002, 1),
                       rpg::ActorData::CreateNpcPlayerActor(9103, 9004, 1)};
    for (const auto* side : {&battle->team, &battle->enemies}) {
        for (const auto& actor : *side) {
            if (actor == nullptr || actor->AvatarData() == nullptr) {
                engine::Debug::LogError("skirmish: a sample actor has no row or avatar");
                return false;
            }
        }
    }
    battle->FighterMgr = std::make_shared<rpg::FighterManager>(battle);
    auto field = std::make_shared<SampleField>(battle, engine::Vector3::zero(), kFieldSize, engine::Vector3::forward());
    battle->SetBattleField(field);
    // The engine's random source (the agents' speeds) starts from the seed too, so that the
    // skirmish depends on the seed alone, not on what drew before it.
    engine::Random::InitState(seed);
    battle->Start(seed, std::nullopt);
    rpg::BattleMgr& mgr = *rpg::BattleMgr::Instance();
    mgr.ShutDownCurrentBattle(true);
    mgr.mBattle = battle;
    m_battle = battle;

    rpg::FighterManager& roster = *battle->FighterMgr;
    roster.InitFighters();
    roster.ParseLoad();
    field->onStep = [this] { OnStep(); };

    const auto place = [](const rpg::FighterManager::FighterList& side, float spawnZ, float readyZ, float spacing) {
        const engine::Vector3 forward = spawnZ < 0.0f ? engine::Vector3::forward() : engine::Vector3::back();
        const float first = -spacing * static_cast<float>(side.size() - 1) / 2.0f;
        for (std::size_t i = 0; i < side.size(); ++i) {
            const float x = first + spacing * static_cast<float>(i);
            rpg::Fighter& fighter = *side[i];
            const engine::Vector3 ready(x, 0.0f, readyZ);
            fighter.Spawn(engine::Vector3(x, 0.0f, spawnZ), forward, engine::Quaternion::LookRotation(forward), true);
            // The spawn's full life is a change the idle state hears, not the run after it.
            fighter.StateData().ValidateDirtyState();
            // Players run there on their navigation agents, monsters, which have none, straight.
            if (fighter.IsPlayer()) {
                fighter.AutoMoveTo(ready, true);
            } else {
                fighter.StateData().ProcessTrigger(rpg::FighterStateTriggerType::Run,
                                                   rpg::FighterStateRunParam{{}, ready, 0.0f}, 0);
            }
        }
    };
    // Copies: a spawn may change the lists.
    place(rpg::FighterManager::FighterList(roster.mTeamFigters), -kSpawnZ, -kReadyZ, 3.0f);
    place(rpg::FighterManager::FighterList(roster.mEnemyFighters), kSpawnZ, kReadyZ, 3.0f);
    m_phase = Phase::ToReadyPoints;
    m_summary = Summary{};
    m_hash = rpg::StateHash();
    m_stepHashes.clear();
    m_readySteps = 0;
    return true;
}

void SampleSkirmish::OnStep() {
    const std::shared_ptr<SampleBattle> battle = m_battle;
    if (battle == nullptr || battle->FighterMgr == nullptr || m_phase == Phase::Over || m_phase == Phase::Idle) {
        return;
    }
    rpg::FighterManager& roster = *battle->FighterMgr;
    ++m_summary.steps;
    if (m_phase == Phase::ToReadyPoints) {
        ++m_readySteps;
        if (AllReady() || m_readySteps >= kReadySeconds * kStepsPerSecond) {
            m_phase = Phase::Fighting;
            const std::shared_ptr<SampleField> field = battle->Field();
            field->fighting = true;
            field->OnFightingStart();
        }
    } else if (m_phase == Phase::Fighting) {
        ++m_summary.fightingSteps;
    }
    rpg::StateHash step;
    step.Add(static_cast<std::int32_t>(battle->FrameCount()));
    for (std::size_t i = 0; i < roster.mAllFighters.size(); ++i) {
        const rpg::Fighter& fighter = *roster.mAllFighters[i];
        const rpg::FixVector3 pos(fighter.Position());
        step.Add(pos.x.RawValue()).Add(pos.y.RawValue()).Add(pos.z.RawValue());
        step.Add(fighter.Life()).Add(static_cast<std::int32_t>(fighter.CurrentStateId()));
    }
    m_stepHashes.push_back(step.Value());
    m_hash.Add(step.Value());
    if (m_print && m_summary.steps % kStepsPerSecond == 0) {
        PrintFighters();
    }
    if (m_phase != Phase::Fighting) {
        return;
    }
    const bool leftDown = SideDown(0);
    const bool rightDown = SideDown(1);
    if (leftDown || rightDown || m_summary.fightingSteps >= kFightSeconds * kStepsPerSecond) {
        m_phase = Phase::Over;
        m_summary.winner = leftDown == rightDown ? -1 : (leftDown ? 1 : 0);
        for (const auto& fighter : roster.mAllFighters) {
            if (fighter != nullptr && fighter->IsSpawned && !fighter->IsAlive()) {
                ++m_summary.deaths;
            }
        }
        m_summary.hash = m_hash.Value();
        m_summary.finished = true;
    }
}

bool SampleSkirmish::SideDown(int side) const {
    const rpg::FighterManager& roster = *m_battle->FighterMgr;
    for (const auto& fighter : side == 0 ? roster.mTeamFigters : roster.mEnemyFighters) {
        if (fighter != nullptr && fighter->IsAlive()) {
            return false;
        }
    }
    return true;
}

bool SampleSkirmish::AllReady() const {
    for (const auto& fighter : m_battle->FighterMgr->mAllFighters) {
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsIdle()) {
            return false;
        }
    }
    return true;
}

void SampleSkirmish::PrintFighters() const {
    for (const auto& fighter : m_battle->FighterMgr->mAllFighters) {
        if (fighter == nullptr || !fighter->IsSpawned) {
            continue;
        }
        const engine::Vector3 pos = fighter->Position();
        std::printf("rpg-host: skirmish %d s: %s %d (%s) %s at (%.2f, %.2f, %.2f), life %" PRId64 "/%" PRId64
                    ", SP %.0f/%d\n",
                    m_summary.steps / kStepsPerSecond, fighter->IsNpc() ? "NPC" : "hero", fighter->BaseId(),
                    SideName(fighter->TeamSide()), StateName(fighter->CurrentStateId()), static_cast<double>(pos.x),
                    static_cast<double>(pos.y), static_cast<double>(pos.z), fighter->Life(), fighter->MaxLife,
                    static_cast<double>(fighter->Sp()), fighter->MaxSp);
    }
    std::fflush(stdout);
}

std::string SampleSkirmish::SummaryLine() const {
    char hash[32];
    std::snprintf(hash, sizeof(hash), "%016" PRIx64, m_summary.finished ? m_summary.hash : m_hash.Value());
    const std::string winner = m_summary.winner < 0 ? std::string("no winner")
                                                    : std::string("the ") + SideName(m_summary.winner) + " side won";
    return std::string("skirmish ") + (m_summary.finished ? "" : "unfinished: ") + std::to_string(m_summary.steps) +
           " steps (" + std::to_string(m_summary.fightingSteps) + " fighting), " + std::to_string(m_summary.deaths) +
           (m_summary.deaths == 1 ? " death, " : " deaths, ") + winner + ", hash " + hash;
}

bool SampleSkirmish::Frame() {
    if (m_phase != Phase::Over) {
        return m_phase != Phase::Idle;
    }
    if (m_print) {
        std::printf("rpg-host: %s\n", SummaryLine().c_str());
        std::fflush(stdout);
    }
    End();
    m_phase = Phase::Idle;
    return false;
}

void SampleSkirmish::End() {
    const std::shared_ptr<SampleBattle> battle = std::move(m_battle);
    m_battle.reset();
    if (m_phase != Phase::Over) {
        m_phase = Phase::Idle;
    }
    if (battle == nullptr) {
        return;
    }
    if (const std::shared_ptr<SampleField> field = battle->Field()) {
        field->onStep = nullptr;
    }
    if (rpg::BattleMgr::HasInstance() && rpg::BattleMgr::Instance()->mBattle == battle) {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
    } else {
        battle->ShutDown();
        battle->Dispose();
    }
}

} // namespace host
