// Target ranking and hit boxes: the single-target rules rank candidates by their key, then by a
// squared distance less the model sizes with profession and position-value tie-breaks; the hit
// box of each range type, its direction turned to the field's, and the range query.
#include "tests/fighter/FighterTest.h"

#include "skills/BaseSkill.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterSkillStateData.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitRange.h"
#include "skills/SkillSelectHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;

// A record with a profession, a position value and a model size of its own.
class RankActor : public FixtureActor {
public:
    // The base class gets the profession and a name made unique by the id; the position value is
    // kept here and handed out by the override below.
    RankActor(std::int64_t id, int profession, int positionValue, float modelSize)
        : FixtureActor(Kind::Npc, id, profession, "rank" + std::to_string(id)), m_positionValue(positionValue) {
        // Each actor gets an avatar record of its own, so one candidate's model size cannot leak
        // into another's.
        mAvatarData = std::make_shared<rpg::AvatarData>(31);
        mAvatarData->modelSize = modelSize;
    }
    [[nodiscard]] std::int32_t PositionValue() const override { return m_positionValue; }

private:
    int m_positionValue;
};

// The defaults describe a living fighter at full life with no size, so a row names only what it
// tests. The rows use designated initializers, which must follow the order of declaration: a new
// field must not break the order they already use.
struct Candidate {
    float x = 0.0f; // on the x axis, the asking fighter at the origin
    std::int64_t life = 1000;
    std::int64_t maxLife = 1000;
    int negatives = 0;
    int profession = 0;
    int positionValue = 0;
    float modelSize = 0.0f;
    // Make turns this into IsDisposed and leaves the life as it is.
    bool dead = false;
};

class HitRangeTest : public rpgtest::FighterTest {
protected:
    // Turns a candidate into a spawned fighter on side 1, opposite the asker on side 0, in the
    // order maximum life, current life, negatives, disposal.
    std::shared_ptr<Fighter> Make(const Candidate& c) {
        const auto fighter = Spawn(std::make_shared<RankActor>(++nextId, c.profession, c.positionValue, c.modelSize), 1,
                                   {c.x, 0.0f, 0.0f}, c.maxLife);
        // Spawn receives the maximum, so the current life is lowered afterwards: 300 of 1000 is
        // spawned at 1000 and then set to 300.
        fighter->set_Life(c.life);
        for (int i = 0; i < c.negatives; ++i) {
            auto data =
                std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
            // The negative type is what rule 11 counts; the value and the duration are only
            // filler.
            data->buffType = static_cast<int>(BattleBuffType::Negative);
            auto event = std::make_shared<DurationFunctionEvent>(data);
            event->mTotalFrame = 100;
            // The event goes straight into the list, past any creator or admission, so exactly
            // c.negatives entries are added.
            fighter->FuncMgr()->mFunEventList.push_back(event);
        }
        if (c.dead) {
            fighter->IsDisposed = true;
        }
        return fighter;
    }

    // Counted up before use, so the first candidate gets id 101, clear of the small ids the tests
    // give their own fighters. It runs on from row to row.
    std::int64_t nextId = 100;
};

