// The buff function manager's tables and effects: the shared creator table, the function-point
// swaps, the battle-log lines and statistics of admissions, shields, cleansing, dispelling and
// breaks, the refresh and life of duration functions, and walks that survive their callbacks.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattlePrepareManager.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/FunctionCreatorTable.h"
#include "skills/FunctionPointEvents.h"
#include "skills/SkillData.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/EventRecorder.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

// The Function helper, the creator table and the manager's queries all take the type as a plain
// int, so the enum is converted here once.
constexpr int T(BFT type) {
    return static_cast<int>(type);
}

// Common ground for the tests: a bearer on side 0, an enemy caster on side 1 and one hit between
// them, in a battle whose tables are written by SetUp. Tests give functions through Add and read
// the result back from the bearer's manager.
class BuffFunctionMgrTest : public rpgtest::BattleAttrTest {
protected:
    static constexpr int kPointBuff = 10001; // its cap is 20 points
    static constexpr int kCarryingBuff = 900;

    void SetUp() override {
        BattleAttrTest::SetUp();
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        // Each log key shows its number, the caster, the skill text, the target and the value.
        std::string texts = "id,Language\nBattleOutput_SkillName,[{0}]\n";
        // The number is padded to two digits and put into both the key and the text: key 7 becomes
        // BattleOutput_007 with a line starting "07|", key 14 becomes BattleOutput_014 with "14|".
        // An expected "14|actor2||actor1|500" therefore shows which key was chosen, with an empty
        // field where no skill is named.
        for (int key = 1; key <= 18; ++key) {
            const std::string number = (key < 10 ? "0" : "") + std::to_string(key);
            texts += "BattleOutput_0" + number + "," + number + "|{1}|{2}|{3}|{4}\n";
        }
        Table("LanguagePackage_cn", texts);
        // The entry 10001 is the cap of the point buff kPointBuff. The tables are all written
        // before ConfigMgr::Instance() is first asked for, and the assertion below stops the test
        // if the configuration did not finish loading.
        content.Xml("BattleFormulaParamCfg", "<Params><P id=\"26\" value=\"100\"/><P id=\"27\" value=\"0.01\"/>"
                                             "<P id=\"10001\" value=\"20\"/></Params>");
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
        NewBattle(1234);
        bearer = Sync(Actor(Kind::Hero, 1), 0);
        caster = Sync(Actor(Kind::Npc, 2), 1);
        // Every Add of a test passes this one hit. It starts without a skill name for the log, and
        // a test that sets hit->Skill changes the lines of all later calls until it sets it again.
        hit = std::make_shared<SkillHitFighterInfo>(caster, bearer, kCarryingBuff, nullptr);
    }

    // A buff of the preparation pools with that id, a length of 300 frames and the extend list.
    static std::shared_ptr<BuffData> PoolBuff(int id, std::vector<ValType> extend = {}) {
        // The object is edited in place and most callers drop the result: a later cast by id is
        // expected to find these settings in the pool.
        const auto data = BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
        data->buffID = id;
        data->totalFrame = 300;
        // The list is replaced on each call, so preparing the same id again without a list empties
        // the earlier one.
        data->extendBuffs = std::move(extend);
        return data;
    }

    // The way in for all functions the tests give. The answer is null for a refused function and
    // also for a shield, which is kept by the manager itself as points and frames. The hit stays
    // the one from caster to bearer even when another fighter is given the function or there is no
    // caster.
    std::shared_ptr<FunctionEvent> Add(Fighter& on, const std::shared_ptr<BuffFunctionData>& data,
                                       const std::shared_ptr<Fighter>& from, int buffId = kCarryingBuff) {
        return on.FuncMgr()->AddFunctionEvent(buffId, data, from, hit);
    }

    std::shared_ptr<Fighter> bearer;
    std::shared_ptr<Fighter> caster;
    std::shared_ptr<SkillHitFighterInfo> hit;
};

