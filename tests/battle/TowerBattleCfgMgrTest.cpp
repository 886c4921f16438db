// The versus configuration: fields with their camera keys, the team born layout, texts that
// cannot be read, the engine-random draw of a field, and the writers read back.
#include "battle/TowerBattleCfgMgr.h"
#include "battle/TowerBattleInfoPoint.h"
#include "tests/battle/LevelDataTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;

using rpgtest::SameBits;

// Feeds TowerBattleCfg texts into TowerBattleCfgMgr and checks its fields, camera keys and team
// born layout, then goes the other way by writing records with pugixml and reading them again.
// Fields form a list from which GetTowerBattleInfo draws at random, while born layouts share a
// single record. Authoring components can also be the source: saving takes the values from their
// settings and transforms before the XML is written.
class TowerBattleCfgMgrTest : public rpgtest::LevelDataTest {
protected:
    // The text is registered before Load so that the manager can find it, and the manager is
    // fetched only after that.
    TowerBattleCfgMgr& ReadText(const std::string& text) {
        Xml("TowerBattleCfg", text);
        Load();
        return TowerBattleCfgMgr::Instance();
    }
};

TEST_F(TowerBattleCfgMgrTest, FieldsAndTheBornLayoutAreRead) {
    TowerBattleCfgMgr& mgr = ReadText(R"(<BattleFields>
        <BattleField spawnDist="10" battleDist="6.5" battlePos="0;0;40" battleRot="0;90;0" battleForward="1;0;0">
          <CamCfg pos="0;14;18" angle="40;0;0" fov="45" moveSpeed="20" rotSpeed="120" fovSpeed="25"/>
          <Other/>
          <CamCfg pos="1;2" angle="1;2;3;4" fov="x"/>
        </BattleField>
        <BattleField battlePos="1;x;3" battleRot="" battleForward="2;2"/>
        <Field spawnDist="99"/>
        <TeamBorn p0="-4;0;-2" p5="4;0;2" camPos="0;9;-12" camRot="30;0;0" forward="1;0;0" camFov="40"/>
        <TeamBorn p1="7;7;7" camFov="35"/>
    </BattleFields>)");
    ASSERT_EQ(mgr.Fields().size(), 2u) << "other tags are ignored";

    const TowerBattleInfo& first = *mgr.Fields()[0];
    EXPECT_EQ(first.spawnDist, 10.0f);
    EXPECT_EQ(first.battleDist, 6.5f);
    EXPECT_EQ(first.fieldPos, Vector3(0, 0, 40));
    EXPECT_EQ(first.fieldRot, Vector3(0, 90, 0));
    EXPECT_EQ(first.fieldForward, Vector3(1, 0, 0));
    ASSERT_TRUE(first.CamCfgList());
    ASSERT_EQ(first.CamCfgList()->size(), 2u) << "only \"CamCfg\" children are camera keys";
    const MapCameraConfig& key = (*first.CamCfgList())[0];
    EXPECT_EQ(key.pos, Vector3(0, 14, 18));
    EXPECT_EQ(key.rot, Vector3(40, 0, 0));
    EXPECT_EQ(key.fov, 45.0f);
    EXPECT_EQ(key.moveSpeed, 20.0f);
    EXPECT_EQ(key.rotSpeed, 120.0f);
    EXPECT_EQ(key.fovSpeed, 25.0f);
    // The Other element between the two CamCfg elements takes no index, so the second key is 1.
    const MapCameraConfig& bare = (*first.CamCfgList())[1];
    // A vector needs exactly three parts separated by semicolons. With two or four the whole
    // vector is zero, whereas a bad part among three, as in the second field's position, costs
    // only that part.
    EXPECT_EQ(bare.pos, Vector3::zero()) << "two parts are no vector";
    EXPECT_EQ(bare.rot, Vector3::zero()) << "four parts are no vector";
    EXPECT_EQ(bare.fov, 0.0f);
    EXPECT_EQ(bare.moveSpeed, 0.0f) << "an absent speed reads 0, not 30";
    EXPECT_EQ(bare.rotSpeed, 0.0f);
    EXPECT_EQ(bare.speedRate, 0.5f) << "never read: the default stays";
    EXPECT_TRUE(bare.syncStartSpeed);

    const TowerBattleInfo& second = *mgr.Fields()[1];
    EXPECT_EQ(second.fieldPos, Vector3(1, 0, 3)) << "an unparsable part reads 0";
    EXPECT_EQ(second.fieldRot, Vector3::zero());
    EXPECT_EQ(second.fieldForward, Vector3::zero());
    EXPECT_EQ(second.spawnDist, 0.0f);
    ASSERT_TRUE(second.CamCfgList()) << "a field without children has an empty camera path";
    EXPECT_TRUE(second.CamCfgList()->empty());

    const auto& born = mgr.TeamBornData();
    ASSERT_TRUE(born);
    // p0 and p5 of the first layout are gone: attributes absent from the second element read as
    // zero instead of keeping what the record held.
    EXPECT_EQ(born->bornPosList[0], Vector3::zero()) << "the second layout overwrites the first in the same record";
    EXPECT_EQ(born->bornPosList[1], Vector3(7, 7, 7));
    EXPECT_EQ(born->bornPosList[5], Vector3::zero());
    EXPECT_EQ(born->camPos, Vector3::zero());
    EXPECT_EQ(born->fov, 35.0f);
}

