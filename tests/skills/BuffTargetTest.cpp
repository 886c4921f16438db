// A running buff's targets: the filter's side, actor and parameter passes, each target rule over
// what passes (the draws of the random rules included), the main target, the owner's turn toward
// it, the taunt override, and the selection a buff's start makes.
#include "tests/skills/HitTest.h"

#include "fighter/FighterStateData.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FunctionEvent.h"
#include "skills/TargetSelectRule.h"
#include "tests/fixtures/StateHash.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

// A record with a profession, a position value (below 4 stands in front, else at the back) and
// an actor type of its own.
class TargetActor : public rpgtest::AttrActor {
public:
    TargetActor(Kind kind, std::int64_t id, int profession, int position, ActorType type)
        : AttrActor(kind, id, profession, "t" + std::to_string(id)), positionValue(position) {
        mActorType = static_cast<std::int32_t>(type);
    }
    [[nodiscard]] std::int32_t PositionValue() const override { return positionValue; }

    int positionValue;
};

class BuffTargetTest : public rpgtest::HitTest {
public:
    using HitTest::battle;
    using HitTest::Function;

    void SetUp() override {
        HitTest::SetUp();
        // An ally is faced only within 1 radian's cosine of the facing.
        Table("GlobalCfg", "id,IVal,FVal,SVal\n28,1,,\n");
        LoadHits();
        Make();
    }

    // The owner (1, front) and an ally (2, back) on side 0; on side 1 two front fighters (11, a
    // hero of profession 1 and nature 3; 12, a monster of profession 2 at 400 of 1000) and two at
    // the back (13, a hero of profession 1; 14, a pet).
    void Make() {
        owner = Place(Kind::Hero, 1, 1, 1, ActorType::Hero, 0, {0.0f, 0.0f, 0.0f});
        ally = Place(Kind::Fellow, 2, 1, 5, ActorType::Fellow, 0, {0.0f, 0.0f, -2.0f});
        auto heroActor = std::make_shared<TargetActor>(Kind::Hero, 11, 1, 1, ActorType::Hero);
        heroActor->natureId = 3;
        e11 = Sync(heroActor, 1);
        e11->SetPosition({0.0f, 0.0f, 5.0f});
        e11->IsFighting = true;
        e12 = Place(Kind::Npc, 12, 2, 2, ActorType::Monster, 1, {2.0f, 0.0f, 6.0f});
        e12->set_Life(400);
        e13 = Place(Kind::Hero, 13, 1, 6, ActorType::Hero, 1, {-2.0f, 0.0f, 8.0f});
        e14 = Place(Kind::Pet, 14, 0, 7, ActorType::Pet, 1, {0.0f, 0.0f, 10.0f});
        data = std::make_shared<BuffData>(3101, 0, 0, 0, 0);
        data->buffID = 3101;
        buff = std::make_shared<BattleBuff>(data, *owner, nullptr);
    }

    // A fresh battle of the seed, its fighters and buff.
    void Restart(int battleSeed) {
        NewBattle(battleSeed);
        seed = battleSeed;
        reference = BattleRandom(static_cast<std::uint32_t>(battleSeed));
        drawn.clear();
        cursor = 0;
        Make();
    }

    std::shared_ptr<Fighter> Place(Kind kind, std::int64_t id, int profession, int position, ActorType type, int side,
                                   engine::Vector3 at) {
        auto fighter = Sync(std::make_shared<TargetActor>(kind, id, profession, position, type), side);
        fighter->SetPosition(at);
        fighter->IsFighting = true;
        return fighter;
    }

    void Rule(int team, int actor, int paramType, int paramVal, int rule) {
        data->filterRule = TargetFilterRule(team, actor, paramType, paramVal);
        data->funTargetType = rule;
    }

    [[nodiscard]] std::vector<std::int64_t> TargetIds() const {
        std::vector<std::int64_t> ids;
        for (const std::weak_ptr<Fighter>& weak : buff->mTempHitFighters) {
            const std::shared_ptr<Fighter> fighter = weak.lock();
            ids.push_back(fighter != nullptr ? fighter->Id() : -1);
        }
        return ids;
    }

    [[nodiscard]] std::int64_t MainId() const {
        const std::shared_ptr<Fighter> main = buff->mTarget.lock();
        return main != nullptr ? main->Id() : 0;
    }