// Every manager reads one table: 129 duration types, 9 instant ones (18 and 19 in both), and
// the 18 types that no class serves.
TEST_F(BuffFunctionMgrTest, OneSharedTableServesEveryManager) {
    const auto& shared = FunctionCreatorTable::Shared();
    ASSERT_NE(shared, nullptr);
    // Pointers are compared, so this asks for the same object and not merely for an equal table.
    EXPECT_EQ(bearer->FuncMgr()->creators, shared);
    EXPECT_EQ(caster->FuncMgr()->creators, shared);
    EXPECT_EQ(shared->DurationCount(), 129u);
    EXPECT_EQ(shared->TickCount(), 9u);
    // No creator does not mean no effect: 39 and 40 are in this list, yet they cleanse and dispel,
    // as the test of their lines and events shows.
    for (const int type : {2, 3, 4, 39, 40, 42, 44, 45, 64, 65, 74, 75, 105, 147, 148, 149, 1000, 10001}) {
        EXPECT_EQ(shared->FindDuration(type), nullptr) << type;
        EXPECT_EQ(shared->FindTick(type), nullptr) << type;
    }
    for (const int type : {18, 19}) {
        EXPECT_NE(shared->FindDuration(type), nullptr) << type;
        EXPECT_NE(shared->FindTick(type), nullptr) << type;
    }
    EXPECT_NE(shared->FindDuration(T(BFT::Shield_AbsortAttack_Fixed_Change_Value)), nullptr)
        << "listed, though shields never reach the table";
    // The same data goes to the creators of 67, 68 and 69, so the class made follows from the
    // index that was asked for and not from the type written in the data.
    const auto points = Function(T(BFT::Add_Function_Point_Value), 1.0f, 0.0f);
    EXPECT_NE(std::dynamic_pointer_cast<AddFunctionPoint>((*shared->FindTick(67))(points)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DetectFunctionPoint>((*shared->FindTick(68))(points)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TriggerBuffUsingFunctionPoint>((*shared->FindTick(69))(points)), nullptr);

    // A copy changes alone, beyond the directly indexed types too; an empty creator removes.
    FunctionCreatorTable copy(*shared);
    copy.SetDuration(10001, [](const std::shared_ptr<BuffFunctionData>& data) {
        return std::make_shared<DurationFunctionEvent>(data);
    });
    // Type 1 goes and 10001 has come, so the count stays at 129 + 1 - 1 = 129.
    copy.SetDuration(1, {});
    EXPECT_NE(copy.FindDuration(10001), nullptr);
    EXPECT_EQ(copy.FindDuration(1), nullptr);
    EXPECT_EQ(copy.DurationCount(), 129u);
    EXPECT_EQ(shared->FindDuration(10001), nullptr);
    copy.SetDuration(10001, {});
    EXPECT_EQ(copy.FindDuration(10001), nullptr);
}

// Points 7 on the point buff against the carrying buff's list (501 at 3, 502 at 6, 503 at 9).
TEST_F(BuffFunctionMgrTest, FunctionPointsSwapTheCarryingBuff) {
    // The three buffs must be in the pool before the cases run, since a swap casts one of them by
    // its id.
    PoolBuff(501);
    PoolBuff(502);
    PoolBuff(503);
    struct Case {
        const char* name;
        int type;       // 68 spends the points, 69 does not
        int targetType; // whose points: 2 the bearer, 1 the caster
        int points;
        bool withCaster;
        int cast;       // the buff cast on the caster, 0 for none
        int pointsLeft; // on the holder
    };
    // The highest threshold reached decides. With 7 points 3 and 6 are reached but 9 is not, so
    // 502 is cast; type 68 then leaves 7 - 6 = 1 and type 69 leaves 7. With 9 points 503 is cast
    // and 9 - 9 = 0 are left. With 2 points no threshold is reached, so nothing is cast and
    // nothing is spent.
    const Case cases[] = {
        {"69, the bearer's 7", 69, 2, 7, true, 502, 7}, {"69, the caster's 7", 69, 1, 7, true, 502, 7},
        {"68, the bearer's 7", 68, 2, 7, true, 502, 1}, {"68, the caster's 9", 68, 1, 9, true, 503, 0},
        {"69, 2 points", 69, 2, 2, true, 0, 2},         {"68, 2 points", 68, 2, 2, true, 0, 2},
        {"69 without a caster", 69, 2, 7, false, 0, 7}, {"69, another target type", 69, 3, 7, true, 0, 7},
    };
    // Counting on from 10 keeps the new actors apart from the fixture's ids. Each case takes two
    // fresh fighters, so no points or buffs come over from the case before.
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1); // one deduction per engine frame
        auto to = Sync(Actor(Kind::Hero, ++id), 0);
        auto from = Sync(Actor(Kind::Hero, ++id), 0);
        PoolBuff(kCarryingBuff, {{501, 3}, {502, 6}, {503, 9}});
        // The carrying buff sits on the caster even when the points are the bearer's. Its level 4
        // is unlike a default, so that the check below can tell that the new buff took it over.
        const std::shared_ptr<BattleBuff> carrying = from->CastBuff(nullptr, kCarryingBuff, 4);
        ASSERT_NE(carrying, nullptr);
        // Target type 3 also ends up at the bearer here: its 7 points must then be found
        // untouched.
        Fighter& holder = c.targetType == 1 ? *from : *to;
        // The points are written straight into the map, so that the case does not depend on the
        // function that gathers them.
        holder.mFunPointBuffs[kPointBuff] = c.points;
        // The function's value carries the id of the point buff. A float holds whole numbers of
        // this size exactly, so 10001 survives the conversion.
        auto data = Function(c.type, static_cast<float>(kPointBuff), 0.0f);
        data->mTargetType = c.targetType;
        // The function is admitted in every case, also where it finds no caster, too few points or
        // an unknown target type; only its effect is missing then.
        EXPECT_NE(Add(*to, data, c.withCaster ? from : nullptr), nullptr);
        // The carrying buff is stopped only if another one takes its place. Without a swap it has
        // to run on.
        EXPECT_EQ(carrying->HasBeenStop(), c.cast != 0);
        // All three are looked up, so a lower threshold that was cast along with the right one,
        // such as 501 beside 502, would show.
        for (const int other : {501, 502, 503}) {
            const auto buff = from->BuffMgr()->GetBuff(other);
            EXPECT_EQ(buff != nullptr, other == c.cast) << other;
            if (buff != nullptr) {
                EXPECT_TRUE(buff->mIsEnhance);
                EXPECT_EQ(buff->skillLv, 4) << "the stopped buff's level";
            }
        }
        EXPECT_EQ(holder.GetFunctionPoint(kPointBuff), c.pointsLeft);
        EXPECT_TRUE(to->FuncMgr()->TickEventList().empty()) << "an effect class runs at once";
    }
}