TEST_F(TowerBattleCfgMgrTest, TextsThatCannotBeReadLeaveNoFields) {
    struct Case {
        const char* text; // null: no text at all
        const char* error;
        const char* assertion; // null: none
    };
    // Three ways to fail: no text registered, a well-formed text with another root, and mismatched
    // tags. The first expects no assertion, as there is nothing to parse.
    const Case cases[] = {
        {nullptr, "TowerBattleCfg 文件不存在", nullptr},
        {"<Fields><BattleField spawnDist=\"1\"/></Fields>",
         "TowerBattleCfg: the root element is Fields, not BattleFields",
         "Assert : invalid call function SelectSingleNode in SecurityParser."},
        {"<BattleFields><BattleField spawnDist=\"1\"></BattleFields>", "TowerBattleCfg: Start-end tags mismatch",
         "Assert : exception = Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        StartFileLog();
        if (c.text != nullptr) {
            Xml("TowerBattleCfg", c.text);
        }
        Load();
        TowerBattleCfgMgr& mgr = TowerBattleCfgMgr::Instance();
        EXPECT_TRUE(mgr.Fields().empty());
        EXPECT_FALSE(mgr.TeamBornData());
        // With no fields to draw from, the draw gives null, so a caller has to check the result.
        EXPECT_EQ(mgr.GetTowerBattleInfo(), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
        if (c.assertion != nullptr) {
            EXPECT_NE(FileLog().find(c.assertion), std::string::npos);
        }
        // Drops what this case loaded, so the next Load starts anew with its own text.
        Unload();
    }
}

TEST_F(TowerBattleCfgMgrTest, ReadingAgainKeepsAnEarlierBornLayout) {
    TowerBattleCfgMgr& mgr = ReadText("<BattleFields><TeamBorn camFov=\"40\"/><BattleField/></BattleFields>");
    const auto born = mgr.TeamBornData();
    ASSERT_TRUE(born);
    // Only the config manager goes away. The versus manager behind mgr lives on, and its second
    // ReadCfg finds no text.
    ConfigMgr::DestroyInstance();
    ConfigMgr::ResetStatics();
    mgr.ReadCfg();
    // The field list is emptied even by a read that fails, while the born layout stays as it was.
    EXPECT_TRUE(mgr.Fields().empty());
    EXPECT_EQ(mgr.TeamBornData(), born);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "TowerBattleCfg 文件不存在"));
}