TEST_F(HitRangeTest, RulesRankByKeyThenByDistanceTermsProfessionAndPosition) {
    struct Row {
        const char* what;
        int rule;
        std::vector<Candidate> candidates;
        int preferred; // index, -1 for none
        // Adds the asker behind the candidates, so its index is the number of candidates: 2 in the
        // last row.
        bool withSelf = false;
    };
    // Where the rows for rules 3, 11, 12 and 13 have a winner, it stands farther away than the
    // loser. A rule that fell back to distance would therefore pick the wrong one.
    const Row rows[] = {
        // Squared distances 1 and 1.1025 are within 0.2: the lower profession number wins.
        {"0.2 tie, profession", 0, {{.x = 1.0f, .profession = 3}, {.x = 1.05f, .profession = 1}}, 1},
        {"0.2 tie, lower position value", 0, {{.x = 1.0f, .positionValue = 1}, {.x = 1.05f, .positionValue = 2}}, 0},
        {"0.2 tie, equal positions: the later", 0, {{.x = 1.05f}, {.x = 1.0f}, {.x = 1.02f}}, 2},
        // 1 against 1.21: 0.21 apart, the nearer wins whatever its profession.
        {"0.2 apart, nearer", 0, {{.x = 1.0f, .profession = 5}, {.x = 1.1f, .profession = 0}}, 0},
        // 4 - 0 against 4.84 - 1: the squared distance less the sizes, not a distance.
        {"distance less sizes", 0, {{.x = 2.0f}, {.x = 2.2f, .modelSize = 1.0f}}, 1},
        {"rule 3 least life", 3, {{.x = 1.0f, .life = 500}, {.x = 5.0f, .life = 300}}, 1},
        {"rule 3 equal life, lower maximum",
         3,
         {{.x = 1.0f, .life = 500, .maxLife = 1000}, {.x = 5.0f, .life = 500, .maxLife = 800}},
         1},
        {"rule 13 most life", 13, {{.x = 1.0f, .life = 300}, {.x = 5.0f, .life = 500}}, 1},
        {"rule 13 equal life, higher maximum",
         13,
         {{.x = 1.0f, .life = 500, .maxLife = 800}, {.x = 5.0f, .life = 500, .maxLife = 1000}},
         1},
        // Ratios 0.3 and 0.95 are both 0 in integer division: life alone decides.
        {"rule 12 below full life: life",
         12,
         {{.x = 1.0f, .life = 300, .maxLife = 1000}, {.x = 5.0f, .life = 200, .maxLife = 210}},
         1},
        {"rule 12 full life ranks last",
         12,
         {{.x = 1.0f, .life = 1000, .maxLife = 1000}, {.x = 5.0f, .life = 999, .maxLife = 1000}},
         1},
        {"rule 11 most negatives", 11, {{.x = 1.0f, .negatives = 1}, {.x = 5.0f, .negatives = 2}}, 1},
        {"no eligible fighter", 3, {{.x = 1.0f, .dead = true}, {.x = 2.0f, .dead = true}}, -1},
        {"one eligible fighter", 13, {{.x = 1.0f, .dead = true}, {.x = 9.0f, .life = 10}}, 1},
        {"rule 2 without the asker", 2, {{.x = 1.0f}, {.x = 2.0f}}, -1},
        {"rule 2 with the asker", 2, {{.x = 1.0f}, {.x = 2.0f}}, 2, true},
    };
    // One asker at the origin serves all rows, so a candidate's x is its distance.
    const auto self = Spawn(std::make_shared<RankActor>(1, 0, 0, 0.0f), 0, {0.0f, 0.0f, 0.0f});
    for (const Row& row : rows) {
        std::vector<std::shared_ptr<Fighter>> fighters;
        for (const Candidate& c : row.candidates) {
            // The order is kept, because preferred is an index and the last of several equal
            // candidates can win.
            fighters.push_back(Make(c));
        }
        if (row.withSelf) {
            fighters.push_back(self);
        }
        const std::shared_ptr<Fighter> best =
            SkillSelectHelper::SelectTargetsByRules(self, &fighters, row.rule, nullptr, nullptr);
        const std::shared_ptr<Fighter> expected = row.preferred >= 0 ? fighters[row.preferred] : nullptr;
        EXPECT_EQ(best, expected) << row.what;
        // The row's candidates are retired so that they are not eligible later. The asker is
        // spared, even when it was in the list, because the next row needs it.
        for (const auto& fighter : fighters) {
            if (fighter != self) {
                fighter->IsDisposed = true;
            }
        }
    }
    // A null list is allowed and gives no target.
    EXPECT_EQ(SkillSelectHelper::SelectTargetsByRules(self, nullptr, 0, nullptr, nullptr), nullptr);
}

