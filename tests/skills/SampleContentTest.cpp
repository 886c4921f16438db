// The sample content's skills, buffs and marks, read from content/sample as the host reads them.
#include "actors/ActorData.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/MarkData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/StateHash.h"
#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

class SampleContentTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        LoadSample();
    }

    // Kept apart from SetUp because the last test reads the content a second time after discarding
    // the loaded tables.
    void LoadSample() {
        content.SampleContent();
        Load();
    }
};

TEST_F(SampleContentTest, SkillsOfEveryKind) {
    const BaseSkill melee(1001, 1, 0, 2, 0, 0, 0);
    ASSERT_TRUE(melee.IsValid());
    // Asserted, not merely expected, since the lines after it index the first buff.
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
    // 180 frames are the 6 seconds of the burn at 30 frames per second.
    EXPECT_EQ(dot.totalFrame, 180);

    EXPECT_EQ(BuffData(10051, 2, 0, 0, 0).BuffFunList().at(0)->functionType, 47);

    const BuffData brand(10031, 2, 0, 0, 0);
    EXPECT_EQ(brand.markData, TriggerMarkParam(1, 1, 2));
    EXPECT_EQ(brand.markExtendList, std::vector<ValType>{ValType(3, 10032)});
    const MarkData mark(1);
    EXPECT_EQ(mark.funList, std::vector<FValType>{FValType(57, 10.0f)});
    // Together with the line above: 10 for the first layer and 5 for each further one.
    EXPECT_EQ(mark.funIncList, std::vector<FValType>{FValType(57, 5.0f)});

    // One timeline for women and one for mages beside the defaults.
    EXPECT_EQ(BuffData(10011, 2, 0, 0, 0).totalFrame, 20);
    // Only the second argument, the gender, differs from the line above: 1 gives 22 frames where 2
    // gives 20.
    EXPECT_EQ(BuffData(10011, 1, 0, 0, 0).totalFrame, 22);
    EXPECT_EQ(BuffData(10021, 2, 0, 0, 0).totalFrame, 30);
    // Here the third argument picks the mages' timeline: 4 gives 26 frames where 0 gives 30.
    EXPECT_EQ(BuffData(10021, 2, 4, 0, 0).totalFrame, 26);
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

// Every number of the sample's skills and buffs that a replay depends on: fixed-point times,
// frames and the single-precision values, through a skill manager as the host builds it.
std::uint64_t HashSampleSkills() {
    // The values added here feed the constant in the last test, so adding or dropping an Add call
    // needs a new constant even when the content is unchanged.
    rpgtest::StateHash hash;
    const auto owner = std::make_shared<ActorData>();
    owner->set_Gender(1);
    SkillManager skills(owner);
    skills.InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}, {1003, 2}, {1004, 1}});
    skills.InitPassiveSkills(std::vector<std::string>{"1005"});
    // A copy, so the inserts below extend this list and leave the manager's own alone. They call
    // each accessor twice for one range, which works only while the accessor returns a reference
    // to the same container.
    std::vector<SkillManager::Skill> all = skills.NormalSkills();
    all.insert(all.end(), skills.Skills().begin(), skills.Skills().end());
    all.insert(all.end(), skills.PassiveSkills().begin(), skills.PassiveSkills().end());
    for (const auto& skill : all) {
        const SkillData& data = *skill->SkillDataInfo();
        hash.Add(data.skillId).Add(data.skillLv).Add(data.cd).Add(data.fixedSingTime).Add(skill->Duration());
        for (const SkillTriggerBuffInfo& info : data.triggerBuffs) {
            hash.Add(info.type).Add(info.buffId).Add(info.ratio);
            const TriggerBuffData trigger(info.buffId, info.ratio, data.cd, info.type, 1, "2", "");
            // RawValue gives the fixed-point number itself, so no conversion to floating point can
            // hide a difference.
            hash.Add(trigger.mCDFrame).Add(trigger.mTriggerFrame.RawValue());
        }
    }
    // Eight buffs at two genders make 16 rounds. The third argument stays 4, so at gender 2 buff
    // 10021 is hashed with its 26-frame timeline, not the default of 30.
    for (const int id : {10011, 10021, 10031, 10032, 10041, 10042, 10051, 10061}) {
        for (const int gender : {1, 2}) {
            BuffData buff(id, gender, 4, 0, 0);
            hash.Add(buff.totalFrame).Add(buff.rate).Add(buff.multiHurtCnt).Add(buff.multiHurtIntervalTime);
            for (const auto& event : buff.ActionFrameEvents()) {
                hash.Add(event->initStartTime.RawValue()).Add(event->initEndTime.RawValue());
                hash.Add(event->initStartFrame).Add(event->initEndFrame).Add(event->eventType);
                const auto info = event->CreateAttackInfo();
                hash.Add(info->damagePercent).Add(info->rangeX).Add(info->rangeZ).Add(info->multiHitIntervalTime);
            }
            // SetLevel changes the buff in place, so the functions are read anew at levels 1 and
            // 3, while the timeline above is hashed once per buff and gender.
            for (const int level : {1, 3}) {
                buff.SetLevel(level);
                for (const auto& function : buff.BuffFunList()) {
                    hash.Add(function->value()).Add(function->duration()).Add(function->intervalTime);
                }
            }
        }
    }
    return hash.Value();
}

TEST_F(SampleContentTest, ReadTwiceTheSameBitsOnEveryCompiler) {
    const std::uint64_t first = HashSampleSkills();
    // The first hash came from tables already in memory; unless they are discarded, the second
    // would read those again and prove nothing. HashSampleSkills returns only a number, so its
    // local skills and buffs are gone before the managers are destroyed.
    SkillActionEventCfgMgr::DestroyInstance();
    ConfigMgr::DestroyInstance();
    ConfigMgr::ResetStatics();
    // Emptied and installed before LoadSample, so that the second read is set up afresh and not on
    // top of the first.
    content.folders.clear();
    content.Install();
    LoadSample();
    EXPECT_EQ(HashSampleSkills(), first);
    // The same value under GCC and Clang; it changes with the sample content.
    EXPECT_EQ(first, 7599004078148650186u);
}

} // namespace
} // namespace rpg