TEST_F(TowerBattleCfgMgrTest, AFieldIsDrawnFromTheEngineRandomSource) {
    TowerBattleCfgMgr& mgr = ReadText(
        "<BattleFields><BattleField spawnDist=\"1\"/><BattleField spawnDist=\"2\"/><BattleField spawnDist=\"3\"/>"
        "</BattleFields>");
    // The same seed is set three times: to see the spread over 60 draws, to note the plain random
    // numbers, and to compare the fields drawn with them.
    engine::Random::InitState(42);
    std::map<float, int> drawn;
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i) {
        drawn[mgr.GetTowerBattleInfo()->spawnDist] += 1;
    }
    engine::Random::InitState(42);
    for (int i = 0; i < 60; ++i) {
        // The upper bound is exclusive, so the results are 0 to 2, the indexes of the three
        // fields.
        expected.push_back(engine::Random::Range(0, 3));
    }
    engine::Random::InitState(42);
    for (int i = 0; i < 60; ++i) {
        // Holds only if each call takes exactly one number from the source; an extra one would
        // shift the calls after it.
        EXPECT_EQ(mgr.GetTowerBattleInfo(), mgr.Fields()[static_cast<std::size_t>(expected[i])]);
    }
    EXPECT_EQ(drawn.size(), 3u) << "every field can be drawn";
}

TEST_F(TowerBattleCfgMgrTest, WrittenFieldsAndLayoutsReadBackEqual) {
    TowerBattleInfo field;
    // 0.1 and 1e-7 have no exact binary form, so the writer must give enough digits for the reader
    // to arrive at the same float.
    field.spawnDist = 0.1f;
    field.battleDist = 1e-7f;
    field.fieldPos = Vector3(1.0f / 3.0f, -2.5f, 1e15f);
    field.fieldRot = Vector3(0, 359.99f, 0);
    field.fieldForward = Vector3(0.70710677f, 0, 0.70710677f);
    MapCameraConfig key;
    key.pos = Vector3(0.3f, 14, 18);
    key.rot = Vector3(40, 0, 0);
    key.fov = 45.5f;
    key.moveSpeed = 12.25f;
    key.rotSpeed = 0;
    key.fovSpeed = 3.4028235e38f;
    // The second key keeps its defaults, so a filled and an untouched key both pass through the
    // text.
    field.mCamCfgList = std::vector<MapCameraConfig>{key, MapCameraConfig{}};
    TowerBattleInfo bare; // no camera list: no "CamCfg"
    TowerTeamBornInfo born;
    for (std::size_t i = 0; i < born.bornPosList.size(); ++i) {
        // Each slot gets a place of its own, slot 3 for example about (0.3, 0, -2), so swapped
        // slots would show.
        born.bornPosList[i] = Vector3(static_cast<float>(i) * 0.1f, 0, 1.0f - static_cast<float>(i));
    }
    born.camPos = Vector3(0, 9, -12);
    born.camRot = Vector3(30, 0, 0);
    born.forward = Vector3(1, 0, 0);
    born.fov = 40.5f;

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("BattleFields");
    field.SaveCfgToXml(root);
    bare.SaveCfgToXml(root);
    born.SaveCfgToXml(root);
    std::ostringstream text;
    document.save(text);
    // The reader takes attributes by name, so reading back could not reveal a changed order.
    EXPECT_EQ(std::string(root.last_child().first_attribute().name()), "camPos") << "the writer's own order";

    TowerBattleCfgMgr& mgr = ReadText(text.str());
    ASSERT_EQ(mgr.Fields().size(), 2u);
    const TowerBattleInfo& read = *mgr.Fields()[0];
    EXPECT_EQ(read.spawnDist, field.spawnDist);
    EXPECT_EQ(read.battleDist, field.battleDist);
    EXPECT_TRUE(SameBits(read.fieldPos, field.fieldPos));
    EXPECT_TRUE(SameBits(read.fieldRot, field.fieldRot));
    EXPECT_TRUE(SameBits(read.fieldForward, field.fieldForward));
    ASSERT_EQ(read.CamCfgList()->size(), 2u);
    // speedRate and syncStartSpeed are not compared, since the reader leaves them at their
    // defaults.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MapCameraConfig& a = (*read.CamCfgList())[i];
        const MapCameraConfig& b = (*field.mCamCfgList)[i];
        EXPECT_TRUE(SameBits(a.pos, b.pos));
        EXPECT_TRUE(SameBits(a.rot, b.rot));
        EXPECT_EQ(a.fov, b.fov);
        EXPECT_EQ(a.moveSpeed, b.moveSpeed);
        EXPECT_EQ(a.rotSpeed, b.rotSpeed);
        EXPECT_EQ(a.fovSpeed, b.fovSpeed);
    }
    // The field was written without a list and comes back with an empty one: the text does not
    // tell the two apart.
    EXPECT_TRUE(mgr.Fields()[1]->CamCfgList()->empty());
    const auto& layout = *mgr.TeamBornData();
    for (std::size_t i = 0; i < layout.bornPosList.size(); ++i) {
        EXPECT_TRUE(SameBits(layout.bornPosList[i], born.bornPosList[i])) << i;
    }
    EXPECT_TRUE(SameBits(layout.camPos, born.camPos));
    EXPECT_TRUE(SameBits(layout.camRot, born.camRot));
    EXPECT_TRUE(SameBits(layout.forward, born.forward));
    EXPECT_EQ(layout.fov, born.fov);
}