// Gathering adds points to the fighter that the target type names, 2 for the bearer and 1 for the
// caster. Type 1 without a caster does not fall back to the bearer, and another type adds to
// nobody.
TEST_F(BuffFunctionMgrTest, FunctionPointsGather) {
    // Gathering also casts the buff whose id is the point id, so that buff has to be in the pool.
    PoolBuff(kPointBuff);
    struct Case {
        const char* name;
        int targetType;
        bool withCaster;
        int bearerPoints, casterPoints;
    };
    const Case cases[] = {{"the bearer", 2, true, 3, 0},
                          {"the caster", 1, true, 0, 3},
                          {"the caster, none", 1, false, 0, 0},
                          {"another target type", 0, true, 0, 0}};
    std::int64_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1); // one addition per engine frame
        auto to = Sync(Actor(Kind::Hero, ++id), 0);
        auto from = Sync(Actor(Kind::Hero, ++id), 0);
        auto data = Function(T(BFT::Add_Function_Point_Value), static_cast<float>(kPointBuff), 0.0f);
        // The fraction is cut off and not rounded: 3.9 gives 3 points, where rounding would give
        // 4.
        data->mIncVal = 3.9f;
        data->mTargetType = c.targetType;
        Add(*to, data, c.withCaster ? from : nullptr);
        EXPECT_EQ(to->GetFunctionPoint(kPointBuff), c.bearerPoints);
        EXPECT_EQ(from->GetFunctionPoint(kPointBuff), c.casterPoints);
        EXPECT_EQ(to->BuffMgr()->GetBuff(kPointBuff) != nullptr, c.bearerPoints > 0) << "the point buff is cast";
    }
}

// --- log lines, statistics, breaks, cleansing and dispelling ---

using Lines = std::vector<std::string>;

// Adds what the log tests need: a caster on the bearer's own side, made-up skills that count as
// being cast, statistics that can be read, and the battle's lines taken one portion at a time.
class BuffFunctionLogTest : public BuffFunctionMgrTest {
protected:
    void SetUp() override {
        BuffFunctionMgrTest::SetUp();
        friendCaster = Sync(Actor(Kind::Hero, 3), 0);
    }

    [[nodiscard]] Lines TakeLines() const {
        // The lines are copied before the output is emptied, so each call answers only what was
        // written since the last one. A case that does not take its lines leaves them to the next.
        Lines lines = battle->BattleOut->OutputList();
        battle->BattleOut->Clean();
        return lines;
    }

    // A skill of that name and trigger type, carrying the fixture's buff.
    static std::shared_ptr<BaseSkill> Skill(const std::string& name, SkillTriggerType trigger, int type = 1) {
        auto skill = std::make_shared<BaseSkill>(7, 1, type, 1, 0, 0, 0);
        skill->mSkillData = std::make_shared<SkillData>(7, 1);
        skill->mSkillData->skillName = name;
        skill->mSkillData->skillTriggerType = static_cast<int>(trigger);
        // This list ties the skill to the function: cleansing and dispelling send their events
        // only if the buff that carries the function is in it. Buff 900 is, 901 is not.
        skill->mSkillData->buffIds = {kCarryingBuff};
        // Type 0 makes the skill a normal attack, whose name is left out of the log lines; with
        // the default of 1 the name appears in brackets.
        skill->mTypeId = type;
        skill->mSkillLv = 1;
        return skill;
    }
    // Only the state is set and no cast is run, so the fighter goes on "casting" this skill until
    // the next call. Null means that it casts nothing.
    static void Casting(Fighter& fighter, const std::shared_ptr<BaseSkill>& skill) {
        fighter.StateData().SkillStateData()->mSkill = skill;
    }
    // The counters are hung on the fighter's skill state, where the manager's reports reach them,
    // and handed back so that a test can read them.
    static std::shared_ptr<FighterStatistics> CountFor(Fighter& fighter) {
        auto statistics = std::make_shared<FighterStatistics>(fighter, 0);
        fighter.StateData().SkillStateData()->mStatistics = statistics;
        return statistics;
    }

    std::shared_ptr<Fighter> friendCaster;
};

// Only a larger offer raises the shield (its points and time); each raise from a caster writes
// a line with the new points; the first shield alone sends 333.
TEST_F(BuffFunctionLogTest, ShieldsKeepTheLargerOfferAndLogEachRaise) {
    struct Case {
        const char* name;
        float first, second;
        int from; // 0 no caster, 1 the enemy caster, 2 a friendly one
        int points, frames;
        Lines lines;
    };
    // The first offer lasts 2 seconds or 60 frames, the second 1 second or 30. A larger second
    // offer brings its own time along even if it is shorter, so 300 then 500 ends at 500 points
    // and 30 frames. An equal offer is no raise: the 60 frames stay and no second line is written.
    // An enemy's shield uses key 14, a friend's key 06.
    const Case cases[] = {
        {"500 then 300", 500.0f, 300.0f, 1, 500, 60, {"14|actor2||actor1|500"}},
        {"300 then 500", 300.0f, 500.0f, 1, 500, 30, {"14|actor2||actor1|300", "14|actor2||actor1|500"}},
        {"a friendly caster", 300.0f, 500.0f, 2, 500, 30, {"06|actor3||actor1|300", "06|actor3||actor1|500"}},
        {"no caster", 300.0f, 500.0f, 0, 500, 30, {}},
        {"equal offers", 300.0f, 300.0f, 1, 300, 60, {"14|actor2||actor1|300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Fighter> from = c.from == 0 ? nullptr : c.from == 1 ? caster : friendCaster;
        // A shield left from the case before would be compared with the first offer: after 500
        // points an offer of 300 would be ignored and its line would be missing.
        bearer->FuncMgr()->ClearShield(false);
        EventRecorder events;
        events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_ADD_SHIELD});
        // The null answer is no refusal here: a shield changes the manager's own points and frames
        // and leaves no function object.
        EXPECT_EQ(Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), c.first, 2.0f), from), nullptr);
        EXPECT_EQ(Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), c.second, 1.0f), from),
                  nullptr);
        EXPECT_EQ(bearer->FuncMgr()->CurrentShieldValue(), c.points);
        EXPECT_EQ(bearer->FuncMgr()->mShieldFrame, c.frames);
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_ADD_SHIELD), 1);
        EXPECT_EQ(TakeLines(), c.lines);
    }
    // The skill of the hit names itself in the line; a normal attack does not.
    hit->Skill = Skill("Guard", SkillTriggerType::Immediately_Casting);
    // The last case leaves 300 points, against which 40 and 50 would be no raise. From a cleared
    // shield both are, so each writes its line.
    bearer->FuncMgr()->ClearShield(false);
    Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 40.0f, 1.0f), caster);
    hit->Skill = Skill("Swing", SkillTriggerType::Immediately_Casting, 0);
    Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 50.0f, 1.0f), caster);
    EXPECT_EQ(TakeLines(), (Lines{"14|actor2|[Guard]|actor1|40", "14|actor2||actor1|50"}));
}