TEST_F(HitRangeTest, PreFilterAndSecondComparerJoinTheScan) {
    const auto self = Spawn(std::make_shared<RankActor>(1, 0, 0, 0.0f), 0, {});
    std::vector<std::shared_ptr<Fighter>> fighters{Make({.x = 1.0f}), Make({.x = 3.0f}), Make({.x = 5.0f})};
    // The nearest is filtered out; of the rest the nearer wins.
    const auto notFirst = [&](const std::shared_ptr<Fighter>& f) { return f != fighters[0]; };
    // Squared distances 9 and 25 remain once the first candidate is out, far more than the 0.2 of
    // a tie.
    EXPECT_EQ(SkillSelectHelper::SelectTargetsByRules(self, &fighters, 0, notFirst, nullptr), fighters[1]);
    // The rule never ties (it answers 1 or -1): the second comparer is never asked.
    int asked = 0;
    const auto comparer = [&](const std::shared_ptr<Fighter>&, const std::shared_ptr<Fighter>&, int) {
        ++asked;
        return -1;
    };
    // The three have the same life and maximum, the likeliest case for a tie, and still the first
    // is chosen without the comparer.
    EXPECT_EQ(SkillSelectHelper::SelectTargetsByRules(self, &fighters, 3, nullptr, comparer), fighters[0]);
    EXPECT_EQ(asked, 0);
    // A filter that empties the list mid-scan ends it without reading a freed entry.
    const auto clearing = [&](const std::shared_ptr<Fighter>& f) {
        // The filter reads f after emptying the list, so the scan must pass a reference that does
        // not point into the list. The fighter it was looking at is still returned.
        fighters.clear();
        return f != nullptr;
    };
    EXPECT_NE(SkillSelectHelper::SelectTargetsByRules(self, &fighters, 0, clearing, nullptr), nullptr);
}

TEST_F(HitRangeTest, BoxesOfEachRangeType) {
    const auto caster = Spawn(std::make_shared<RankActor>(1, 0, 0, 0.0f), 0, {0.0f, 0.0f, 0.0f});
    const auto target = Spawn(std::make_shared<RankActor>(2, 0, 0, 0.5f), 1, {0.0f, 0.0f, 3.0f});
    // Caster and target face opposite ways, so a box's direction tells whose facing it was built
    // from.
    caster->LookForward({0.0f, 0.0f, 1.0f}, engine::Vector3::zero());
    target->LookForward({0.0f, 0.0f, -1.0f}, engine::Vector3::zero());
    const auto skill = std::make_shared<BaseSkill>(1002, 1, 2, 2, 0, 0, 0); // reach 8 for profession 0

    struct Row {
        int rangeType;
        bool valid;
        // Along z, type 0 is the caster's 0 plus the offset 1. Type 1 starts at the target's 3 and
        // goes 1 along its backward facing, to 2. Type 3 adds the reach of 8 to the offset, giving
        // 9.
        engine::Vector3 center;
        engine::Vector3 forward;
    };
    // Offsets: 1 ahead, 0.5 up.
    const Row rows[] = {
        {0, true, {0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.0f}},
        {1, true, {0.0f, 0.5f, 2.0f}, {0.0f, 0.0f, -1.0f}},
        {2, false, {}, {}}, // a bullet range without a bullet
        {3, true, {0.0f, 0.5f, 9.0f}, {0.0f, 0.0f, 1.0f}},
        {4, false, {}, {}},
    };
    for (const Row& row : rows) {
        SkillActionAttackInfo attack;
        attack.skill = skill;
        attack.rangeType = row.rangeType;
        attack.rangeX = 2.0f;
        attack.rangeY = 1.0f;
        attack.rangeZ = 7.0f; // never enters the box
        attack.rangeOffsetX = 1.0f;
        attack.rangeOffsetY = 0.5f;
        SkillHitRange range;
        range.mIsValid = true; // every Set starts invalid
        range.Set(*caster, *target, attack, nullptr);
        EXPECT_EQ(range.IsValid(), row.valid) << row.rangeType;
        // An invalid box has no centre, direction or size worth comparing.
        if (!row.valid) {
            continue;
        }
        EXPECT_TRUE(LogicTransform::Near(range.Center(), row.center, 1e-5f)) << row.rangeType;
        EXPECT_TRUE(LogicTransform::Near(range.Forward(), row.forward, 1e-5f)) << row.rangeType;
        // Width and height grow by the target's model size; the depth is that size alone.
        EXPECT_TRUE(LogicTransform::Near(range.Size(), {2.5f, 1.5f, 0.5f}, 1e-6f)) << row.rangeType;
    }
}

