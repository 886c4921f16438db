/*
 * Checks how frame-event XML becomes stored timelines and how a lookup picks one of them. Some
 * tests hand a text straight to ReadBuffEventFile, others register texts with Xml and let the
 * reader find them itself. Timeline and FrameEvent build the texts, and Read flattens what was
 * stored into one string, so that content and order are compared at once. The reader is a
 * singleton, so a test that reads several texts in a row has to clear it in between.
 */
#include "skills/SkillActionEventCfgMgr.h"

#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

class SkillActionEventCfgMgrTest : public rpgtest::SkillsTest {
protected:
    static SkillActionEventCfgMgr& Reader() { return SkillActionEventCfgMgr::Instance(); }

    // "id:total" of every timeline read, in reading order.
    static std::string Read() {
        std::string out;
        for (const auto& data : Reader().BuffEvents()) {
            // The blank goes in only after something has been written, so an empty store gives ""
            // and two timelines give "1:20 2:30".
            out += (out.empty() ? "" : " ") + std::to_string(data->Id()) + ":" + std::to_string(data->TotalFrame());
        }
        return out;
    }
};

constexpr const char* kHit =
    R"(<event startFrame="12" type="46"><param name="damagePercent" value="100" valueType="int"/></event>)";

// The default event matters: a timeline without events is not stored, so a case about attributes
// alone would find nothing to check.
std::string Timeline(const std::string& attributes, const std::string& events = kHit) {
    return "<timeline " + attributes + ">" + events + "</timeline>";
}

std::string FrameEvent(const std::string& timelines) {
    return "<FrameEvent>" + timelines + "</FrameEvent>";
}

// A rejected text leaves nothing behind, not even the good timelines read before the bad one: with
// ids "1" and "2x", timeline 1 is dropped too.
TEST_F(SkillActionEventCfgMgrTest, TextsAreTakenWholeOrRejected) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* read;
    };
    const std::vector<Case> cases = {
        {"no text", "", false, ""},
        {"malformed", "<FrameEvent><timeline id=\"1\" endFrame=\"2\">", false, ""},
        {"root differs in case", "<frameEvent>" + Timeline(R"(id="1" endFrame="20")") + "</frameEvent>", false, ""},
        {"root without children", "<FrameEvent><!-- none -->text</FrameEvent>", false, ""},
        {"two timelines", FrameEvent(Timeline(R"(id="1" endFrame="20")") + Timeline(R"(id="2" endFrame="30")")), true,
         "1:20 2:30"},
        {"a timeline without events is not stored",
         FrameEvent(Timeline(R"(id="1" endFrame="20")", "<!-- later -->") + Timeline(R"(id="2" endFrame="30")")), true,
         "2:30"},
        {"an id that is no integer rejects the whole text",
         FrameEvent(Timeline(R"(id="1" endFrame="20")") + Timeline(R"(id="2x" endFrame="30")")), false, ""},
        {"a missing end frame rejects the whole text, also without events",
         FrameEvent(Timeline(R"(id="1" endFrame="20")") + Timeline(R"(id="2")", "")), false, ""},
        {"an id by pugixml's prefix rule is no integer", FrameEvent(Timeline(R"(id="12abc" endFrame="20")")), false,
         ""},
        {"blanks around numbers are fine", FrameEvent(Timeline(R"(id=" 7 " endFrame="+20")")), true, "7:20"},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Timelines add up over several texts, so without this the ones from the previous case
        // would show up in Read().
        Reader().Clear();
        EXPECT_EQ(Reader().ReadBuffEventFile(c.text), c.ok);
        EXPECT_EQ(Read(), c.read);
    }
}