// An immune bearer refuses Negative functions and a cursed one Enhance functions, in each form;
// a refused function counts for nobody. A shield is no function given.
TEST_F(BuffFunctionLogTest, ImmunityAndCurseRefuseEveryForm) {
    enum Form { Duration, Instant, Shield };
    struct Case {
        const char* name;
        bool immune, cursed;
        BattleBuffType buffType;
        Form form;
        bool admitted;
    };
    const Case cases[] = {
        {"immune, Negative duration", true, false, BattleBuffType::Negative, Duration, false},
        {"immune, Negative instant", true, false, BattleBuffType::Negative, Instant, false},
        {"immune, Negative shield", true, false, BattleBuffType::Negative, Shield, false},
        {"immune, Enhance duration", true, false, BattleBuffType::Enhance, Duration, true},
        {"cursed, Enhance duration", false, true, BattleBuffType::Enhance, Duration, false},
        {"cursed, Enhance instant", false, true, BattleBuffType::Enhance, Instant, false},
        {"cursed, Enhance shield", false, true, BattleBuffType::Enhance, Shield, false},
        {"cursed, Negative shield", false, true, BattleBuffType::Negative, Shield, true},
        {"cursed, Negative instant", false, true, BattleBuffType::Negative, Instant, true},
    };
    const auto statistics = CountFor(*caster);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything held is dropped first, so that the check below sees only what this case
        // admitted.
        bearer->FuncMgr()->Clear();
        bearer->StateData().IsImmunity = c.immune;
        bearer->StateData().IsCurse = c.cursed;
        // The form decides both the type and the length given below: an instant is a function of 0
        // seconds, while the other two last 2 seconds.
        const int type = c.form == Shield    ? T(BFT::Shield_AbsortAttack_Fixed_Change_Value)
                         : c.form == Instant ? T(BFT::Damage_Change_Percent)
                                             : T(BFT::Crit_Change_Value);
        // The counter runs on through all cases, so each case compares with the number it found.
        const int given = statistics->buffCnt;
        Add(*bearer, Function(type, 10.0f, c.form == Instant ? 0.0f : 2.0f, c.buffType), caster);
        const bool held = c.form == Shield ? bearer->FuncMgr()->IsShield() : bearer->FuncMgr()->HaveBuffFunction(type);
        EXPECT_EQ(held, c.admitted);
        // An admitted shield is held but still adds nothing to the count, unlike an admitted
        // duration or instant function.
        EXPECT_EQ(statistics->buffCnt - given, c.admitted && c.form != Shield ? 1 : 0);
    }
}

// The count belongs to the caster and grows by one for each Enhance or Negative function given.
// The other buff types and functions without a caster leave it alone.
TEST_F(BuffFunctionLogTest, TheCasterCountsEnhanceAndNegativeFunctionsGiven) {
    const auto statistics = CountFor(*caster);
    const auto other = CountFor(*friendCaster);
    struct Case {
        BattleBuffType buffType;
        bool withCaster;
        int counted;
    };
    const Case cases[] = {{BattleBuffType::Enhance, true, 1}, {BattleBuffType::Negative, true, 1},
                          {BattleBuffType::Enhance, true, 1}, // a refresh counts again
                          {BattleBuffType::Special, true, 0}, {BattleBuffType::Hurt, true, 0},
                          {BattleBuffType::Heal, true, 0},    {BattleBuffType::Negative, false, 0}};
    // The manager is deliberately not cleared between the cases: the third meets the Enhance
    // function of the first still held and so is a refresh.
    for (const Case& c : cases) {
        const int before = statistics->buffCnt;
        // The mark is taken back by hand, so that Dirty() afterwards tells whether this one call
        // changed the statistics.
        statistics->mDirty = false;
        Add(*bearer, Function(T(BFT::Hit_Change_Value), 1.0f, 2.0f, c.buffType), c.withCaster ? caster : nullptr);
        EXPECT_EQ(statistics->buffCnt - before, c.counted) << static_cast<int>(c.buffType);
        EXPECT_EQ(statistics->Dirty(), c.counted == 1);
    }
    EXPECT_EQ(other->buffCnt, 0);
    // These statistics belong to friendCaster but the report names caster, so it must be ignored
    // and must not mark them as changed.
    other->StatBuffInfo(caster, false);
    EXPECT_EQ(other->buffCnt, 0) << "another fighter's report";
    EXPECT_FALSE(other->Dirty());
}