TEST_F(HitRangeTest, NormalizedDirectionTakesTheFieldsForwardOrItsReverse) {
    const auto caster = Spawn(std::make_shared<RankActor>(1, 0, 0, 0.0f), 0, {});
    const auto target = Spawn(std::make_shared<RankActor>(2, 0, 0, 0.5f), 1, {0.0f, 0.0f, 3.0f});
    SkillActionAttackInfo attack;
    attack.rangeType = 0;
    attack.normalizeRangeDir = true;
    struct Row {
        engine::Vector3 facing;
        engine::Vector3 expected;
    };
    // About 0.707, which makes the slanted facings unit vectors at 45 degrees.
    const float h = std::sqrt(0.5f);
    const Row rows[] = {{{h, 0.0f, h}, {0.0f, 0.0f, 1.0f}},
                        {{h, 0.0f, -h}, {0.0f, 0.0f, -1.0f}},
                        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}; // a dot of 0 keeps the field's
    for (const Row& row : rows) {
        // The field's forward is +z, so the dot is the facing's z: 0.707 keeps the forward, -0.707
        // turns it round.
        caster->LookForward(row.facing, engine::Vector3::zero());
        SkillHitRange range;
        range.Set(*caster, *target, attack, nullptr);
        EXPECT_TRUE(LogicTransform::Near(range.Forward(), row.expected, 1e-6f)) << row.facing.z;
    }
}

// The offset of 2 puts the box centre at z = 2, so the fighter at 1.9 is 0.1 away and the one at
// 2.2 is 0.2 away. The longest side is 3 + 0.5, which leaves the fighter at z = 8 outside on
// whichever axis it lies.
TEST_F(HitRangeTest, RangeQueryKeepsTheFighterNearestTheCentre) {
    field->fighting = true;
    const auto caster = Spawn(std::make_shared<RankActor>(1, 0, 0, 0.0f), 0, {});
    caster->LookForward({0.0f, 0.0f, 1.0f}, engine::Vector3::zero());
    const auto far = Spawn(std::make_shared<RankActor>(2, 0, 0, 0.5f), 1, {0.0f, 0.0f, 2.2f});
    const auto near = Spawn(std::make_shared<RankActor>(3, 0, 0, 0.5f), 1, {0.0f, 0.0f, 1.9f});
    const auto outside = Spawn(std::make_shared<RankActor>(4, 0, 0, 0.5f), 1, {0.0f, 0.0f, 8.0f});
    // The flag is set on all four because a fighter without it is not selectable, as the last
    // check shows.
    for (const auto& f : {caster, far, near, outside}) {
        f->IsFighting = true;
    }
    SkillActionAttackInfo attack;
    attack.rangeType = 0;
    attack.rangeX = 3.0f;
    attack.rangeY = 2.0f;
    attack.rangeOffsetX = 2.0f;
    SkillHitRange range;
    range.Set(*caster, *far, attack, nullptr);
    // The caster is in the list too, yet must not turn up among the hits.
    const std::vector<std::shared_ptr<Fighter>> all{caster, far, near, outside};
    // Both must lie in the box first, or the choice between them would prove nothing.
    ASSERT_TRUE(range.CheckHitFighter(*far) && range.CheckHitFighter(*near));
    EXPECT_FALSE(range.CheckHitFighter(*outside));

    const auto& hit = range.GetSkillHitFighters(caster, nullptr, all, false, nullptr);
    // The result is read before the next query on the same range.
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0], near);
    const std::vector<std::shared_ptr<Fighter>> none;
    EXPECT_EQ(range.GetSkillHitFighters(caster, nullptr, all, true, &none).size(), 1u);
    const std::vector<std::shared_ptr<Fighter>> one{outside};
    // The listed fighter lies outside the box anyway, so the empty result does not come from
    // striking out somebody who would have been hit.
    EXPECT_TRUE(range.GetSkillHitFighters(caster, nullptr, all, true, &one).empty()) << "an except list of one";
    // A fighter that does not fight is not selectable.
    near->IsFighting = false;
    // The second nearest moves up. at(0) throws on an empty result, where an index would read past
    // the end.
    EXPECT_EQ(range.GetSkillHitFighters(caster, nullptr, all, false, nullptr).at(0), far);
}

} // namespace
} // namespace rpg