    // The open draw the battle takes next, once DrawsTaken has placed the cursor.
    [[nodiscard]] float NextOpenDraw() const {
        BattleRandom stream(static_cast<std::uint32_t>(seed));
        for (std::size_t i = 0; i < NextDraw(); ++i) {
            (void)stream.Next53();
        }
        return static_cast<float>(stream.NextOpen());
    }

    // The owner faces the point (on the horizontal plane).
    void ExpectFacing(engine::Vector3 point) const {
        engine::Vector3 to = point - owner->Position();
        to.y = 0.0f;
        const float length = to.magnitude();
        EXPECT_NEAR(owner->Forward().x, to.x / length, 1e-5f);
        EXPECT_NEAR(owner->Forward().z, to.z / length, 1e-5f);
    }

    std::shared_ptr<Fighter> owner, ally, e11, e12, e13, e14;
    std::shared_ptr<BuffData> data;
    std::shared_ptr<BattleBuff> buff;
};

using Ids = std::vector<std::int64_t>;

TEST_F(BuffTargetTest, FilterAndRuleGiveTheTargetsAndTheLastIsTheMainTarget) {
    struct Case {
        const char* what;
        int team, actor, paramType, paramVal, rule;
        Ids targets;
        std::int64_t main;
    };
    const Case cases[] = {
        // Team type 0 lets no one pass: only the rules of the owner and its relations select.
        {"team 0, all", 0, -1, 0, 0, -1, {}, 0},
        {"team 0, only one", 0, -1, 0, 0, 1, {}, 0},
        {"team 0, random one", 0, -1, 0, 0, 6, {}, 0},
        {"team 0, front", 0, -1, 0, 0, 9, {}, 0},
        {"team 0, self", 0, -1, 0, 0, 2, {1}, 1},
        {"team 0, owner without one", 0, -1, 0, 0, 14, {1}, 1},
        {"team 0, owner and pet", 0, -1, 0, 0, 15, {1}, 1},
        {"enemies, all", 2, -1, 0, 0, -1, {11, 12, 13, 14}, 14},
        {"own team, all", 1, -1, 0, 0, -1, {1, 2}, 2},
        {"own team but self", 1, -1, 0, 0, 4, {2}, 2},
        {"front", 2, -1, 0, 0, 9, {11, 12}, 12},
        {"back", 2, -1, 0, 0, 10, {13, 14}, 14},
        {"exclude target selects no one", 2, -1, 0, 0, 5, {}, 0},
        {"rule 0 selects no one", 2, -1, 0, 0, 0, {}, 0},
        {"least blood", 2, -1, 0, 0, 3, {12}, 12},
        {"least life percent", 2, -1, 0, 0, 12, {12}, 12},
        {"actor type hero", 2, 1, 0, 0, -1, {11, 13}, 13},
        {"actor type monster", 2, 3, 0, 0, -1, {12}, 12},
        {"actor type pet", 2, 4, 0, 0, -1, {14}, 14},
        {"actor type 5: players", 2, 5, 0, 0, -1, {11, 13}, 13},
        {"actor type 6: all but pets", 2, 6, 0, 0, -1, {11, 12, 13}, 13},
        {"actor type 7 passes no one", 2, 7, 0, 0, -1, {}, 0},
        {"parameter type 4: the side pass, actor type ignored", 2, 3, 4, 0, -1, {11, 12, 13, 14}, 14},
        {"profession 1", 2, -1, 1, 1, -1, {11, 13}, 13},
        {"any profession", 2, -1, 1, -1, -1, {11, 12, 13, 14}, 14},
        {"nature 3", 2, -1, 2, 3, -1, {11}, 11},
        {"base id 12", 2, -1, 3, 12, -1, {12}, 12},
        {"base id has no wildcard", 2, -1, 3, -1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rule(c.team, c.actor, c.paramType, c.paramVal, c.rule);
        buff->SelectTarget();
        EXPECT_EQ(TargetIds(), c.targets);
        EXPECT_EQ(MainId(), c.main);
        EXPECT_TRUE(buff->temp1.empty() && buff->temp2.empty()) << "the scratch lists hold no fighter after";
        owner->set_SelectTarget(nullptr);
    }
    EXPECT_EQ(DrawsTaken(), 0) << "no list-based random rule drew over an empty list";
}

TEST_F(BuffTargetTest, DeadFightersNeverPassAndTheSelectedTargetStaysMain) {
    e11->set_Life(0);
    Rule(2, -1, 0, 0, -1);
    buff->SelectTarget();
    EXPECT_EQ(TargetIds(), (Ids{12, 13, 14}));

    owner->set_SelectTarget(e12);
    buff->SelectTarget();
    EXPECT_EQ(MainId(), 12) << "the owner's selected target, being among the targets";
    ExpectFacing(e12->Position());

    // Not below 100000 from the owner: never the main target.
    owner->set_SelectTarget(nullptr);
    e14->SetPosition({0.0f, 0.0f, 100000.0f});
    buff->SelectTarget();
    EXPECT_EQ(MainId(), 13);
    ExpectFacing(e13->Position());
}

// The random rules draw once, the open draw; rules 7 and 8 prefer the living front or back
// fighters, take a lone candidate without a draw, and pick among all when none stands there.
TEST_F(BuffTargetTest, RandomRulesDrawAmongTheirCandidates) {
    struct Case {
        const char* what;
        int rule;
        std::function<void(BuffTargetTest&)> setup;
        Ids candidates;
        bool draws;
    };
    const Case cases[] = {
        {"random one of all", 6, [](BuffTargetTest&) {}, {11, 12, 13, 14}, true},
        {"front: two front, two back", 7, [](BuffTargetTest&) {}, {11, 12}, true},
        {"back", 8, [](BuffTargetTest&) {}, {13, 14}, true},
        {"a lone front fighter", 7, [](BuffTargetTest& t) { t.e11->set_Life(0); }, {12}, false},
        {"no living front fighter: all",
         7,
         [](BuffTargetTest& t) {
             t.e11->set_Life(0);
             t.e12->set_Life(0);
         },
         {13, 14},
         true},
        {"no back fighter: all",
         8,
         [](BuffTargetTest& t) {
             static_cast<TargetActor&>(*t.e13->Actor()).positionValue = 2;
             static_cast<TargetActor&>(*t.e14->Actor()).positionValue = 3;
         },
         {11, 12, 13, 14},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(1234);
        c.setup(*this);
        Rule(2, -1, 0, 0, c.rule);
        ASSERT_EQ(DrawsTaken(), 0);
        const float draw = NextOpenDraw();
        buff->SelectTarget();
        std::size_t index = 0;
        if (c.rule == 6) {
            index = static_cast<std::size_t>(draw * static_cast<float>(c.candidates.size()));
        } else if (c.draws) {
            index = static_cast<std::size_t>(draw * static_cast<float>(50 * c.candidates.size()) / 50.0f);
        }
        EXPECT_EQ(TargetIds(), (Ids{c.candidates[index]}));
        EXPECT_EQ(DrawsTaken(), c.draws ? 1 : 0);
    }
}

// Seed 371965's draw 67 is an open draw that rounds to 1.0f: the index past the end is taken as
// the last candidate.
TEST_F(BuffTargetTest, AnOpenDrawOfOneTakesTheLastCandidate) {
    constexpr int kSeed = 371965;
    constexpr std::size_t kDrawOfOne = 67;
    struct Case {
        int rule;
        std::int64_t last;
    };
    for (const Case& c : {Case{6, 14}, Case{7, 12}, Case{8, 14}}) {
        SCOPED_TRACE(c.rule);
        Restart(kSeed);
        ASSERT_EQ(DrawsTaken(), 0);
        while (NextDraw() < kDrawOfOne) {
            (void)battle->RandomValue();
            ++cursor;
        }
        ASSERT_EQ(NextOpenDraw(), 1.0f);
        Rule(2, -1, 0, 0, c.rule);
        buff->SelectTarget();
        EXPECT_EQ(TargetIds(), (Ids{c.last}));
    }
}

TEST_F(BuffTargetTest, OwnerRulesFindTheOwnersOwnerAndPet) {
    auto pet = Place(Kind::Pet, 5, 0, 7, ActorType::Pet, 0, {1.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        int rule;
        std::function<std::shared_ptr<Fighter>(BuffTargetTest&, const std::shared_ptr<Fighter>&)> setup; // the bearer
        Ids targets;
    };
    const Case cases[] = {
        {"the owner's owner",
         14,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->mOwnerId = 2;
             return t.owner;
         },
         {2}},
        {"a dead owner's owner: no one",
         14,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->mOwnerId = 2;
             t.ally->set_Life(0);
             return t.owner;
         },
         {}},
        {"an owner's owner on the other side is none: the owner",
         14,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->mOwnerId = 11;
             return t.owner;
         },
         {1}},
        {"a dead owner without an owner: no one",
         14,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->set_Life(0);
             return t.owner;
         },
         {}},
        {"a player and its pet",
         15,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->mUsedPetId = 5;
             return t.owner;
         },
         {1, 5}},
        {"a dead player's living pet",
         15,
         [](BuffTargetTest& t, const std::shared_ptr<Fighter>&) {
             t.owner->set_Life(0); // before the pet is named: a dying player takes its pet along
             t.owner->mUsedPetId = 5;
             return t.owner;
         },
         {5}},
        {"a pet and its owner",
         15,
         [](BuffTargetTest&, const std::shared_ptr<Fighter>& p) {
             p->mOwnerId = 1;
             return p;
         },
         {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner->mOwnerId = 0;
        owner->mUsedPetId = 0;
        pet->mOwnerId = 0;
        owner->set_Life(1000);
        ally->set_Life(1000);
        const std::shared_ptr<Fighter> bearer = c.setup(*this, pet);
        BattleBuff own(data, *bearer, nullptr);
        Rule(0, -1, 0, 0, c.rule);
        own.SelectTarget();
        Ids ids;
        for (const auto& weak : own.mTempHitFighters) {
            ids.push_back(weak.lock()->Id());
        }
        EXPECT_EQ(ids, c.targets);
    }
}