// A break function only on a bearer casting a breakable skill; with a caster that casts, the
// line names the caster's skill and, as its value, what the bearer casts after the break.
TEST_F(BuffFunctionLogTest, ABreakOnlyOnABreakableCast) {
    struct Case {
        const char* name;
        std::optional<SkillTriggerType> bearerCast; // none: casting nothing
        int casterCast;                             // 0 nothing, 1 a skill, 2 its normal attack
        bool switchSkill;                           // the entry leaves the bearer casting another skill
        bool admitted;
        Lines lines;
        std::string brokenBy; // event 121's skill, empty for no event
    };
    // The value of the line is read after the function has entered: in the third case the bearer
    // sings "Sing", the entry changes that to "Next", and the line shows "Next". The caster's
    // normal attack leaves the skill field of the line empty, but the event still carries it as
    // "Swing".
    const Case cases[] = {
        {"a sing", SkillTriggerType::Casting_Sing, 1, false, true, {"17|actor2|[Bolt]|actor1|Sing"}, "Bolt"},
        {"a continuous cast",
         SkillTriggerType::Continuous_Casting_NoSing,
         1,
         false,
         true,
         {"17|actor2|[Bolt]|actor1|Sing"},
         "Bolt"},
        {"a sing left for another",
         SkillTriggerType::Casting_Sing,
         1,
         true,
         true,
         {"17|actor2|[Bolt]|actor1|Next"},
         "Bolt"},
        {"the caster's normal attack",
         SkillTriggerType::Casting_Sing,
         2,
         false,
         true,
         {"17|actor2||actor1|Sing"},
         "Swing"},
        {"the caster casts nothing", SkillTriggerType::Casting_Sing, 0, false, true, {}, ""},
        {"an immediate cast", SkillTriggerType::Immediately_Casting, 1, false, false, {}, ""},
        {"no cast", std::nullopt, 1, false, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A break still held from the last case would turn the new one into a refresh, and its own
        // entry would not run.
        bearer->FuncMgr()->Clear();
        // The manager's part alone: the break's own class stands aside for one that may switch.
        auto table = std::make_shared<FunctionCreatorTable>(*FunctionCreatorTable::Shared());
        const bool switchSkill = c.switchSkill;
        struct Switching : DurationFunctionEvent {
            using DurationFunctionEvent::DurationFunctionEvent;
            void Enter(Fighter& fighter) override {
                DurationFunctionEvent::Enter(fighter);
                // This runs inside AddFunctionEvent, before the manager writes its line, which is
                // how a case can change the skill that the line shows.
                if (next != nullptr) {
                    Casting(fighter, next);
                }
            }
            std::shared_ptr<BaseSkill> next;
        };
        table->SetDuration(T(BFT::Break), [switchSkill](const std::shared_ptr<BuffFunctionData>& data) {
            auto event = std::make_shared<Switching>(data);
            if (switchSkill) {
                event->next = Skill("Next", SkillTriggerType::Casting_Sing);
            }
            return event;
        });
        // The altered table is a copy given to this one manager. Changing the shared one would
        // reach every other manager as well.
        bearer->FuncMgr()->creators = table;
        Casting(*bearer, c.bearerCast ? Skill("Sing", *c.bearerCast) : nullptr);
        Casting(*caster, c.casterCast == 0   ? nullptr
                         : c.casterCast == 1 ? Skill("Bolt", SkillTriggerType::Immediately_Casting)
                                             : Skill("Swing", SkillTriggerType::Immediately_Casting, 0));
        EventRecorder events;
        // Each event is noted as fighter and skill. The expected "actor2:Bolt" shows that it
        // carries the caster who breaks and the caster's skill, not the bearer and the skill that
        // was broken.
        events.ListenData<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
            ECoreEventType::EID_Fighter_Break_Skill, [](const FighterSkillEvent& e) {
                return (e.Data() != nullptr ? e.Data()->Name() : std::string()) + ":" +
                       (e.Data1() != nullptr ? e.Data1()->SkillName() : std::string());
            });
        hit->Skill = Skill("Sing", SkillTriggerType::Casting_Sing); // the break's own skill names nothing
        const auto event = Add(*bearer, Function(T(BFT::Break), 1.0f, 1.0f, BattleBuffType::Negative), caster);
        hit->Skill = nullptr;
        EXPECT_EQ(event != nullptr, c.admitted);
        if (event != nullptr) {
            // The hit carried "Sing" at this moment, but a break keeps no skill name from it.
            EXPECT_TRUE(event->mSkillName.empty());
            EXPECT_TRUE(bearer->FuncMgr()->HaveBuffFunction(T(BFT::Break)));
        }
        EXPECT_EQ(TakeLines(), c.lines);
        const std::vector<EventRecorder::Entry> broken =
            c.brokenBy.empty()
                ? std::vector<EventRecorder::Entry>{}
                : std::vector<EventRecorder::Entry>{{ECoreEventType::EID_Fighter_Break_Skill, "actor2:" + c.brokenBy}};
        EXPECT_EQ(events.Entries(), broken);
    }
    Casting(*bearer, nullptr);
    Casting(*caster, nullptr);
}

