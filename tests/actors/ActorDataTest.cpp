/*
 * Checks how an actor record combines its additional values, percents, extension table and server
 * values into the numbers it reports. The base record keeps no first attributes of its own, so a
 * small hero kind supplies them together with simple base values, and a bare pet kind serves for
 * scaling and pet links. Values written to one store are followed to the reads that combine them:
 * first the local result, then the server value on top. Where a call must change nothing, a
 * snapshot taken before it is compared with one taken after. Tests that need configuration rows
 * write their tables first and load them before they create records, and counted log entries show
 * which refusals are reported.
 */
#include "actors/ActorData.h"

#include "actors/CastSkillData.h"
#include "actors/GvGMark.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"
#include "tests/actors/ActorsTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

// A kind as the hero and fellow kinds are: stored base first attributes, base values from them
// and from the level, and the server value taking over the final value once one is stored.
class Warrior final : public ActorData {
public:
    // The actor type is set by hand because the base constructor leaves it at None.
    Warrior() : ActorData(11) { mActorType = static_cast<int>(ActorType::Hero); }

    [[nodiscard]] bool IsHero() const override { return true; }
    [[nodiscard]] std::int32_t PositionValue() const override { return position; }
    void set_PositionValue(std::int32_t value) override { position = value; }
    [[nodiscard]] std::int32_t BaseSTR() const override { return first[0]; }
    void set_BaseSTR(std::int32_t value) override { first[0] = value; }
    [[nodiscard]] std::int32_t BaseAGI() const override { return first[1]; }
    void set_BaseAGI(std::int32_t value) override { first[1] = value; }
    [[nodiscard]] std::int32_t BaseINT() const override { return first[2]; }
    void set_BaseINT(std::int32_t value) override { first[2] = value; }
    [[nodiscard]] std::int32_t BaseVIT() const override { return first[3]; }
    void set_BaseVIT(std::int32_t value) override { first[3] = value; }
    [[nodiscard]] std::int32_t BaseDEX() const override { return first[4]; }
    void set_BaseDEX(std::int32_t value) override { first[4] = value; }
    [[nodiscard]] std::int32_t BaseLUK() const override { return first[5]; }
    void set_BaseLUK(std::int32_t value) override { first[5] = value; }
    [[nodiscard]] std::int32_t STR() const override { return first[0]; }

    // These three formulas carry the expected numbers below. Life depends on the level alone,
    // attack gains 2 for each point of STR, and defence equals VIT.
    [[nodiscard]] float BaseLife() const override { return 100.0f * static_cast<float>(mLevel); }
    [[nodiscard]] float BaseAttack() const override { return attack + 2.0f * static_cast<float>(BaseSTR()); }
    [[nodiscard]] float BaseDefense() const override { return static_cast<float>(BaseVIT()); }
    // Life and attack are the final values this kind overrides, so the tests of server values
    // taking over use these two.
    [[nodiscard]] double Life() const override { return Final(Attr_Life, LocalLife()); }
    [[nodiscard]] float Attack() const override { return static_cast<float>(Final(Attr_Attack, LocalAttack())); }

    // The order is STR, AGI, INT, VIT, DEX, LUK, which matches the attribute ids 1 to 6. The
    // starting 1s are also what a reset of the base values restores.
    std::array<std::int32_t, 6> first = {1, 1, 1, 1, 1, 1};
    float attack = 100.0f;
    std::int32_t position = 2;

private:
    // A stored -1 means that the server has sent nothing. The test is for 0 or more, so a 0 that
    // was sent still replaces the local value.
    [[nodiscard]] double Final(std::int32_t id, double local) const {
        return GetSeverSecondAttr(id) >= 0.0f ? GetSeverSecondAttr(id) : local;
    }
};

// Answering true to IsPet is all this kind adds, and it is what makes the scale follow the skill
// levels.
class Pet final : public ActorData {
public:
    [[nodiscard]] bool IsPet() const override { return true; }
};

class ActorDataTest : public rpgtest::ActorsTest {
protected:
    // Every store and the base first attributes, to show that a call changed nothing.
    static std::vector<float> Snapshot(const ActorData& actor) {
        // The level, skills, buffs and equipment totals are not part of the snapshot, so tests
        // that care about them check them separately.
        std::vector<float> all = actor.mAdditionalAttrs;
        all.insert(all.end(), actor.mAttrPercent.begin(), actor.mAttrPercent.end());
        all.insert(all.end(), actor.mServerAttrs.begin(), actor.mServerAttrs.end());
        // The id is recorded beside its value, so a value that moved to another id shows up as a
        // change too.
        for (const auto& [id, value] : actor.mExtendAttrPercentDic) {
            all.push_back(static_cast<float>(id));
            all.push_back(value);
        }
        // The first attributes are read through the virtual getter, so the same snapshot works for
        // the plain record and for the hero kind.
        for (std::int32_t id = 1; id <= 6; ++id) {
            all.push_back(actor.GetBaseFirstAttr(id));
        }
        return all;
    }
};