TEST_F(SkillActionEventCfgMgrTest, AttributesFallBackAndOnlyElementsCount) {
    Load();
    // The first timeline lacks gender, has an empty jobType and an unreadable jobStage; only
    // jobBranch holds a usable number. The comment and the loose text before the event must not be
    // counted.
    const std::string text =
        FrameEvent("<!-- a comment -->" +
                   Timeline(R"(id="5" endFrame="40" jobType="" jobStage="x" jobBranch="2")",
                            R"(text<event startFrame="a" endFrame="-1" type="46" affectBySing="TRUE">
                 <param name="n" value="7" valueType="int"/>
                 <param name="bad" value="7.5" valueType="int"/>
                 <param name="f" value="0.25" valueType="float"/>
                 <param name="s" value="hit" valueType=""/>
                 <param name="t" value="12" valueType="Int"/>
                 <param value="lonely"/>
               </event>
               <step startFrame="3" affectBySing="True"/>
               <step startFrame="4" affectBySing="yes"/>
               <step startFrame="5" affectBySing="1"/>
               <step startFrame="6" affectBySing="false"/>)") +
                   Timeline(R"(id="6" endFrame="10" gender="x")"));
    ASSERT_TRUE(Reader().ReadBuffEventFile(text));
    ASSERT_EQ(Reader().BuffEvents().size(), 2u);
    const ActionEventData& data = *Reader().BuffEvents()[0];
    // A missing gender becomes 3, which answers to both the female and the male check.
    EXPECT_EQ(data.Gender(), 3);
    EXPECT_TRUE(data.IsFemale());
    EXPECT_TRUE(data.IsMale());
    EXPECT_EQ(data.JobType(), 0);
    EXPECT_EQ(data.JobStage(), 0);
    EXPECT_EQ(data.JobBranch(), 2);
    // One event element and four step elements: the element's name plays no part, and the loose
    // text is no entry.
    ASSERT_EQ(data.ActionEventList.size(), 5u);
    const ActionEventParam& event = data.ActionEventList[0];
    // An unreadable startFrame falls back to 0, whereas an unreadable timeline id rejects the
    // whole text.
    EXPECT_EQ(event.startFrame, 0);
    EXPECT_EQ(event.endFrame, -1);
    EXPECT_EQ(event.eventType, 46);
    EXPECT_TRUE(event.bAffectBySing);
    ASSERT_EQ(event.frameParams.size(), 6u);
    EXPECT_EQ(event.frameParams[0].nValue, 7);
    // "7.5" is not cut down to 7: a value that is no whole integer leaves the number at 0.
    EXPECT_EQ(event.frameParams[1].nValue, 0);
    EXPECT_EQ(event.frameParams[2].fValue, 0.25f);
    EXPECT_EQ(event.frameParams[2].sValue, "");
    EXPECT_EQ(event.frameParams[3].sValue, "hit");
    EXPECT_EQ(event.frameParams[4].sValue, "12"); // "Int" is not "int": a text value
    EXPECT_EQ(event.frameParams[4].nValue, 0);
    EXPECT_EQ(event.frameParams[5].name, "");
    EXPECT_EQ(event.frameParams[5].sValue, "lonely");
    // Only the word true counts, in whatever case: "TRUE" and "True" pass, while "yes", "1" and
    // "false" do not.
    const std::vector<bool> sing = {true, true, false, false, false};
    for (std::size_t i = 0; i < sing.size(); ++i) {
        EXPECT_EQ(data.ActionEventList[i].bAffectBySing, sing[i]) << i;
    }
    EXPECT_EQ(Reader().BuffEvents()[1]->Gender(), 3);
}