// Cleansing and dispelling write their lines only when a caster takes something; their events
// only when the caster casts the skill that carries the function.
TEST_F(BuffFunctionLogTest, CleanAndDisperseLinesAndEvents) {
    // Bolt lists the carrying buff, so functions from buff 900 count as belonging to the skill
    // being cast. This holds for all steps and is undone at the end.
    Casting(*caster, Skill("Bolt", SkillTriggerType::Immediately_Casting));
    EventRecorder events;
    for (const int id : {ECoreEventType::EID_Fighter_Purify_Debuff, ECoreEventType::EID_Fighter_Disperse_Buff}) {
        events.ListenData<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>(
            id, [](const FighterSkillEvent& e) { return e.Data1() != nullptr ? e.Data1()->SkillName() : ""; });
    }
    // This event is listened for in order to prove its absence: the expected lists hold only the
    // purify and disperse events, so a shield taken by dispelling does not announce itself as
    // cleared.
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_CLEAR_SHIELD});
    // The things to be taken are given without a caster, so they write no lines of their own. They
    // last 5 seconds or 150 frames, far longer than the single update before each step.
    const auto negative = [&] {
        Add(*bearer, Function(T(BFT::Hit_Change_Value), 1.0f, 5.0f, BattleBuffType::Negative), nullptr);
    };
    const auto enhance = [&] { Add(*bearer, Function(T(BFT::Crit_Change_Value), 1.0f, 5.0f), nullptr); };
    const auto shield = [&] {
        Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 50.0f, 5.0f), nullptr);
    };
    using Entry = EventRecorder::Entry;
    struct Step {
        const char* name;
        std::function<void()> before;
        int type;
        bool withCaster;
        int buffId;
        Lines lines;
        std::vector<Entry> events;
        bool negativeLeft, enhanceLeft, shieldLeft;
    };
    // The steps run in order on one bearer and build on each other. The Enhance function and the
    // shield of the first step outlive all the cleanses and are what the first dispel finds; the
    // steps with nothing to take rely on the one before having removed it.
    const Step steps[] = {
        {"a clean takes the Negative ones",
         [&] {
             negative();
             enhance();
             shield();
         },
         39,
         true,
         kCarryingBuff,
         {"16|actor2||actor1|0"},
         {{ECoreEventType::EID_Fighter_Purify_Debuff, "Bolt"}},
         false,
         true,
         true},
        {"a clean with nothing to take", nullptr, 39, true, kCarryingBuff, {}, {}, false, true, true},
        {"a clean from a buff the skill lacks",
         negative,
         39,
         true,
         901,
         {"16|actor2||actor1|0"},
         {},
         false,
         true,
         true},
        {"a clean without a caster", negative, 39, false, kCarryingBuff, {}, {}, false, true, true},
        {"a disperse takes the Enhance ones and the shield",
         nullptr,
         40,
         true,
         kCarryingBuff,
         {"15|actor2||actor1|0"},
         {{ECoreEventType::EID_Fighter_Disperse_Buff, "Bolt"}},
         false,
         false,
         false},
        {"a disperse of a shield alone",
         shield,
         40,
         true,
         kCarryingBuff,
         {"15|actor2||actor1|0"},
         {{ECoreEventType::EID_Fighter_Disperse_Buff, "Bolt"}},
         false,
         false,
         false},
        {"a disperse with nothing to take", nullptr, 40, true, kCarryingBuff, {}, {}, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        bearer->FuncMgr()->Update(1.0f / 30.0f); // the previous instants go
        if (step.before) {
            step.before();
        }
        (void)TakeLines();
        // Lines and events caused by the preparation are dropped here, so that only those of the
        // cleanse or dispel itself are compared.
        events.Clear();
        // The Special type keeps the cleansing function itself from being taken for a Negative or
        // Enhance one in the checks below.
        Add(*bearer, Function(step.type, 0.0f, 0.0f, BattleBuffType::Special), step.withCaster ? caster : nullptr,
            step.buffId);
        EXPECT_EQ(TakeLines(), step.lines);
        EXPECT_EQ(events.Entries(), step.events);
        EXPECT_EQ(bearer->FuncMgr()->HaveBuffType(static_cast<int>(BattleBuffType::Negative)), step.negativeLeft);
        EXPECT_EQ(bearer->FuncMgr()->HaveBuffType(static_cast<int>(BattleBuffType::Enhance)), step.enhanceLeft);
        EXPECT_EQ(bearer->FuncMgr()->IsShield(), step.shieldLeft);
    }
    Casting(*caster, nullptr);
}

// --- duration functions: life, refresh and the instant-only likeness ---

// Counts its entries and exits and notes the frame it left at.
class CountingEvent : public DurationFunctionEvent {
public:
    using DurationFunctionEvent::DurationFunctionEvent;
    void Enter(Fighter& fighter) override {
        DurationFunctionEvent::Enter(fighter);
        ++entered;
    }
    void Exit(Fighter& fighter) override {
        DurationFunctionEvent::Exit(fighter);
        ++exited;
        // The frame count is kept at the exit, so that a test can tell in which update the
        // function ran out.
        exitFrame = mFrame;
    }
    int entered = 0;
    int exited = 0;
    // The value -1 stands for a function that has not left yet, since 0 is a possible frame.
    int exitFrame = -1;
};

// A length of 1 second is 30 frames. The function must still hold after 29 updates and leave
// within the thirtieth, at frame 30, without waiting for one more.
TEST_F(BuffFunctionMgrTest, OneSecondLastsThirtyUpdates) {
    auto table = std::make_shared<FunctionCreatorTable>(*FunctionCreatorTable::Shared());
    table->SetDuration(T(BFT::Crit_Change_Value), [](const std::shared_ptr<BuffFunctionData>& data) {
        return std::make_shared<CountingEvent>(data);
    });
    const auto funcs = bearer->FuncMgr();
    funcs->creators = table;
    const auto event =
        std::dynamic_pointer_cast<CountingEvent>(Add(*bearer, Function(T(BFT::Crit_Change_Value), 4.0f, 1.0f), caster));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->mTotalFrame, 30);
    for (int update = 1; update <= 29; ++update) {
        funcs->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(funcs->HaveBuffFunction(T(BFT::Crit_Change_Value)));
    // The function's 4 points are part of the 14, so its effect is still in force one frame before
    // the end.
    EXPECT_FLOAT_EQ(bearer->Crit(), 14.0f);
    EXPECT_EQ(event->exited, 0);
    funcs->Update(1.0f / 30.0f);
    EXPECT_FALSE(funcs->HaveBuffFunction(T(BFT::Crit_Change_Value)));
    EXPECT_EQ(event->exited, 1);
    EXPECT_EQ(event->exitFrame, 30);
    EXPECT_EQ(event->entered, 1);
    // Clearing must not send off again a function that has already run out.
    funcs->Clear();
    EXPECT_EQ(event->exited, 1) << "once";
}