TEST_F(ActorDataTest, TheServerStoreAndItsScaling) {
    ActorData actor;
    // A fresh record marks ids 1 to 71 as unsent with -1, while 72 to 101 start at 0. That
    // difference decides below whether a locally set percent is visible.
    for (std::int32_t id = 1; id <= 71; ++id) {
        EXPECT_EQ(actor.GetSeverSecondAttr(id), -1.0f) << id;
    }
    for (std::int32_t id = 72; id <= 101; ++id) {
        EXPECT_EQ(actor.GetSeverSecondAttr(id), 0.0f) << id;
    }
    // Ids without a slot read as 0, not as the unsent mark. The smallest integer is included
    // because taking a slot offset from it before the range check would overflow.
    for (const std::int32_t id : {102, 0, -5, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(actor.GetSeverSecondAttr(id), 0.0f) << id;
    }

    struct Write {
        std::int32_t id;
        double value;
        float stored;
    };
    // Up to id 21 a value is stored as it comes, and from 22 on it is divided by 10000. So 500
    // stays 500 for id 21 but becomes 0.05 for id 22, and -10000 becomes -1.
    for (const Write w : {Write{21, 500, 500.0f}, Write{7, 1234.5, 1234.5f}, Write{22, 500, 0.05f},
                          Write{91, 2500, 0.25f}, Write{101, -10000, -1.0f}}) {
        actor.SetServerSecondAttr(w.id, w.value);
        EXPECT_FLOAT_EQ(actor.GetSeverSecondAttr(w.id), w.stored) << w.id;
    }
    // The float overload must scale in the same way as the double one.
    actor.SetServerSecondAttr(22, 500.0f);
    EXPECT_FLOAT_EQ(actor.GetSeverSecondAttr(22), 0.05f);

    // Ids no slot covers: the store stays as it was, with a warning each.
    const std::vector<float> before = Snapshot(actor);
    for (const std::int32_t id : {0, -1, 102, std::numeric_limits<std::int32_t>::max()}) {
        actor.SetServerSecondAttr(id, 5.0);
        actor.SetServerSecondAttr(id, 5.0f);
    }
    EXPECT_EQ(Snapshot(actor), before);
    // Four ids written through two overloads give eight warnings.
    EXPECT_EQ(log.Count(LogType::Warning, "SetServerSecondAttr"), 8);

    // The reset brings back the two different starting marks and does not fill the store with a
    // single value.
    actor.ResetServerSecondAttr();
    EXPECT_EQ(actor.GetSeverSecondAttr(71), -1.0f);
    EXPECT_EQ(actor.GetSeverSecondAttr(91), 0.0f);
    EXPECT_EQ(actor.GetSeverSecondAttr(21), -1.0f);
}

TEST_F(ActorDataTest, PercentLookupAcrossTheStores) {
    ActorData actor;
    // Percents from id 71 on live in the extension table, and the server slot is asked first. Id
    // 71 starts at -1, so the table's 0.2 is seen, while the 0 in the slot for 72 already counts
    // as sent and hides it.
    actor.SetAdditionalAttrPercent(71, 0.2f);
    actor.SetAdditionalAttrPercent(72, 0.2f);
    EXPECT_FLOAT_EQ(actor.GetAdditionalAttrPercent(71), 0.2f); // id 71 is unsent after a reset
    EXPECT_EQ(actor.GetAdditionalAttrPercent(72), 0.0f);       // the server slot holds 0
    actor.SetServerSecondAttr(71, 1000.0);
    // The server value now wins over the 0.2 in the table: 1000 / 10000 = 0.1.
    EXPECT_FLOAT_EQ(actor.GetAdditionalAttrPercent(71), 0.1f);

    // Ids 31 to 60 use the percent store at slot id - 31, so 39 lands in slot 8 and 60 in the last
    // slot, 29.
    actor.SetAdditionalAttrPercent(39, 0.1f);
    actor.SetAdditionalAttrPercent(60, 0.6f);
    EXPECT_FLOAT_EQ(actor.GetAdditionalAttrPercent(39), 0.1f);
    EXPECT_FLOAT_EQ(actor.mAttrPercent[8], 0.1f);
    EXPECT_FLOAT_EQ(actor.GetAdditionalAttrPercent(60), 0.6f);
    EXPECT_FLOAT_EQ(actor.mAttrPercent[29], 0.6f);
    EXPECT_EQ(actor.GetAdditionalAttrPercent(30), 0.0f);
    EXPECT_EQ(actor.GetAdditionalAttrPercent(-3), 0.0f);

    // 61-70 would land beyond the 30 slots, as would ids above 101: reads 0, writes ignored.
    const std::vector<float> before = Snapshot(actor);
    for (const std::int32_t id : {61, 65, 70, 102, 500, std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(actor.GetAdditionalAttrPercent(id), 0.0f) << id;
        actor.SetAdditionalAttrPercent(id, 9.0f);
        EXPECT_EQ(actor.GetAdditionalAttrPercent(id), 0.0f) << id;
    }
    actor.SetAdditionalAttrPercent(30, 9.0f); // below the percent ids: ignored without a word
    EXPECT_EQ(Snapshot(actor), before);
    // One warning for each of the six ids in the loop. The write to id 30 adds none.
    EXPECT_EQ(log.Count(LogType::Warning, "SetAdditionalAttrPercent"), 6);

    // The additional store is reached for 1-21 only.
    actor.SetAdditionalAttr(0, 5.0f);
    actor.SetAdditionalAttr(22, 5.0f);
    EXPECT_EQ(Snapshot(actor), before);
    EXPECT_EQ(actor.GetAdditionalAttr(22), 0.0f);
    // Id 21 is the last one with a slot in the additional store.
    actor.SetAdditionalAttr(21, 5.0f);
    EXPECT_EQ(actor.GetAdditionalAttr(21), 5.0f);
}

TEST_F(ActorDataTest, LocalValuesAndTheServerValueOverridingThem) {
    Warrior hero;
    hero.SetAdditionalAttr(ActorData::Attr_Attack, 20.0f);
    hero.SetAdditionalAttrPercent(ActorData::Attr_Attack_Percent, 0.1f);
    // With STR at 0 the base attack is exactly 100, and the local value is (100 + 20) × 1.1 = 132.
    hero.first[0] = 0;
    EXPECT_EQ(hero.LocalAttack(), 132.0f);
    EXPECT_EQ(hero.Attack(), 132.0f);
    EXPECT_EQ(hero.GetSecondAttr(ActorData::Attr_Attack), 132.0);
    EXPECT_EQ(hero.GetLocalSecondAttr(ActorData::Attr_Attack), 132.0);
    hero.SetServerSecondAttr(ActorData::Attr_Attack, 0.0);
    EXPECT_EQ(hero.Attack(), 0.0f); // even 0 from the server wins
    // The server value replaces only the final attack. The local calculation goes on ignoring it.
    EXPECT_EQ(hero.LocalAttack(), 132.0f);
    hero.SetServerSecondAttr(ActorData::Attr_Attack, 250.0);
    EXPECT_EQ(hero.GetAttr(ActorData::Attr_Attack), 250.0);
    // The minimum attack follows the final value, so it shows the server's 250 as well.
    EXPECT_EQ(hero.MinAttack(), 250.0f);

    // Ids outside the composite reads give 0.
    EXPECT_EQ(hero.GetSecondAttr(19), 0.0);
    EXPECT_EQ(hero.GetSecondAttr(20), 0.0);
    EXPECT_EQ(hero.GetLocalSecondAttr(21), 0.0);
    EXPECT_EQ(hero.GetAttr(0), 0.0);
    EXPECT_EQ(hero.GetAttr(25), 0.0);
    EXPECT_EQ(hero.GetBaseSecondAttr(18), 0.0f);
    EXPECT_EQ(hero.CalcSecondAttr(19), 0.0f);
    // The first attributes are not served by GetAttr, so a valid id such as STR gives 0 here
    // although the hero has a value for it.
    EXPECT_EQ(hero.GetAttr(ActorData::Attr_STR), 0.0);
    hero.SetServerSecondAttr(ActorData::Attr_CritDamage_Percent, 3000.0);
    // GetFinalAttr answers percent ids through the percent lookup and ids such as attack through
    // the final second attributes.
    EXPECT_EQ(hero.GetFinalAttr(97), hero.GetAdditionalAttrPercent(97));
    EXPECT_FLOAT_EQ(hero.CritDamagePercent(), 0.3f);
    EXPECT_EQ(hero.GetFinalAttr(ActorData::Attr_Attack), 250.0);

    // Cast acceleration has no base: its local value is the additional value with its percent.
    hero.SetAdditionalAttr(ActorData::Attr_CastAcceleration, 10.0f);
    hero.SetAdditionalAttrPercent(ActorData::Attr_CastAcceleration_Percent, 0.5f);
    // The base is 0, so the result is 10 × 1.5 = 15.
    EXPECT_EQ(hero.LocalCastAcceleration(), 15.0f);
}

TEST_F(ActorDataTest, WhatTheBaseRecordAnswers) {
    ActorData actor(42);
    EXPECT_EQ(actor.BaseId(), 42);
    EXPECT_EQ(actor.GetBaseId(), 42);
    EXPECT_FALSE(actor.IsMainRole());
    EXPECT_FALSE(actor.Invincible());
    EXPECT_EQ(actor.AType(), ActorType::None);
    // The base record answers 1 for each base first attribute but 0 for the final one, so the two
    // getters must not be swapped.
    for (std::int32_t id = 1; id <= 6; ++id) {
        EXPECT_EQ(actor.GetBaseFirstAttr(id), 1.0f);
        EXPECT_EQ(actor.GetFirstAttr(id), 0.0f);
    }
    actor.SetBaseFirstAttr(1, 9.0f); // the base keeps no first attributes
    EXPECT_EQ(actor.BaseSTR(), 1);
    // The base setter discards the name. A kind that needs one has to store it itself.
    actor.set_Name("x");
    EXPECT_EQ(actor.Name(), "");
    EXPECT_EQ(actor.Life(), 0.0);
    EXPECT_EQ(actor.Attack(), 0.0f);
    EXPECT_EQ(actor.LocalAttack(), 0.0f);
    actor.SetAdditionalAttr(ActorData::Attr_Life, 40.0f);
    actor.SetAdditionalAttrPercent(ActorData::Attr_Life_Percent, 0.5f);
    // With a base life of 0 the result comes from the additional value alone: 40 × 1.5 = 60.
    EXPECT_EQ(actor.LocalLife(), 60.0);
    EXPECT_EQ(actor.PositionRule(), Position_Type::Position_Front);
    EXPECT_TRUE(actor.IsFront());
    EXPECT_FALSE(actor.IsBack());
    actor.SetServerSecondAttr(ActorData::Attr_Penetration_Percent, 1500.0);
    // The value sent is in ten-thousandths: 1500 / 10000 = 0.15.
    EXPECT_FLOAT_EQ(actor.Penetration(), 0.15f);
    actor.SetAdditionalAttrPercent(ActorData::Attr_Defense_Percent, 0.2f);
    EXPECT_FLOAT_EQ(actor.DefPercent(), 0.2f);
    EXPECT_EQ(actor.NpcData(), nullptr);
    EXPECT_EQ(actor.CastSkillParam(), nullptr);
    // Without an avatar row the vectors are zero and the sounds empty.
    EXPECT_EQ(actor.Rot(), engine::Vector3());
    EXPECT_EQ(actor.Offset(), engine::Vector3());
    EXPECT_EQ(actor.IdleSound(), "");

    Warrior back;
    // Position 4 belongs to the back row, while the position the base record reports counts as
    // front.
    back.position = 4;
    EXPECT_EQ(back.PositionRule(), Position_Type::Position_Back);
    EXPECT_TRUE(back.IsBack());
}

TEST_F(ActorDataTest, EquipmentTotalsAndInitialisation) {
    ActorData actor;
    // Reading before the map exists gives 0 and must not create the map, as the next check shows.
    EXPECT_EQ(actor.GetEquipTotalAttr(9), 0.0f); // no map yet
    EXPECT_FALSE(actor.MEquipTotalAttrs());
    actor.Initialize(7, 12, std::vector<SkillParam>{{1001, 2}});
    EXPECT_EQ(actor.BaseId(), 7);
    EXPECT_EQ(actor.Level(), 12);
    EXPECT_EQ(actor.ShowLevel(), 12);
    ASSERT_TRUE(actor.MEquipTotalAttrs());
    // Initialize enters the ids 7 to 50, which makes 50 - 7 + 1 = 44 entries.
    EXPECT_EQ(actor.MEquipTotalAttrs()->size(), 44u);
    EXPECT_EQ(actor.MEquipTotalAttrs()->begin()->first, 7);
    EXPECT_EQ(actor.MEquipTotalAttrs()->rbegin()->first, 50);
    actor.SetEquipTotalAttr(9, 35.5f);
    // Id 80 lies outside the prepared range. The write adds an entry for it instead of being
    // refused.
    actor.SetEquipTotalAttr(80, 2.0f);
    EXPECT_EQ(actor.GetEquipTotalAttr(9), 35.5f);
    EXPECT_EQ(actor.GetEquipTotalAttr(80), 2.0f);
    EXPECT_EQ(actor.GetEquipTotalAttr(5), 0.0f); // never set
    // SetLevel moves only the real level. The shown level keeps the 12 it got from Initialize.
    actor.SetLevel(13);
    EXPECT_EQ(actor.Level(), 13);
    EXPECT_EQ(actor.ShowLevel(), 12);

    ActorData early;
    // A write before Initialize has to create the map itself.
    early.SetEquipTotalAttr(9, 1.0f);
    EXPECT_EQ(early.GetEquipTotalAttr(9), 1.0f);
}

TEST_F(ActorDataTest, TriggerAndDropBuffs) {
    ActorData actor;
    // An entry with id 0 or with a chance of 0 makes no trigger buff, so only the third one
    // counts.
    actor.SetBuffs(
        std::vector<BuffParam>{BuffParam(0, 50, 300, 103), BuffParam(12, 0, 300, 103), BuffParam(12, 50, 300, 103)});
    ASSERT_TRUE(actor.TriggerBuffs());
    ASSERT_EQ(actor.TriggerBuffs()->size(), 1u);
    const TriggerBuffData& trigger = *actor.TriggerBuffs()->front();
    EXPECT_EQ(trigger.mBuffId, 12);
    // The parameters are whole numbers in hundredths: 50 becomes a ratio of 0.5 and 300 a cooldown
    // of 3 seconds. The 103 is split into trigger type 3 and caster type 1.
    EXPECT_EQ(trigger.mTriggerRatio, 0.5f);
    EXPECT_EQ(trigger.mCD, 3.0f);
    EXPECT_EQ(trigger.mTriggerType, 3);
    EXPECT_EQ(trigger.mCasterType, 1);
    EXPECT_EQ(trigger.mFunParamStr, "");
    EXPECT_EQ(trigger.mExtendParam, 0);
    ASSERT_TRUE(actor.mBuffListParam);
    // The parameter list keeps all three entries, including the two that gave no trigger buff.
    EXPECT_EQ(actor.mBuffListParam->size(), 3u);

    actor.SetBuffs(std::nullopt); // keeps the trigger buffs
    EXPECT_EQ(actor.TriggerBuffs()->size(), 1u);
    EXPECT_FALSE(actor.mBuffListParam);
    // An empty list is not the same as none. It replaces the trigger buffs with an empty list,
    // where none left them standing.
    actor.SetBuffs(std::vector<BuffParam>{});
    EXPECT_TRUE(actor.TriggerBuffs()->empty());

    actor.SetDropBuffs(std::vector<BuffParam>{BuffParam(20, 30, 100, 2, 5, "9:1")});
    ASSERT_TRUE(actor.DropBuffList());
    EXPECT_EQ(actor.DropBuffList()->front()->mExtendParam, 5);
    EXPECT_EQ(actor.DropBuffList()->front()->mFunParamStr, "9:1");
    EXPECT_FLOAT_EQ(actor.DropBuffList()->front()->mTriggerRatio, 0.3f);
    // Drop buffs behave differently from trigger buffs here: passing none removes both the built
    // list and its parameters.
    actor.SetDropBuffs(std::nullopt);
    EXPECT_FALSE(actor.DropBuffList());
    EXPECT_FALSE(actor.mDropBuffListParam);

    actor.SetPveMark(std::make_shared<GvGMark>(3, 2));
    EXPECT_EQ(actor.PveMark()->m_nMarkid, 3);
}

TEST_F(ActorDataTest, UsedSkillLevelsAndThePetScale) {
    // The text pairs a number of levels above 1 with a scale. The pair with the highest number
    // reached applies, so 7 takes the 1.2 of 5, and 10 itself already gives 1.5.
    Table("GlobalCfg", "id,IVal,FVal,SVal\n314,,,0:1;5:1.2;10:1.5\n");
    Load();
    Pet pet;
    struct Case {
        std::vector<std::int32_t> levels;
        // This is the sum of each skill's level minus 1. Levels {4, 5} give 3 + 4 = 7 and {6, 6}
        // give 5 + 5 = 10. Two skills at level 0 count as 0, not as -2.
        std::int32_t above;
        float scale;
    };
    const Case cases[] = {
        {{1, 1, 1}, 0, 1.0f}, {{3, 2}, 3, 1.0f}, {{4, 5}, 7, 1.2f},
        {{6, 6}, 10, 1.5f},   {{}, 0, 1.0f},     {{0, 0}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        std::vector<SkillParam> used;
        for (const std::int32_t level : c.levels) {
            used.emplace_back(1001, level);
        }
        pet.SetUsedSkill(used);
        EXPECT_EQ(pet.GetNverageSkillsLv(), c.above) << c.above;
        EXPECT_FLOAT_EQ(pet.GetScale(), c.scale) << c.above;
    }
    // Having no skill list counts the same as having an empty one.
    pet.SetUsedSkill(std::nullopt);
    EXPECT_EQ(pet.GetNverageSkillsLv(), 0);
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The two skills together are about twice the largest 32-bit value above level 1, so the total
    // has to stop at that limit. A wrapped negative sum would give the smallest scale.
    pet.SetUsedSkill(std::vector<SkillParam>{{1, kMax}, {2, kMax}});
    EXPECT_EQ(pet.GetNverageSkillsLv(), kMax); // no overflow
    EXPECT_FLOAT_EQ(pet.GetScale(), 1.5f);

    Warrior hero;
    // Level 20 is 19 above 1, enough for 1.5 on a pet. The hero stays at 1 because it is not a
    // pet, and the scale text causes no warning.
    hero.SetUsedSkill(std::vector<SkillParam>{{1, 20}});
    EXPECT_EQ(hero.GetScale(), 1.0f);
    EXPECT_FALSE(log.Has(LogType::Warning, "GetScale"));
}

TEST_F(ActorDataTest, ABadOrMissingPetScaleTextMeansNoGrowth) {
    struct Case {
        const char* text; // nullptr: no global value 314
        float scale;      // at 7 levels above 1
    };
    const Case cases[] = {
        {nullptr, 1.0f},
        {"0:1;x:2;5:1.3;y", 1.3f},     // the bad entry is skipped, the one-part entry too
        {"0:1;5:z;10:1.5", 1.0f},      // so is a scale that does not parse
        {"0:1;5:1.2;;6:1.25;", 1.25f}, // empty entries are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "none");
        // The previous case's tables have to go before the next text is loaded.
        Unload();
        // The row with id 1 keeps the table filled even in the case that has no entry 314.
        Table("GlobalCfg", std::string("id,IVal,FVal,SVal\n1,1,,\n") +
                               (c.text != nullptr ? std::string("314,,,") + c.text + "\n" : ""));
        Load();
        Pet pet;
        // One skill at level 8 gives the 7 levels above 1 that the expected scales are based on.
        pet.SetUsedSkill(std::vector<SkillParam>{{1, 8}});
        EXPECT_FLOAT_EQ(pet.GetScale(), c.scale);
        // The second read is deliberate. It must give the same scale without adding another
        // warning.
        EXPECT_FLOAT_EQ(pet.GetScale(), c.scale);
        // The warning is counted per text, not per entry: the text with both x:2 and y is still
        // logged once.
        const bool bad = c.text == nullptr || std::string(c.text).find_first_of("xz") != std::string::npos;
        // Logged once, not at every read.
        EXPECT_EQ(log.Count(LogType::Warning, "GetScale"), bad ? 1 : 0);
    }
}

TEST_F(ActorDataTest, PreviewsLeaveTheRecordAsItWas) {
    Warrior hero;
    hero.mLevel = 3;
    // STR starts at 4 and VIT at 6. The differences expected below are measured from these two.
    hero.first = {4, 1, 1, 6, 1, 1};
    const std::vector<float> before = Snapshot(hero);
    const ActorData::ValueMap& first = hero.GetPreviewAttr({10, 1, 1, 9, 1, 1});
    EXPECT_EQ(Snapshot(hero), before);
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first.at(ActorData::Attr_Attack), 12.0); // 2 × (10 - 4)
    // Defence equals VIT, so the difference is 9 - 6 = 3. Life depends only on the level and does
    // not move.
    EXPECT_EQ(first.at(ActorData::Attr_Defense), 3.0);
    EXPECT_EQ(first.at(ActorData::Attr_Life), 0.0);

    // Attributes missing from a short list keep their present value. Only STR rises, from 4 to 5,
    // which adds 2 attack and leaves defence at 0.
    const ActorData::ValueMap& second = hero.GetPreviewAttr({5});
    // Both calls return the same map, and the second overwrites what the first put there. A caller
    // has to read or copy the result before asking for the next preview.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.at(ActorData::Attr_Attack), 2.0);
    EXPECT_EQ(second.at(ActorData::Attr_Defense), 0.0);
    EXPECT_EQ(hero.BaseSTR(), 4);

    // Level previews hold values, not differences, and restore the level.
    const ActorData::ValueMap& local = hero.GetPreviewLvUpLocalAttr(5);
    EXPECT_EQ(&local, &first);
    EXPECT_EQ(local.size(), 10u);
    // The whole value at level 5 is 100 × 5 = 500, not the gain of 200 over level 3.
    EXPECT_EQ(local.at(ActorData::Attr_Life), 500.0);
    EXPECT_EQ(hero.Level(), 3);
    hero.SetServerSecondAttr(ActorData::Attr_Life, 777.0);
    // This preview reads the final values, so the server's life wins at whatever level is tried.
    // The local preview still calculates 500.
    EXPECT_EQ(hero.GetPreviewLvUpAttr(5).at(ActorData::Attr_Life), 777.0);
    EXPECT_EQ(hero.GetPreviewLvUpLocalAttr(5).at(ActorData::Attr_Life), 500.0);
    // The level is checked by itself because the snapshot does not hold it.
    EXPECT_EQ(hero.Level(), 3);
}

TEST_F(ActorDataTest, BulkWritesAndClones) {
    Warrior hero;
    std::map<std::int32_t, float> extend = {{71, 0.2f}, {88, 0.1f}};
    // Six base values are used and the seventh, 99, is ignored. The three additional values fill
    // ids 1 to 3, and the 30 percents fill ids 31 to 60.
    hero.SetAllAttributes(std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 99}, std::vector<float>{1, 2, 3},
                          std::vector<float>(30, 0.5f), extend);
    EXPECT_EQ(hero.first, (std::array<std::int32_t, 6>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(hero.GetAdditionalAttr(3), 3.0f);
    EXPECT_EQ(hero.GetAdditionalAttr(4), 0.0f);
    EXPECT_EQ(hero.GetAdditionalAttrPercent(60), 0.5f);
    EXPECT_EQ(hero.mExtendAttrPercentDic, extend);
    // Absent parts are left alone; a given map replaces the table.
    hero.SetAllAttributes(std::nullopt, std::nullopt, std::nullopt, std::map<std::int32_t, float>{{72, 1.0f}});
    EXPECT_EQ(hero.first[0], 2);
    EXPECT_EQ(hero.mExtendAttrPercentDic.size(), 1u);

    // Too few base values or too many store values: nothing at all is written.
    const std::vector<float> before = Snapshot(hero);
    // Five base values are one too few. The additional value 9 is valid by itself but must not be
    // written either, so the lengths have to be checked before the first write.
    hero.SetAllAttributes(std::vector<std::int32_t>{1, 1, 1, 1, 1}, std::vector<float>{9}, std::nullopt, std::nullopt);
    hero.SetAllAttributes(std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}, std::vector<float>(31, 9.0f), std::nullopt,
                          std::nullopt);
    // The percent store has 30 slots, so 31 values are refused, and the valid extension table
    // passed with them is dropped as well.
    hero.SetAllAttributes(std::nullopt, std::nullopt, std::vector<float>(31, 9.0f), extend);
    EXPECT_EQ(Snapshot(hero), before);
    EXPECT_EQ(log.Count(LogType::Warning, "SetAllAttributes"), 3);

    Warrior copy;
    copy.SetServerSecondAttr(ActorData::Attr_Life, 5.0);
    hero.SetServerSecondAttr(ActorData::Attr_Life, 9.0);
    copy.CloneAllAttributes(hero);
    EXPECT_EQ(copy.first, hero.first);
    EXPECT_EQ(copy.mAdditionalAttrs, hero.mAdditionalAttrs);
    EXPECT_EQ(copy.mAttrPercent, hero.mAttrPercent);
    EXPECT_EQ(copy.mExtendAttrPercentDic, hero.mExtendAttrPercentDic);
    EXPECT_EQ(copy.GetSeverSecondAttr(ActorData::Attr_Life), 5.0f); // the server store is not copied

    ActorData plain;
    // CloneData copies only the additional and percent stores here. The extension table stays
    // empty, unlike with CloneAllAttributes.
    plain.CloneData(hero);
    EXPECT_EQ(plain.mAdditionalAttrs, hero.mAdditionalAttrs);
    EXPECT_EQ(plain.mAttrPercent, hero.mAttrPercent);
    EXPECT_TRUE(plain.mExtendAttrPercentDic.empty());
    hero.ResetAdditionalAttr();
    hero.ResetAdditionalAttrPercent();
    EXPECT_EQ(hero.GetAdditionalAttr(1), 0.0f);
    EXPECT_EQ(hero.GetAdditionalAttrPercent(31), 0.0f);
    // Neither of the two resets touches the extension table, so its one entry is still there.
    EXPECT_EQ(hero.mExtendAttrPercentDic.size(), 1u);
    hero.ResetBaseFirstAttr();
    EXPECT_EQ(hero.first, (std::array<std::int32_t, 6>{1, 1, 1, 1, 1, 1}));
    // The fraction is cut off towards zero: -2.9 becomes -2, not -3.
    hero.SetBaseFirstAttr(2, -2.9f);
    EXPECT_EQ(hero.BaseAGI(), -2);
    // 1e20 does not fit into 32 bits, and a plain cast of it would be undefined behaviour, so the
    // value is held at the limit.
    hero.SetBaseFirstAttr(3, 1e20f);
    EXPECT_EQ(hero.BaseINT(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(ActorDataTest, APetLinkThatWouldCloseACircleIsRefused) {
    // The weak pointers outlive the inner block and show whether its records were really freed.
    std::weak_ptr<ActorData> first;
    std::weak_ptr<ActorData> third;
    {
        const auto a = std::make_shared<Warrior>();
        const auto b = std::make_shared<Pet>();
        const auto c = std::make_shared<Pet>();
        a->mId = 1;
        b->mId = 2;
        c->mId = 3;
        first = a;
        third = c;
        a->SetPet(a);
        EXPECT_FALSE(a->HasPet()) << "its own pet";
        EXPECT_TRUE(log.Has(LogType::Error, "1 cannot take 1 as its pet"));
        a->SetPet(b);
        b->SetPet(c);
        // The chain already runs from 1 to 2 to 3, so this link would lead back to its start.
        // Comparing a record only with its direct pet would miss that, so the whole chain has to
        // be followed.
        c->SetPet(a);
        EXPECT_FALSE(c->HasPet()) << "a longer circle";
        EXPECT_TRUE(log.Has(LogType::Error, "3 cannot take 1 as its pet"));
        // This record already has a pet. The check for a circle has to come before the old link is
        // replaced, or the refusal would leave it with none.
        b->SetPet(a);
        EXPECT_EQ(b->PetData(), c) << "a refused link leaves the old one";
        EXPECT_EQ(a->PetData(), b);
        EXPECT_EQ(a->PetId(), 2);
    }
    // Nothing keeps the records alive once their owners let go.
    EXPECT_TRUE(first.expired());
    // A circle of owning links would keep these counts above zero for good.
    EXPECT_TRUE(third.expired());
}

TEST_F(ActorDataTest, FirstSkillPetAndDisposal) {
    Table("SkillCfg", "id,Name,Icon,SkillType\n1002,skill_bolt,icon_bolt,1\n1003,skill_brand,icon_brand,1\n");
    // The level rows are keyed by skill id × 1000 + level, so 1002001 is skill 1002 at level 1.
    Table("SkillLvCfg", "id,Cost,CD\n1002001,0,1\n1003001,0,1\n");
    Load();
    const auto hero = std::make_shared<Warrior>();
    hero->mId = 9001;
    hero->ResetFirstSkill(); // no skill manager: nothing
    EXPECT_FALSE(hero->CastSkillParam());

    // The manager is built from the shared pointer to its actor, so the hero has to be created
    // with make_shared.
    hero->mSkillMgr = std::make_shared<SkillManager>(hero);
    hero->mSkillMgr->InitializeSkill(std::nullopt, std::vector<SkillParam>{{1002, 1}, {1003, 1}});
    hero->ResetFirstSkill();
    ASSERT_TRUE(hero->CastSkillParam());
    const CastSkillData& cast = *hero->CastSkillParam();
    EXPECT_EQ(cast.skillId, 1002);
    EXPECT_EQ(cast.skillIcon, "icon_bolt");
    EXPECT_EQ(cast.actorId, 9001);
    EXPECT_TRUE(cast.IsForbidden);
    EXPECT_FALSE(cast.IsEnhance);

    // An empty first slot leaves the display record as it was.
    hero->mSkillMgr->InitializeSkill(std::nullopt, std::vector<SkillParam>{{0, 1}, {1003, 1}});
    // Skill id 0 leaves the first slot empty. The display does not move on to 1003 in the second
    // slot; it keeps 1002 and a warning is logged.
    hero->ResetFirstSkill();
    EXPECT_EQ(hero->CastSkillParam()->skillId, 1002);
    EXPECT_TRUE(log.Has(LogType::Warning, "ResetFirstSkill"));

    // Without fixed slots the random pick is shown.
    hero->mSkillMgr->mSkills.clear();
    hero->mSkillMgr->InitRandomSkills(std::vector<SkillParam>{{1003, 1, 100}});
    hero->ResetFirstSkill();
    EXPECT_EQ(hero->CastSkillParam()->skillId, 1003);

    const auto pet = std::make_shared<Pet>();
    pet->mId = 77;
    pet->set_HeadIcon("icon_fox");
    // Linking a pet also sets the hero's own pet id and pet icon from it.
    hero->SetPet(pet);
    EXPECT_TRUE(hero->HasPet());
    EXPECT_EQ(hero->PetId(), 77);
    EXPECT_EQ(hero->PetIcon(), "icon_fox");
    // The 5 is a marker. If linking the same pet again did any work, the id would go back to 77.
    hero->set_PetId(5);
    hero->SetPet(pet); // the linked record again changes nothing
    EXPECT_EQ(hero->PetId(), 5);
    // Removing the pet has to clear the id and the icon along with the link, including the 5 set
    // by hand.
    hero->SetPet(nullptr);
    EXPECT_FALSE(hero->HasPet());
    EXPECT_EQ(hero->PetId(), 0);
    EXPECT_EQ(hero->PetIcon(), "");

    // The weak pointer shows that Dispose really frees the manager and that nothing else still
    // owns it.
    const std::weak_ptr<SkillManager> skills = hero->mSkillMgr;
    hero->Dispose();
    EXPECT_TRUE(hero->IsDisposed());
    EXPECT_FALSE(hero->SkillMgr());
    EXPECT_TRUE(skills.expired());
    hero->mSkillMgr = std::make_shared<SkillManager>(hero);
    hero->Dispose(); // once only: the new manager stays
    EXPECT_TRUE(hero->SkillMgr());
    // The display record for the cast skill survives disposal, although the manager it was filled
    // from is gone.
    EXPECT_EQ(hero->CastSkillParam()->skillId, 1003);
}

} // namespace
} // namespace rpg
