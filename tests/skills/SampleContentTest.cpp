// The sample content's skills, buffs and marks, read from content/sample as the host reads them.
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/MarkData.h"
#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rpg {
namespace {

class SampleContentTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        const std::filesystem::path root = std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content";
        for (const auto& entry : std::filesystem::directory_iterator(root / "Config")) {
            content.Table(entry.path().stem().string(), ReadFile(entry.path()));
        }
        for (const auto& entry : std::filesystem::directory_iterator(root / "Xml")) {
            content.Xml(entry.path().stem().string(), ReadFile(entry.path()));
        }
        Load();
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SampleContentTest, SkillsOfEveryKind) {
    const BaseSkill melee(1001, 1, 0, 2, 0, 0, 0);
    ASSERT_TRUE(melee.IsValid());
    ASSERT_EQ(melee.BuffList().size(), 1u);
    const auto& hit = *melee.BuffList()[0]->ActionFrameEvents().at(0);
    EXPECT_EQ(hit.name, "12,46");

    const BaseSkill ranged(1002, 1, 1, 2, 0, 0, 0);
    EXPECT_EQ(ranged.BuffList()[0]->ActionFrameEvents().at(1)->eventType, 47);
    EXPECT_EQ(ranged.GetSkillDist(4), 9.0f);

    const BaseSkill sing(1004, 1, 3, 2, 0, 0, 0);
    EXPECT_TRUE(sing.CanBreak());
    EXPECT_EQ(sing.GetTriggerBuffByType(18), (SkillTriggerBuffInfo{18, 10051, 1.0f}));
    EXPECT_NE(sing.BuffList()[0]->SingFrameEvent, nullptr);

    const BaseSkill passive(1005, 1, 6, 2, 0, 0, 0);
    EXPECT_TRUE(passive.IsPassiveSkill());
    EXPECT_EQ(passive.BuffList()[0]->BuffFunList().at(0)->functionType, 112);
    EXPECT_EQ(passive.BuffList()[0]->BuffFunList().at(0)->fromAttr, std::vector<std::int32_t>{110});
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

TEST_F(SampleContentTest, BuffsAndTheMark) {
    const BuffData dot(10041, 2, 0, 0, 0);
    const BuffFunctionData& burn = *dot.BuffFunList().at(0);
    EXPECT_EQ(burn.functionType, 78);
    EXPECT_EQ(burn.duration(), 6.0f);
    EXPECT_EQ(burn.intervalTime, 1.0f);
    EXPECT_EQ(dot.totalFrame, 180);

    EXPECT_EQ(BuffData(10051, 2, 0, 0, 0).BuffFunList().at(0)->functionType, 47);

    const BuffData brand(10031, 2, 0, 0, 0);
    EXPECT_EQ(brand.markData, TriggerMarkParam(1, 1, 2));
    EXPECT_EQ(brand.markExtendList, std::vector<ValType>{ValType(3, 10032)});
    const MarkData mark(1);
    EXPECT_EQ(mark.funList, std::vector<FValType>{FValType(57, 10.0f)});
    EXPECT_EQ(mark.funIncList, std::vector<FValType>{FValType(57, 5.0f)});

    // One timeline for women and one for mages beside the defaults.
    EXPECT_EQ(BuffData(10011, 2, 0, 0, 0).totalFrame, 20);
    EXPECT_EQ(BuffData(10011, 1, 0, 0, 0).totalFrame, 22);
    EXPECT_EQ(BuffData(10021, 2, 0, 0, 0).totalFrame, 30);
    EXPECT_EQ(BuffData(10021, 2, 4, 0, 0).totalFrame, 26);
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

} // namespace
} // namespace rpg