// A like function met only among this step's instants is admitted as new; a held like duration
// one is refreshed instead, its object kept and not entered again.
TEST_F(BuffFunctionMgrTest, AnInstantLikenessAloneAdmitsANewFunction) {
    auto table = std::make_shared<FunctionCreatorTable>(*FunctionCreatorTable::Shared());
    // Only the duration class is exchanged, so a CountingEvent in the answer proves that a
    // function went through the duration creator. The instant one below is still made by the
    // table's own creator.
    table->SetDuration(T(BFT::Damage_Change_Percent), [](const std::shared_ptr<BuffFunctionData>& data) {
        return std::make_shared<CountingEvent>(data);
    });
    const auto funcs = bearer->FuncMgr();
    funcs->creators = table;
    const auto instant = Function(T(BFT::Damage_Change_Percent), 50.0f, 0.0f);
    ASSERT_NE(Add(*bearer, instant, caster), nullptr);
    ASSERT_EQ(funcs->TickEventList().size(), 1u);
    // The instant stays in the tick list until the next update and is found there as a like
    // function. This is the state in which the next call must not mistake it for something to
    // refresh.
    ASSERT_TRUE(funcs->ExistBuffFunction(T(BFT::Damage_Change_Percent), instant->buffType, instant->mGroup));
    const auto first = std::dynamic_pointer_cast<CountingEvent>(
        Add(*bearer, Function(T(BFT::Damage_Change_Percent), 5.0f, 2.0f), caster));
    ASSERT_NE(first, nullptr) << "nothing held to compare with: admitted";
    EXPECT_EQ(first->entered, 1);
    EXPECT_EQ(funcs->FunEventList().size(), 1u);
    // The value sums both lists: 50 from the instant and 5 from the new duration function.
    EXPECT_FLOAT_EQ(funcs->GetBuffValue(T(BFT::Damage_Change_Percent)), 55.0f);
    // The refresh is given another buff, no caster and a shorter time, to show what is taken over.
    // Buff id 905 and the missing caster replace the old ones, but 1 second is only 30 frames
    // against the 60 that remain, so the time stays.
    const auto again = Add(*bearer, Function(T(BFT::Damage_Change_Percent), 6.0f, 1.0f), nullptr, 905);
    EXPECT_EQ(again, first) << "now a held one is refreshed";
    EXPECT_EQ(first->entered, 1);
    EXPECT_EQ(first->mBuffId, 905);
    EXPECT_EQ(first->Caster(), nullptr);
    EXPECT_EQ(first->mTotalFrame, 60) << "the shorter time does not replace what remains";
    EXPECT_EQ(funcs->FunEventList().size(), 1u);
}

// --- callbacks that clear the manager or end its bearer ---

class ReentrantCall : public DurationFunctionEvent {
public:
    using Action = std::function<void(Fighter&)>;
    // The exit counter belongs to the test and is shared by all events of a case. Only its address
    // is kept, so it must live longer than they do.
    ReentrantCall(std::shared_ptr<BuffFunctionData> data, Action onEnter, Action onUpdate, int& exits)
        : DurationFunctionEvent(std::move(data)),
          enterAction(std::move(onEnter)),
          updateAction(std::move(onUpdate)),
          exitCount(&exits) {}
    void Enter(Fighter& fighter) override {
        DurationFunctionEvent::Enter(fighter);
        // The action is taken out of the member before it runs, so it cannot run twice. The local
        // copy also keeps the callable alive if the action makes the manager drop this event.
        if (auto run = std::exchange(enterAction, nullptr)) {
            run(fighter);
        }
    }
    void Update(float deltaTime) override {
        DurationFunctionEvent::Update(deltaTime);
        // The third update is late enough for the function to be well established and early enough
        // to come before its end at frame 15.
        if (mFrame == 3 && updateAction) {
            auto run = std::exchange(updateAction, nullptr);
            // Update is not handed the fighter, so it is taken from holder. The test keeps the
            // fighter alive during the call, without which the lock would give null.
            run(*holder.lock());
        }
    }
    void Exit(Fighter& fighter) override {
        DurationFunctionEvent::Exit(fighter);
        ++*exitCount;
    }
    Action enterAction;
    Action updateAction;
    int* exitCount;
    // A weak reference, because the fighter's manager holds this event and a strong one back to
    // the fighter would close a ring.
    std::weak_ptr<Fighter> holder;
};

