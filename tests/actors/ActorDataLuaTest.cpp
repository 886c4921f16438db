/*
 * Checks the Lua face of the actor classes by running scripts against C++ objects and then reading
 * the same objects back in C++. The first test writes attributes through a script, the second
 * checks parameter records and their JSON text, and the third checks that configuration rows can
 * be read but not changed. Script assertions carry most of the checks; the C++ expectations after
 * them confirm that writes reached the real object and that bad ones raise a Lua error. Only the
 * third test fills the configuration tables, which live in global state and are cleared after
 * every test.
 */
#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/PetBaseData.h"
#include "actors/ProfessionData.h"
#include "foundation/ConfigMgr.h"
#include "tests/fixtures/LuaScriptTest.h"
#include "tests/foundation/ConfigContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpg {
namespace {

// A kind with a base attack of 100 and the server value taking over the final attack.
class Knight final : public ActorData {
public:
    [[nodiscard]] bool IsHero() const override { return true; }
    [[nodiscard]] float BaseAttack() const override { return 100.0f; }
    [[nodiscard]] float Attack() const override {
        // A negative server value means none was sent, so a server value of 0 still replaces the
        // local attack.
        return GetSeverSecondAttr(Attr_Attack) >= 0.0f ? GetSeverSecondAttr(Attr_Attack) : LocalAttack();
    }
};

class ActorDataLuaTest : public rpgtest::LuaScriptTest {
protected:
    void TearDown() override {
        // The manager and its statics outlive a single test, so rows left here would reach the
        // next one. This also runs after tests that never loaded a table.
        ConfigMgr::DestroyInstance();
        ConfigMgr::ResetStatics();
        LuaScriptTest::TearDown();
    }

    void LoadTables() {
        // Drops whatever an earlier load left before the new content is installed.
        ConfigMgr::ResetStatics();
        content.Install();
        // Each table text holds a title line, a line of column names and then the rows, with
        // values matched to columns by position. In this row the scale is 1.2 and CrazyPosX is
        // 1.5, which the script reads as crazyPos.x.
        content.Table("AvatarCfg", "avatars\nid,AvatarPrefab,AvatarScale,BloodBarX,BloodBarY,SkillnamePosX,"
                                   "SkillnamePosY,DamagePosX,DamagePosY,CrazyPosX,CrazyPosY,IdleSound\n"
                                   "11,Hero_Ann,1.2,0,1.8,0,2,0,1.5,1.5,2,idle_ann\n");
        // Values chosen to show conversion: HpRate 2500 is read as 0.25, JobType 4 as the magic
        // profession, and the skill list is split at the semicolon only, which leaves "1002:3"
        // whole.
        content.Table("JobCfg",
                      "jobs\nid,JobName,Desc,JobIcon,Position,JobType,JobBranch,JobStage,MaxJobLv,"
                      "BeforeJobId,Again,UpBaseLV,UpJobLv,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,"
                      "HitRate,DodgeRate,CritRate,TenRate,Aspd,NormalSkillIds\n"
                      "401,job_magic,d,icon_magic,5,4,0,1,40,0,0,1,1,2500,1,1,1,1,1,1,1,1,1,80,1001;1002:3\n");
        // Only two skills are given, so the third slot must read as skill 0. The rates "30;40"
        // become a list, whose first value also serves as the rate of the second test skill.
        content.Table("PetCfg", "pets\nid,Name,Skill1,Skill2,Skill2Rate\n501,pet_fox,2001,2002,30;40\n");
        content.Xml("Placeholder", "<Placeholder/>");
        (void)ConfigMgr::Instance();
        // The tests build records from these rows right after this call, so loading must already
        // be complete here.
        ASSERT_TRUE(ConfigMgr::InitFinished());
    }