TEST_F(TowerBattleCfgMgrTest, TheAuthoringPointsGiveWhatTheyStandFor) {
    engine::GameObject* fieldGo = engine::GameObject::Create("Field");
    fieldGo->transform()->SetPositionAndRotation(Vector3(5, 0, 40), engine::Quaternion::Euler(0, 90, 0));
    auto* point = fieldGo->AddComponent<TowerBattleInfoPoint>();
    point->CamCfgList.push_back(MapCameraConfig{});
    TowerBattleInfo field;
    field.set_Point(point);
    pugi::xml_document document;
    pugi::xml_node written = field.SaveCfgToXml(document.append_child("BattleFields"));
    // The test never fills the record itself: 10 and 6 are the values the component starts with,
    // and the place and direction come from its transform.
    EXPECT_EQ(field.spawnDist, 10.0f);
    EXPECT_EQ(field.battleDist, 6.0f);
    EXPECT_EQ(field.fieldPos, Vector3(5, 0, 40));
    // A yaw of 90 degrees turns forward from +z to +x.
    EXPECT_EQ(field.fieldForward, Vector3(1, 0, 0));
    EXPECT_NEAR(field.fieldRot.y, 90.0f, 1e-4f);
    EXPECT_EQ(std::distance(written.children("CamCfg").begin(), written.children("CamCfg").end()), 1);

    engine::GameObject* bornGo = engine::GameObject::Create("TeamBorn");
    bornGo->transform()->set_position(Vector3(0, 0, 100));
    auto* bornPoint = bornGo->AddComponent<TowerTeamBornInfoPoint>();
    // Slot 1 gets a value but no child, to show that saving overwrites only the slots whose child
    // exists.
    bornPoint->bornPosList[1] = Vector3(9, 9, 9);
    rpgtest::CreateChild(bornGo, "p0")->transform()->set_localPosition(Vector3(-4, 0, 0));
    rpgtest::CreateChild(bornGo, "p5")->transform()->set_localPosition(Vector3(4, 0, 0));
    pugi::xml_node layout = bornPoint->SaveCfgToXml(document.first_child());
    // World positions are stored: the child's local (-4, 0, 0) plus the parent's z of 100.
    EXPECT_EQ(bornPoint->bornPosList[0], Vector3(-4, 0, 100));
    EXPECT_EQ(bornPoint->bornPosList[5], Vector3(4, 0, 100));
    EXPECT_EQ(std::string(layout.attribute("p1").value()), "9;9;9") << "a slot without its child keeps its value";
    EXPECT_EQ(std::string(layout.attribute("p0").value()), "-4;0;100");
    TowerTeamBornInfo read;
    // Reads the written node directly, without ConfigMgr or a saved text in between, and covers
    // the slots without a child as well.
    read.LoadCfgXml(layout);
    for (std::size_t i = 0; i < read.bornPosList.size(); ++i) {
        EXPECT_TRUE(SameBits(read.bornPosList[i], bornPoint->bornPosList[i])) << i;
    }
}

} // namespace
} // namespace rpg