// The owner at the origin faces +z; an ally is faced when the dot product of the unnormalised
// offset and the facing reaches cos 1 (0.5403); an enemy always.
TEST_F(BuffTargetTest, TheOwnerTurnsToAnEnemyAlwaysAndToAnAllyWithinTheAngle) {
    struct Case {
        int team;
        engine::Vector3 offset; // of the last target
        bool turns;
    };
    const Case cases[] = {
        {1, {3.0f, 0.0f, 0.6f}, true}, // normalised it would lie outside the angle
        {1, {3.0f, 0.0f, 0.5f}, false}, {1, {0.0f, 0.0f, -3.0f}, false},
        {2, {3.0f, 0.0f, 0.5f}, true},  {2, {0.0f, 0.0f, -3.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.team) + " " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.z));
        owner->LookForward({0.0f, 0.0f, 1.0f}, engine::Vector3::zero());
        const std::shared_ptr<Fighter>& last = c.team == 1 ? ally : e14;
        last->SetPosition(c.offset);
        Rule(c.team, -1, 0, 0, -1);
        buff->SelectTarget();
        EXPECT_EQ(owner->SelectTarget(), last) << "selected whether or not the owner turns";
        ExpectFacing(c.turns ? c.offset : engine::Vector3(0.0f, 0.0f, 1.0f));
    }
}