TEST_F(BuffFunctionMgrTest, EntriesAndTicksThatClearOrEndTheirBearer) {
    using Action = ReentrantCall::Action;
    const Action kill = [](Fighter& f) { f.set_Life(0); };
    const Action destroy = [](Fighter& f) { f.Destroy(); };
    // The manager is asked for again inside the action, since a fighter that was destroyed may no
    // longer have one.
    const Action clear = [](Fighter& f) {
        if (const auto funcs = f.FuncMgr()) {
            funcs->Clear();
        }
    };
    struct Case {
        const char* name;
        Action onEnter, onUpdate;
        bool admitted; // the re-entrant function is answered
    };
    // An entry that clears or kills still answers with its function, though it may already have
    // left the list. Only destroying the bearer during the entry gives null. The tick cases act
    // much later, so their admission is normal.
    const Case cases[] = {
        {"an entry that clears", clear, nullptr, true},      {"an entry that kills", kill, nullptr, true},
        {"an entry that destroys", destroy, nullptr, false}, {"a tick that kills", nullptr, kill, true},
        {"a tick that clears", nullptr, clear, true},        {"a tick that destroys", nullptr, destroy, true},
    };
    std::int64_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fighter = Sync(Actor(Kind::Hero, ++id), 0);
        // The test holds the manager only weakly, so that Destroy can really release it. A strong
        // reference here would keep it alive and hide the case.
        const std::weak_ptr<FighterBuffFunctionMgr> weakFuncs = fighter->FuncMgr();
        int exits = 0;
        int entered = 0;
        auto table = std::make_shared<FunctionCreatorTable>(*FunctionCreatorTable::Shared());
        table->SetDuration(T(BFT::Crit_Change_Value), [&](const std::shared_ptr<BuffFunctionData>& data) {
            // Creations are counted here and exits in the event. The two agree at the end only if
            // each function made was entered and then left exactly once.
            ++entered;
            auto event = std::make_shared<ReentrantCall>(data, data->mGroup == 9 ? c.onEnter : nullptr,
                                                         data->mGroup == 9 ? c.onUpdate : nullptr, exits);
            event->holder = fighter;
            return event;
        });
        fighter->FuncMgr()->creators = table;
        auto local = std::make_shared<SkillHitFighterInfo>(nullptr, fighter, 1, nullptr);
        // Different groups keep the four functions from being refreshed into one. The one that
        // acts, group 9, comes after two held functions and before another, so a walk over the
        // list has neighbours to lose or visit twice.
        for (const int group : {1, 2, 9, 3}) {
            auto data = Function(T(BFT::Crit_Change_Value), 1.0f, 0.5f);
            data->mGroup = group;
            // The lock keeps the manager alive until its own call has returned, even if the entry
            // destroys the fighter. If the manager is gone by the next round, no more functions
            // are given.
            const auto funcs = weakFuncs.lock();
            if (funcs == nullptr) {
                break;
            }
            const auto event = funcs->AddFunctionEvent(1, data, nullptr, local);
            if (group == 9) {
                EXPECT_EQ(event != nullptr, c.admitted);
            }
        }
        // A length of 0.5 seconds is 15 frames, so 20 updates cover both the action of the third
        // update and the normal end of the functions that are left.
        for (int i = 0; i < 20; ++i) {
            // The second condition stops the updates once the fighter has let go of this manager,
            // even if something else still held it.
            if (const auto funcs = weakFuncs.lock(); funcs != nullptr && fighter->FuncMgr() == funcs) {
                funcs->Update(1.0f / 30.0f);
            }
        }
        // What is still held leaves here, so that the exits can be compared with the entries. A
        // destroyed fighter has no manager to clear, and its functions must already have left.
        if (const auto funcs = fighter->FuncMgr()) {
            funcs->Clear();
            EXPECT_TRUE(funcs->FunEventList().empty());
        }
        EXPECT_EQ(exits, entered) << "every function that entered left once";
    }
}

// Out-of-range offers and times saturate instead of wrapping: the largest shield for a huge
// offer, none for a NaN one, and a shield of the most negative time still goes at the next update.
TEST_F(BuffFunctionMgrTest, ShieldOffersAndTimesOutOfRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float value, duration;
        int points, frames;
        bool afterUpdate;
    };
    // A value of 1.0e12 lies far beyond the int maximum of 2147483647 and stops there. NaN becomes
    // 0: as an offer that is no raise, so no shield arises and its frames stay 0, while as a time
    // it gives a shield of 10 points that the next update removes.
    const Case cases[] = {
        {"a huge offer", 1.0e12f, 1.0f, std::numeric_limits<int>::max(), 30, true},
        {"a huge time", 10.0f, 1.0e12f, 10, std::numeric_limits<int>::max(), true},
        {"a NaN offer", nan, 1.0f, 0, 0, false},
        {"a NaN time", 10.0f, nan, 10, 0, false},
        {"the most negative time", 10.0f, -1.0e12f, 10, std::numeric_limits<int>::min(), false},
    };
    EventRecorder events;
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_CLEAR_SHIELD});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto funcs = bearer->FuncMgr();
        // The old shield goes before the recorder is emptied, so that no event from clearing it
        // counts for this case.
        funcs->ClearShield(false);
        events.Clear();
        Add(*bearer, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), c.value, c.duration), caster);
        EXPECT_EQ(funcs->CurrentShieldValue(), c.points);
        EXPECT_EQ(funcs->mShieldFrame, c.frames);
        funcs->Update(1.0f / 30.0f);
        EXPECT_EQ(funcs->IsShield(), c.afterUpdate);
        // The event is due once when a shield that existed runs out. The NaN offer made none, so
        // it sends nothing although no shield is held afterwards.
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD), c.points > 0 && !c.afterUpdate ? 1 : 0);
    }
}

// A function's caster that is gone reads as none; the function stays and still answers.
TEST_F(BuffFunctionMgrTest, ACasterThatIsGoneReadsAsNone) {
    // This test needs a caster of its own that can be given up completely; the fixture's caster is
    // also held by the fixture and its hit.
    auto from = Sync(Actor(Kind::Npc, 30), 1);
    const auto event = Add(*bearer, Function(T(BFT::Crit_Change_Value), 3.0f, 5.0f), from);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Caster(), from);
    const auto held = bearer->FuncMgr()->GetFunctionByType(T(BFT::Crit_Change_Value));
    ASSERT_EQ(held, event);
    const std::weak_ptr<Fighter> gone = from;
    // Each known owner lets go in turn: the field, the fighter manager and finally the local
    // reference. The assertion after them fails if anything else, such as the function itself,
    // still holds the caster strongly.
    battle->Field()->RemoveFighter(from);
    battle->FighterMgr->RemoveFighter(from);
    from->Destroy();
    from.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(event->Caster(), nullptr);
    EXPECT_FLOAT_EQ(bearer->FuncMgr()->GetBuffValue(T(BFT::Crit_Change_Value)), 3.0f);
    // A length of 5 seconds is 150 frames, so 200 updates go well past the end: the function has
    // to tick and leave normally without its caster.
    for (int i = 0; i < 200; ++i) {
        bearer->FuncMgr()->Update(1.0f / 30.0f);
    }
    EXPECT_FALSE(bearer->FuncMgr()->HaveBuffFunction(T(BFT::Crit_Change_Value)));
}

} // namespace
} // namespace rpg