    // A member and not a local of LoadTables, so the installed content lasts as long as the test.
    rpgtest::ConfigContent content;
};

TEST_F(ActorDataLuaTest, AScriptReadsAndWritesAnActorsAttributes) {
    const auto knight = std::make_shared<Knight>();
    const auto pet = std::make_shared<ActorData>();
    pet->mId = 77;
    // Passed as the base type, since Knight exists only in this file and Lua knows ActorData.
    // Virtual calls from the script still reach Knight's overrides.
    state.SetGlobal("actor", std::shared_ptr<ActorData>(knight));
    state.SetGlobal("pet", pet);
    // The steps build on each other, so their order matters. Attack is (100 + 20) * 1.1 = 132
    // until a server value of 0 replaces it, and server attribute 22 turns 500 into 0.05. Setting
    // many attributes at once changes only the ids in the tables, so attribute 9 keeps its 20 and
    // the level preview gives 132 again. Skill levels 3 and 2 average 2.5 and are reported as 3.
    // The equipment total is set to 35 by method, then to 36 by assigning the whole table back.
    ASSERT_TRUE(Check(R"(
        local function near(a, b) return math.abs(a - b) < 1e-6 end
        assert(actor.IsHero and actor:GetSeverSecondAttr(ActorData.Attr_Attack) == -1)
        actor:SetAdditionalAttr(ActorData.Attr_Attack, 20)
        actor:SetAdditionalAttrPercent(ActorData.Attr_Attack_Percent, 0.1)
        assert(near(actor.LocalAttack, 132) and near(actor.Attack, 132), 'local attack')
        assert(actor.AdditionAttrs[9] == 20 and #actor.AdditionAttrs == 30, 'the additional store')
        actor:SetServerSecondAttr(ActorData.Attr_Attack, 0)
        assert(actor.Attack == 0 and actor:GetSecondAttr(9) == 0, 'a server 0 wins')
        actor:SetServerSecondAttr(22, 500)
        assert(near(actor:GetSeverSecondAttr(22), 0.05), 'ten-thousandths')

        -- Ids no store covers: reads 0, the write is ignored.
        actor:SetAdditionalAttrPercent(65, 1)
        actor:SetServerSecondAttr(0, 1)
        assert(actor:GetAdditionalAttrPercent(65) == 0 and actor:GetSeverSecondAttr(0) == 0)

        actor:SetAllAttributes(nil, {1, 2, 3}, nil, {[71] = 0.25, [88] = 0.5})
        assert(actor:GetAdditionalAttr(3) == 3 and near(actor:GetAdditionalAttrPercent(71), 0.25))
        actor:SetAllAttributes({1, 2}, nil, nil, nil) -- too few: nothing changes, no error

        local delta = actor:GetPreviewAttr({5, 1, 1, 1, 1, 1})
        assert(delta[9] == 0 and delta[18] == 0 and delta[6] == nil, 'preview keys')
        local atLevel = actor:GetPreviewLvUpLocalAttr(9)
        assert(near(atLevel[9], (100 + 20) * 1.1), 'level preview')

        assert(actor.MEquipTotalAttrs == nil and actor:GetEquipTotalAttr(9) == 0)
        actor:Initialize(5, 3, {SkillParam.New(1001, 3), SkillParam.New(1002, 2)})
        assert(actor.BaseId == 5 and actor.Level == 3 and actor.MEquipTotalAttrs[50] == 0)
        assert(actor:GetNverageSkillsLv() == 3 and actor:GetScale() == 1)
        actor:SetEquipTotalAttr(9, 35)
        local totals = actor.MEquipTotalAttrs
        totals[9] = 36
        actor.MEquipTotalAttrs = totals

        actor:SetBuffs({BuffParam.New(0, 50, 300, 103), BuffParam.New(12, 50, 300, 103)})
        assert(#actor.TriggerBuffs == 1 and actor.DropBuffList == nil)
        actor:SetPveMark(GvGMark.New(3, 2))
        assert(actor.PveMark.m_nMarkid == 3)
        actor:SetPet(pet)
        assert(actor.HasPet and actor.PetId == 77 and actor.PetData.ID == 77)
        assert(actor.PositionRule == Position_Type.Position_Front and actor.AType == ActorType.None)

        actor.valid = true
        actor.IsHaving = true
        actor.Level = 7
        actor.ID = 2 ^ 40
        actor.BaseSTR = 9 -- the base record keeps no first attributes
        return actor.BaseSTR == 1)"));

    EXPECT_TRUE(knight->valid);
    EXPECT_TRUE(knight->IsHaving);
    EXPECT_EQ(knight->Level(), 7);
    // 2^40 does not fit in 32 bits, so this fails if the id is narrowed on its way from Lua. A Lua
    // number holds it exactly.
    EXPECT_EQ(knight->ID(), std::int64_t{1} << 40);
    EXPECT_EQ(knight->GetEquipTotalAttr(9), 36.0f);
    // Only ids 71 and 88 are stored; the ignored write to id 65 left no entry.
    EXPECT_EQ(knight->mExtendAttrPercentDic.size(), 2u);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_TRUE(knight->mUsedSkills);
    EXPECT_EQ(knight->mUsedSkills->size(), 2u);
    // Both records are kept here, although the script saw only one of them become a trigger buff.
    EXPECT_EQ(knight->mBuffListParam->size(), 2u);
    // Compares pointers: the actor must hold the very pet that was passed through Lua, not a copy.
    EXPECT_EQ(knight->PetData(), pet);

    // A bad argument is Lua's error, not a crash.
    EXPECT_FALSE(state.DoString("actor:SetAdditionalAttr('x', 1)").ok());
    // The text entry in the second table must raise an error, whereas the too short table in the
    // script above was ignored without one.
    EXPECT_FALSE(state.DoString("actor:SetAllAttributes({1, 2, 3, 4, 5, 6}, {'a'}, nil, nil)").ok());
    // IsHero has a getter only, so assigning to it must fail.
    EXPECT_FALSE(state.DoString("actor.IsHero = true").ok());
}

TEST_F(ActorDataLuaTest, ParameterRecordsAndTheirJson) {
    // The last number of a buff record is split as 207 = 2 * 100 + 7, giving caster type 2 and
    // type 7. The JSON holds scaled whole numbers with the fraction cut off: a coordinate of
    // 0.12345 becomes 123 in thousandths, and a colour part of 0.5 becomes 127 out of 255. The uid
    // of 2^33 checks that ids wider than 32 bits survive.
    EXPECT_TRUE(Check(R"(
        local b = BuffParam.New(5, 30, 150, 207)
        assert(b.type == 7 and b.casterType == 2, 'split')
        assert(b:ToJson() == '[5,30,150,7,2,"",0]', b:ToJson())
        assert(BuffParam.New(1, 2, 3, 4, 'f').funStr == 'f' and BuffParam.New(1, 2, 3, 4, 9, 'f').extendPara == 9)
        local s = SkillParam.New(1001, 2)
        assert(s.skillRate == 100 and SkillParam.New().skillRate == 0 and s:ToJson() == '[1001,2,100]')
        assert(GvGMark.New(3, 2):ToJson() == '[3,2]')

        local part = BodyPartParam.New(BodyPart.Cloth, 'Cloth_01', 'Bip001', Vector3.New(0.12345, 1.5, -2),
                                       Vector3.New(0, 0, 0), Vector3.New(1, 1, 1))
        local hair = HairColorParam.New(Color.New(1, 0.5, 0.25, 1), Vector2.New(0, 0))
        local fashion = FashionParam.New({part}, hair)
        assert(#fashion.parts == 1 and fashion.parts[1].modelPrefab == 'Cloth_01')
        assert(fashion:ToJson() == '{"Parts":[[4,"Cloth_01","Bip001",[123,1500,-2000],[0,0,0],[1000,1000,1000]]],'
                                .. '"hairColor":[[255,127,63,255],[0,0]]}', fashion:ToJson())
        assert(FashionParam.New().parts == nil)

        local p = ActorParam.New()
        assert(p.uid == 0 and p.skills == nil and p.isRole == false and p.fashion.parts == nil)
        p.uid, p.baseId, p.isRole = 9, 1, true
        p.skills = {SkillParam.New(1002, 3)}
        p.buffs = {b}
        assert(p.skills[1].skillLv == 3 and p.buffs[1].casterType == 2)

        local f = ServerFighterParam.New(2 ^ 33, 1200, 30, 0.8, 0.5)
        assert(f.uid == 2 ^ 33 and f.hp == 1200)
        local c = CastSkillData.New()
        c.skillId, c.IsCasting = 1002, true
        assert(c.skillId == 1002 and c.IsCasting)

        assert(ProfessionType.Pro_Type_Magic == 4 and ProfessionType.IntToEnum(3) == ProfessionType.Pro_Type_Hunter)
        assert(ActorData.Attr_Nature_Read_AntiDamage_Percent == 88 and ActorData.s_AllAttrNum == 101)
        assert(Role_Gender.Male == 2 and ActorType.Pet == 4)
        return SkillCDParam == nil)"));
    // A text that is not UTF-8 is replaced, not raised.
    EXPECT_TRUE(Check(R"(return BuffParam.New(1, 2, 3, 4, 'bad\255'):ToJson() ~= nil)"));
}

TEST_F(ActorDataLuaTest, RowsAreReadOnly) {
    // Must come first, because the records below are built from row ids 11, 401 and 501.
    LoadTables();
    const auto actor = std::make_shared<ActorData>();
    actor->mAvatarData = std::make_shared<AvatarData>(11);
    state.SetGlobal("actor", actor);
    // No C++ variable keeps the job or the pet record, so the Lua globals are what hold them
    // during the script.
    state.SetGlobal("job", std::make_shared<ProfessionData>(401));
    state.SetGlobal("fox", std::make_shared<PetBaseData>(501));
    EXPECT_TRUE(Check(R"(
        local avatar = actor.AvatarData
        assert(avatar.templateName == 'Hero_Ann' and avatar.valid and avatar.IdleSound == 'idle_ann')
        assert(math.abs(avatar.crazyPos.x - 1.5) < 1e-6 and actor.IdleSound == 'idle_ann')
        assert(job.ID == 401 and job.ProfessionType == ProfessionType.Pro_Type_Magic and job.HpRate == 0.25)
        assert(job.NormalSkillIds[2] == '1002:3' and job.SkillIds == nil)
        assert(fox.skills[1].SkillId == 2001 and fox.skills[2].TriggerRate[2] == 40 and fox.skills[3].SkillId == 0)
        assert(#fox.testSkills == 2 and fox.testSkills[2].skillRate == 30)
        return true)"));
    EXPECT_FALSE(state.DoString("actor.AvatarData.scale = 3").ok());
    EXPECT_FALSE(state.DoString("job.Name = 'x'").ok());
    EXPECT_FALSE(state.DoString("fox.petName = 'x'").ok());
    // The rejected write must also have left the C++ object as it was loaded.
    EXPECT_EQ(actor->mAvatarData->scale, 1.2f);
}

} // namespace
} // namespace rpg