// A taunted owner whose enemy rule picks one takes the taunter alone and keeps its main target;
// a taunter gone since gives no target and no turn.
TEST_F(BuffTargetTest, ATauntedOwnerTakesItsTaunter) {
    owner->StateData().IsSneer = true;
    const std::shared_ptr<DurationFunctionEvent> sneer = Held(*owner, BFT::Sneer, 1.0f);
    sneer->set_Caster(e13);
    struct Case {
        int team, rule;
        bool taunted;
    };
    const Case cases[] = {{2, 1, true},  {2, 6, true},   {2, 7, true},  {2, 8, true},
                          {2, 3, false}, {2, -1, false}, {1, 1, false}, {0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.team) + " " + std::to_string(c.rule));
        buff->mTarget = e11;
        Rule(c.team, -1, 0, 0, c.rule);
        ASSERT_EQ(DrawsTaken(), 0);
        buff->SelectTarget();
        if (c.taunted) {
            EXPECT_EQ(TargetIds(), (Ids{13}));
            EXPECT_EQ(MainId(), 11) << "the main target is kept";
            EXPECT_EQ(owner->SelectTarget(), e13);
            ExpectFacing(e13->Position());
            EXPECT_EQ(DrawsTaken(), 0);
        } else {
            EXPECT_NE(TargetIds(), (Ids{13}));
        }
    }

    // Gone since: no target, no turn, the selected target kept.
    owner->LookForward({0.0f, 0.0f, 1.0f}, engine::Vector3::zero());
    owner->set_SelectTarget(e12);
    {
        auto taunter = std::make_shared<Fighter>(battle->FighterMgr);
        sneer->set_Caster(taunter);
    }
    Rule(2, -1, 0, 0, 6);
    buff->SelectTarget();
    EXPECT_TRUE(buff->mTempHitFighters.empty());
    EXPECT_EQ(owner->SelectTarget(), e12);
    ExpectFacing({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(DrawsTaken(), 0);

    // Taunted without a taunt function: the rule selects.
    owner->FuncMgr()->mFunEventList.clear();
    buff->SelectTarget();
    EXPECT_EQ(buff->mTempHitFighters.size(), 1u);
    EXPECT_EQ(DrawsTaken(), 1);
}

// A cast buff starts with its targets chosen and its owner turned toward the main one.
TEST_F(BuffTargetTest, ACastBuffStartsWithItsTargets) {
    Rule(2, -1, 0, 0, 10);
    const std::shared_ptr<BattleBuff> cast = owner->CastBuff(nullptr, data);
    ASSERT_NE(cast, nullptr);
    Ids ids;
    for (const auto& weak : cast->mTempHitFighters) {
        ids.push_back(weak.lock()->Id());
    }
    EXPECT_EQ(ids, (Ids{13, 14}));
    EXPECT_EQ(cast->mTarget.lock(), e14);
    EXPECT_EQ(owner->SelectTarget(), e14);
    ExpectFacing(e14->Position());
    EXPECT_EQ(cast->Frame(), 0);
}

// Both teams select by a rule that changes every step (the random ones among them) and hit what
// they selected; run twice with the same seed the targets, facings, lives and draws hash alike.
std::uint64_t RunSelections(BuffTargetTest& t, int runSeed) {
    t.Restart(runSeed);
    const std::vector<std::shared_ptr<Fighter>> fighters = {t.owner, t.ally, t.e11, t.e12, t.e13, t.e14};
    std::vector<std::shared_ptr<BattleBuff>> buffs;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        auto data = std::make_shared<BuffData>(3201, 0, 0, 0, 0);
        data->buffID = 3201;
        data->hitType = 11;
        data->filterRule = TargetFilterRule(2, -1);
        data->mBuffFunList.push_back(
            t.Function(static_cast<int>(BFT::Phyx_Damage_Change_Percent), 30.0f, 0.0f, BattleBuffType::Hurt));
        buffs.push_back(std::make_shared<BattleBuff>(data, *fighter, nullptr));
    }
    const int rules[] = {6, 7, 1, 8, 12, 3, 9, -1, 10, 13, 11};
    auto attack = std::make_shared<SkillActionAttackInfo>();
    rpgtest::StateHash hash;
    for (int step = 0; step < 40; ++step) {
        for (std::size_t i = 0; i < fighters.size(); ++i) {
            if (!fighters[i]->IsAlive()) {
                continue;
            }
            BattleBuff& buff = *buffs[i];
            buff.mBuffData->funTargetType = rules[(static_cast<std::size_t>(step) + i) % std::size(rules)];
            buff.SelectTarget();
            buff.PerformAttackInfo(attack);
            for (const std::weak_ptr<Fighter>& weak : buff.mTempHitFighters) {
                const std::shared_ptr<Fighter> target = weak.lock();
                hash.Add(target != nullptr ? target->Id() : std::int64_t{-1});
            }
            const std::shared_ptr<Fighter> main = buff.mTarget.lock();
            hash.Add(main != nullptr ? main->Id() : std::int64_t{0});
            hash.Add(fighters[i]->Forward().x).Add(fighters[i]->Forward().z);
            for (const std::shared_ptr<SkillHitFighterInfo>& hit : buff.mHitFighterInfoList) {
                hash.Add(hit->HitParam().damage).Add(hit->IsDodge).Add(hit->IsCrit);
            }
        }
        for (const std::shared_ptr<Fighter>& fighter : fighters) {
            hash.Add(fighter->Life());
        }
        t.battle->Update(1.0f / 30.0f);
        hash.Add(t.battle->RandomInt());
    }
    return hash.Value();
}

TEST_F(BuffTargetTest, TheSameSeedSelectsAndHitsAlikeTwice) {
    const std::uint64_t first = RunSelections(*this, 20261228);
    EXPECT_EQ(RunSelections(*this, 20261228), first);
    EXPECT_NE(RunSelections(*this, 77), first);
    EXPECT_EQ(first, 2199376260069108996ull) << "the hash GCC and Clang both give";
}

} // namespace
} // namespace rpg