// The lookup goes from strict to loose: first id, gender and all three job keys, then id and
// gender, then the id alone. Within a pass the timeline stored first wins, so the order in this
// text matters. For id 3, gender 1 and job 4/2/0, the branch differs from 1, pass 1 finds nothing,
// and pass 2 takes the first gender-1 timeline, 30 and not 31.
TEST_F(SkillActionEventCfgMgrTest, LookupPassesByGenderAndJob) {
    Xml("buff_a", FrameEvent(Timeline(R"(id="1" endFrame="10" gender="1")") +
                             Timeline(R"(id="2" endFrame="20" gender="3" jobType="0")") +
                             Timeline(R"(id="2" endFrame="21" gender="2" jobType="4")") +
                             Timeline(R"(id="3" endFrame="30" gender="1" jobType="4" jobStage="2" jobBranch="1")") +
                             Timeline(R"(id="3" endFrame="31" gender="1")") + Timeline(R"(id="3" endFrame="32")")));
    Load();
    struct Case {
        int id, gender, jobType, jobStage, jobBranch;
        int totalFrame; // 0: none
    };
    const Case cases[] = {
        // A gender-1 timeline by its flag for gender 1, by id alone for 2 and 0.
        {1, 1, 0, 0, 0, 10},
        {1, 2, 0, 0, 0, 10},
        {1, 0, 0, 0, 0, 10},
        // A male of job type 4 gets the second (pass 1), of job type 5 the first (pass 2).
        {2, 2, 4, 0, 0, 21},
        {2, 2, 5, 0, 0, 20},
        {2, 1, 4, 0, 0, 20},
        // All three job keys must match in pass 1.
        {3, 1, 4, 2, 1, 30},
        {3, 1, 4, 2, 0, 30},
        {3, 2, 4, 2, 1, 32},
        {4, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " gender " << c.gender << " job " << c.jobType << "/" << c.jobStage
                                        << "/" << c.jobBranch);
        const auto data = Reader().GetActionEventData(c.id, c.gender, c.jobType, c.jobStage, c.jobBranch);
        EXPECT_EQ(data ? data->TotalFrame() : 0, c.totalFrame);
    }
}

TEST_F(SkillActionEventCfgMgrTest, ReadsBuffTextsInNameOrderAndGoesOnAfterABadOne) {
    Xml("buff_b", FrameEvent(Timeline(R"(id="1" endFrame="22")")));
    Xml("skill_buff_a", FrameEvent(Timeline(R"(id="1" endFrame="11")")));
    Xml("buff_bad", FrameEvent(Timeline(R"(id="9" endFrame="?")")));
    Xml("Buff_c", FrameEvent(Timeline(R"(id="3" endFrame="30")")));
    Xml("BattleFormulaParamCfg", "<Params/>");
    Load();
    // A name is taken when it has a lower-case "buff" in it, at the start or later, so "Buff_c" is
    // left out. Both timelines with id 1 are kept.
    EXPECT_EQ(Read(), "1:22 1:11");
    EXPECT_TRUE(log.Has(LogType::Error, "buff_bad 加载有问题"));
    // Exactly one error: texts whose names do not fit are passed over without a report.
    EXPECT_EQ(log.Count(LogType::Error, "加载有问题"), 1);
    // Of two equal timelines with the same id, the one read first is found, here the one from
    // buff_b.
    EXPECT_EQ(Reader().GetActionEventData(1, 2, 0, 0, 0)->TotalFrame(), 22);
}

TEST_F(SkillActionEventCfgMgrTest, AUseBeforeTheXmlTextsLeavesTheReaderUnreadUntilTheyArrive) {
    // Holds the texts back until DeliverAll, so the first lookup runs before there is anything to
    // read.
    content.deferred = true;
    Xml("buff_a", FrameEvent(Timeline(R"(id="1" endFrame="10")")));
    Table("TestPlaceholderCfg", "id,v\n1,1\n");
    (void)ConfigMgr::Instance();
    EXPECT_EQ(Reader().GetActionEventData(1, 2, 0, 0, 0), nullptr);
    // Staying unread is what lets the same lookup succeed later. Were the reader marked as read
    // here, the texts delivered below would not be picked up.
    EXPECT_FALSE(Reader().IsRead());
    EXPECT_EQ(log.Count(LogType::Error, "XML texts are not loaded yet"), 1);

    content.DeliverAll();
    const auto data = Reader().GetActionEventData(1, 2, 0, 0, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TotalFrame(), 10);
    EXPECT_TRUE(Reader().IsRead());
}

} // namespace
} // namespace rpg
