// Marks on a fighter: their HUD icons (events 320 and 321) by display type, layer limit and bearer,
// restarts without a second effect, the per-mark countdown, layer values, limits of 0 and rows
// that are missing.
#include "tests/fighter/BattleAttrTest.h"

#include "fighter/stBuffParam.h"
#include "foundation/ECoreEventType.h"
#include "skills/Mark.h"
#include "tests/fixtures/EventRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

class MarkTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        // Rows 1 to 5 vary the layer limit and ShowTypes for the icon test, row 6 has a limit of
        // 0, row 7 carries a value with its increment, and row 8 lasts 0.1 s, which is 3 frames at
        // the 1/30 s step the tests use.
        Table("MarkCfg", "id,Icon,MaxLayer,Duration,EffectId,ShowTypes,FunList,FunIncList\n"
                         "1,m1,2,1,0,0,,\n"
                         "2,m2,1,1,0,0,,\n"
                         "3,m3,5,1,0,2,,\n"
                         "4,m4,5,1,0,3,,\n"
                         "5,m5,5,1,0,1,,\n"
                         "6,m6,0,1,0,0,,\n"
                         "7,,3,1,0,0,60:10,60:5\n"
                         "8,,3,0.1,9,0,,\n");
        Load();
        hero = Sync(Actor(Kind::Hero, 1), 0);
        npc = Sync(Actor(Kind::Npc, 2), 1);
    }

    // Events 320 and 321 as "show icon n" and "remove icon".
    void RecordIcons(EventRecorder& events) {
        events.ListenData<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON, [](const CoreEvent<stBuffParam>& e) {
            return "show " + e.Data().buffIcon + " " + std::to_string(e.Data().pointNum);
        });
        events.ListenData<stBuffParam>(ECoreEventType::EID_REMOVE_BUFF_ICON,
                                       [](const CoreEvent<stBuffParam>& e) { return "remove " + e.Data().buffIcon; });
    }

    // Keeps the order of the entries, so a comparison with a list checks sequence and repeats as
    // well as text.
    static std::vector<std::string> Notes(const EventRecorder& events) {
        std::vector<std::string> notes;
        for (const auto& entry : events.Entries()) {
            notes.push_back(entry.note);
        }
        return notes;
    }

    std::shared_ptr<Fighter> hero;
    std::shared_ptr<Fighter> npc;
};

TEST_F(MarkTest, IconsFollowTheLayersUnlessHiddenFromTheHud) {
    struct Case {
        const char* name;
        int markId;
        bool onHero;
        std::vector<std::string> events;
    };
    // Each case: add 1 layer, add 2 more, take 1 off, take 5 off.
    const Case cases[] = {
        {"numbered by the layers, capped at 2", 1, true, {"show m1 1", "show m1 2", "show m1 1", "remove m1"}},
        // Stopped twice (its layers ran out, then more were taken): the removal is sent twice.
        {"a mark of one layer shows 0", 2, true, {"show m2 0", "show m2 0", "remove m2", "remove m2"}},
        {"ShowTypes 2: none", 3, true, {}},
        {"ShowTypes 3: none", 4, true, {}},
        {"ShowTypes 1 is not the HUD", 5, true, {"show m5 1", "show m5 3", "show m5 2", "remove m5"}},
        {"a monster shows no icons", 1, false, {}},
    };
    // In the first case 1 layer shows 1, 1 + 2 is capped at 2, taking 1 leaves 1, and taking 5
    // more ends the mark. With a limit of 1 the number stays 0 even though one layer is held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Fighter>& bearer = c.onHero ? hero : npc;
        // Cleared before the recorder exists, so an icon removed by the clear cannot end up in
        // this case's notes.
        bearer->StateData().MMarkMgr()->Clear();
        EventRecorder events;
        RecordIcons(events);
        bearer->AddMark(c.markId, 1);
        bearer->AddMark(c.markId, 2);
        bearer->DecMark(c.markId, 1);
        bearer->DecMark(c.markId, 5);
        EXPECT_EQ(Notes(events), c.events);
    }
}

TEST_F(MarkTest, IconEventsCarryTheBearer) {
    std::vector<stBuffParam> shown;
    EventRecorder events;
    events.ListenData<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON, [&](const CoreEvent<stBuffParam>& e) {
        shown.push_back(e.Data());
        return std::string();
    });
    // The boss flag makes the difference: without it the same mark on this fighter sends no icon
    // event, as the monster case above shows.
    npc->Actor()->set_IsBoss(true);
    npc->AddMark(1, 1);
    ASSERT_EQ(shown.size(), 1u) << "a boss shows its icons";
    EXPECT_EQ(shown[0].teamSide, 1);
    EXPECT_EQ(shown[0].actorId, 2);
    EXPECT_TRUE(shown[0].isBoss);
    EXPECT_EQ(shown[0].buffIcon, "m1");
}

TEST_F(MarkTest, ARestartKeepsTheRunningEffectAndAStoppedMarkStartsAgain) {
    const std::shared_ptr<MarkMgr> marks = hero->StateData().MMarkMgr();
    const std::shared_ptr<Mark> mark = marks->AddMark(8, 1);
    ASSERT_TRUE(mark->bStarted);
    EXPECT_EQ(mark->mTotalFrame, 3);
    // As if the effect ran: a restart must not play it again.
    mark->mEffectInstId = 42;
    // One step takes the countdown from 3 to 2, so the 3 read after the next addition proves that
    // a restart refills it.
    marks->Update(1.0f / 30.0f);
    marks->AddMark(8, 1);
    EXPECT_EQ(mark->mEffectInstId, 42);
    EXPECT_EQ(mark->mLeftFrame, 3);

    // Stopped by its layers, it stays until the next update; an addition first starts it anew.
    marks->ClearMark(8, 5);
    EXPECT_TRUE(mark->Stopped());
    EXPECT_EQ(mark->mEffectInstId, 0) << "stopping removes the effect";
    // The stopped mark is reused, not replaced, so a pointer held from the first addition still
    // refers to the live mark.
    EXPECT_EQ(marks->AddMark(8, 1), mark);
    EXPECT_FALSE(mark->Stopped());
    EXPECT_EQ(mark->Layer(), 1) << "layers counted from 0";
    // An update drops stopped marks, so finding this one afterwards shows that the addition really
    // restarted it.
    marks->Update(1.0f / 30.0f);
    EXPECT_EQ(marks->GetMark(8), mark);
}

TEST_F(MarkTest, TheMarksOwnCountdownStopsIt) {
    // Built without a manager, so its own Update has to end it: the frames left go from 3 to 2 to
    // 1 and reach 0 on the third call.
    Mark mark(8);
    mark.AddLayer(hero, 1);
    mark.Update(1.0f / 30.0f);
    mark.Update(1.0f / 30.0f);
    EXPECT_FALSE(mark.Stopped());
    mark.Update(1.0f / 30.0f);
    EXPECT_TRUE(mark.Stopped()) << "the third step of a 3-frame mark";
    mark.Update(1.0f / 30.0f);
    EXPECT_EQ(mark.mLeftFrame, 0) << "a stopped mark counts no further";
}

TEST_F(MarkTest, ValuesGrowByTheIncrementPerExtraLayer) {
    struct Case {
        int layers;
        float value;
        float percent;
    };
    // The value is 10 + 5 x (layers - 1) and the percent is a hundredth of it: 3 layers give 20
    // and 0.2.
    const Case cases[] = {{1, 10.0f, 0.1f}, {2, 15.0f, 0.15f}, {3, 20.0f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        const std::shared_ptr<MarkMgr> marks = hero->StateData().MMarkMgr();
        // Without the clear, layers would pile up between cases: 2 added to the 1 before makes 3,
        // which reads 20 instead of 15.
        marks->Clear();
        marks->AddMark(7, c.layers);
        EXPECT_FLOAT_EQ(marks->GetFunValue(60), c.value);
        EXPECT_FLOAT_EQ(marks->GetFunPercent(60), c.percent);
        EXPECT_FLOAT_EQ(hero->GetBuffPercentValue(60), c.percent) << "the fighter's percent reads join them";
    }
}

TEST_F(MarkTest, ALimitOfZeroAndAMissingRowHoldNoLayers) {
    const std::shared_ptr<MarkMgr> marks = hero->StateData().MMarkMgr();
    const std::shared_ptr<Mark> none = marks->AddMark(6, 3);
    EXPECT_EQ(none->Layer(), 0) << "MaxLayer 0 caps every addition at 0";
    EXPECT_FALSE(marks->HasNLayerMark(6, 1));

    // Emptied so that the error found below must come from adding mark 99.
    log.Clear();
    EventRecorder events;
    RecordIcons(events);
    const std::shared_ptr<Mark> missing = marks->AddMark(99, 2);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "印记 99 没有配置"));
    // An id without a row still yields a mark object, not null; a caller has to ask Valid to tell
    // it apart.
    EXPECT_FALSE(missing->Valid());
    EXPECT_EQ(missing->Layer(), 0);
    EXPECT_EQ(missing->mTotalFrame, 0);
    EXPECT_EQ(missing->Id(), 0);
    EXPECT_FALSE(marks->HasMark(99));
    EXPECT_TRUE(events.Entries().empty()) << "no icon";
    marks->Update(1.0f / 30.0f);
    for (const auto& mark : marks->GetMarkList()) {
        EXPECT_NE(mark, missing) << "gone at the next update";
    }
}

// An icon listener that clears the bearer's marks while a mark is added or stopped.
TEST_F(MarkTest, IconListenersMayClearTheMarks) {
    const std::shared_ptr<MarkMgr> marks = hero->StateData().MMarkMgr();
    EventRecorder events;
    events.ListenData<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON, [&](const CoreEvent<stBuffParam>&) {
        // Runs inside the AddMark call that sent the icon event, so the list is emptied while that
        // call is still at work on its mark.
        marks->Clear();
        return std::string();
    });
    const std::shared_ptr<Mark> mark = marks->AddMark(1, 1);
    EXPECT_TRUE(marks->GetMarkList().empty());
    // The returned shared pointer keeps the mark alive after the list has dropped it, so its state
    // can still be read.
    EXPECT_TRUE(mark->Stopped());
    // Mark 3 is hidden by its ShowTypes of 2, so adding it does not run the listener.
    marks->AddMark(3, 1);
    marks->AddMark(7, 1);
    marks->Update(1.0f / 30.0f);
    marks->Clear();
    EXPECT_TRUE(marks->GetMarkList().empty());
}

} // namespace
} // namespace rpg
