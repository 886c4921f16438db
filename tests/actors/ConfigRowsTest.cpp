/*
 * Checks how the records for jobs, heroes, NPCs, pets and fellows are filled from configuration
 * rows. Each test files its table texts, calls Load, and then builds records by id; a table added
 * after Load would not be seen by them. Cells that are not numbers read as 0, list cells are split
 * at semicolons, and rate columns such as HpRate hold ten-thousandths. A row that is absent or
 * lacks a required column leaves the record invalid. The log is shared by a whole test, so a check
 * that no error was logged has to come before any lookup that logs one.
 */
#include "actors/FellowData.h"
#include "actors/NpcBaseData.h"
#include "actors/PetBaseData.h"
#include "actors/ProfessionData.h"
#include "actors/RoleData.h"

#include "tests/actors/ActorsTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;
using Texts = std::vector<std::string>;

class ConfigRowsTest : public rpgtest::ActorsTest {};

// The columns from NormalSkillIds on are optional: rows 102 to 104 in JobRows end at Aspd and
// still give valid records.
constexpr const char* kJobKeys = "id,JobName,Desc,JobIcon,Position,JobType,JobBranch,JobStage,MaxJobLv,BeforeJobId,"
                                 "Again,UpBaseLV,UpJobLv,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,HitRate,"
                                 "DodgeRate,CritRate,TenRate,Aspd,NormalSkillIds,SkillIds,AlternativeSkills,NatureId";

// Row 101 fills every column but AlternativeSkills; the other rows differ only in the "Again"
// cell, so the flag can be checked by itself.
TEST_F(ConfigRowsTest, JobRows) {
    Table("JobCfg", std::string(kJobKeys) +
                        "\n"
                        "101,job_sword,desc,icon_sword,2,1,0,1,40,0,1,10,20,2500,1000,12000,0,5000,0,10000,0,0,0,"
                        "90,1001;1002:3,1003:2,,4\n"
                        "102,job_a,d,i,4,2,1,2,50,101,0,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
                        "103,job_b,d,i,4,2,1,2,50,101,-1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
                        "104,job_c,d,i,4,2,1,2,50,101,x,1,1,1,1,1,1,1,1,1,1,1,1,1\n");
    Load();

    const ProfessionData sword(101);
    ASSERT_TRUE(sword.valid);
    EXPECT_EQ(sword.ID(), 101);
    EXPECT_EQ(sword.Name(), "job_sword");
    EXPECT_EQ(sword.Position(), 2);
    EXPECT_EQ(sword.ProfessionType(), static_cast<int>(ProfessionType::Pro_Type_Sword));
    EXPECT_EQ(sword.Step(), 1);
    EXPECT_EQ(sword.MaxProfessionLv(), 40);
    EXPECT_TRUE(sword.IsReincarnation());
    EXPECT_EQ(sword.UpgradeJobLv(), 20);
    // Rates are divided by 10000: 2500 becomes 0.25, which a float holds exactly. 1000 and 12000
    // become 0.1 and 1.2, which it does not, hence the tolerant comparison for those two.
    EXPECT_EQ(sword.HpRate(), 0.25f);
    EXPECT_FLOAT_EQ(sword.SpRate(), 0.1f);
    EXPECT_FLOAT_EQ(sword.AtkRate(), 1.2f);
    EXPECT_EQ(sword.DefRate(), 0.5f);
    EXPECT_EQ(sword.HitRate(), 1.0f);
    // The attack speed is no rate and is taken as written.
    EXPECT_EQ(sword.AttackSpeed(), 90.0f);
    // Entries are kept as text, and the part after the colon is not split off here.
    EXPECT_EQ(sword.NormalSkillIds(), (Texts{"1001", "1002:3"}));
    EXPECT_EQ(sword.SkillIds(), (Texts{"1003:2"}));
    EXPECT_FALSE(sword.AlternativeSkills()); // an empty cell gives no list
    EXPECT_EQ(sword.NatureId(), 4);
    EXPECT_EQ(sword.WeaponType(), 0);

    // "Again": 0, negative and non-numbers are false.
    for (const int id : {102, 103, 104}) {
        const ProfessionData job(id);
        EXPECT_TRUE(job.valid) << id;
        EXPECT_FALSE(job.IsReincarnation()) << id;
        EXPECT_FALSE(job.NormalSkillIds()) << id; // no column in the short row
    }

    // No row: nothing logged, invalid, even the id stays 0.
    const ProfessionData none(999);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.ID(), 0);
    EXPECT_FALSE(log.Has(LogType::Error, ""));

    ProfessionData disposed(101);
    // Dispose drops the lists and also clears the valid flag, so a disposed record looks like one
    // without a row.
    disposed.Dispose();
    EXPECT_FALSE(disposed.valid);
    EXPECT_FALSE(disposed.NormalSkillIds());
    EXPECT_FALSE(disposed.SkillIds());
}

// A gap in a row is the record's failure, not the load's: Load succeeds, the error is logged when
// the record is built, and GoodCfg from the same load still answers.
TEST_F(ConfigRowsTest, ARowLackingARequiredColumnIsInvalidAndTheTableStillLoads) {
    struct Case {
        const char* table;
        const char* text;
        const char* column;
    };
    // Each entry names the column that the log has to mention. The tables break off early except
    // ParterCfg, which has Aspd but lacks ViteRate, so the gap is found by column name and not by
    // the length of the row.
    const Case cases[] = {
        {"JobCfg", "id,JobName,Desc\n7,a,b\n", "JobIcon"},
        {"NpcCfg", "id,MonsterId\n7,3\n", "Name"},
        {"PetCfg", "id,AvatarId\n7,3\n", "Name"},
        {"PetBattleCfg", "id,AvatarId\n7,3\n", "Name"},
        {"ParterCfg",
         "id,Name,Desc,JobIcon,HeadId,AvatarId,Position,NatureId,RaceId,JobType,StrRate,IntRate,AgiRate,DexRate,"
         "LucRate,Aspd\n7,a,b,c,d,1,1,1,1,1,1,1,1,1,1,1\n",
         "ViteRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // This has to come first, as it clears the filed tables and the log. Three cases expect
        // 'Name', so a message left from an earlier one could satisfy the check.
        Unload();
        Table(c.table, c.text);
        Table("GoodCfg", "id,v\n1,2\n");
        Load();
        // Starts as true so that a branch that forgot to set it would fail the check below.
        bool valid = true;
        const std::string table = c.table;
        if (table == "JobCfg") {
            valid = ProfessionData(7).valid;
        } else if (table == "NpcCfg") {
            valid = NpcBaseData(7).valid;
        } else if (table == "PetCfg") {
            // The record is kept in a variable because the skill list is checked too: a row that
            // fails must not leave half a list behind.
            const PetBaseData pet(7);
            valid = pet.valid;
            EXPECT_TRUE(pet.testSkills.empty());
        } else if (table == "PetBattleCfg") {
            valid = PetBossBaseData(7).valid;
        } else {
            // ParterCfg ends up here, and so would any table added to the cases without a branch
            // of its own.
            valid = FellowBaseData(7).valid;
        }
        EXPECT_FALSE(valid);
        // The message has to give both table and row, so that a broken table can be found from the
        // log alone.
        EXPECT_TRUE(log.Has(LogType::Error, table + ": row 7")) << c.column;
        EXPECT_TRUE(log.Has(LogType::Error, std::string("'") + c.column + "'")) << c.column;
        EXPECT_EQ(ConfigMgr::Instance().getValue(1, "v", "GoodCfg"), std::optional<std::string>("2"));
    }
}

// Covers the two hero tables: attributes with one row per level id, and the role rows with names,
// job and looks.
TEST_F(ConfigRowsTest, HeroRows) {
    // GetAttr numbers these columns from Hp = 7 to Ten = 16, so id 9 is Atk with 45 in row 1. Row
    // 2 stops after Atk.
    Table("RoleAttributeCfg", "id,Exp,GetPoint,Hp,Sp,Atk,Matk,Def,Mdef,Hit,Dodge,Crit,Ten\n"
                              "1,100,5,500,60,45,30,20,15,10,8,6,4\n"
                              "2,200,5,x,,46\n");
    Table("RoleCfg", "id,Name,Desc,JobId,Sex,AvatarId,HeadId,BattleCartoonImg,WeaponId,ClothId,BattleCtrl,"
                     "RoleShowCtrl\n"
                     "1,hero_ann,desc,101,1,11,head_ann,big_ann,Sword_01,Cloth_01,Ctrl_Battle,Ctrl_Show\n"
                     "2,hero_bob\n");
    Load();

    const RoleAttributeData one(1);
    ASSERT_TRUE(one.valid);
    EXPECT_EQ(one.exp, 100);
    EXPECT_EQ(one.gainPoint, 5);
    struct Attr {
        int id;
        int value;
    };
    // Ids on both sides of 7 to 16, and a negative one, answer 0 instead of reaching outside the
    // stored values.
    for (const Attr a : {Attr{3, 0}, Attr{6, 0}, Attr{7, 500}, Attr{9, 45}, Attr{16, 4}, Attr{17, 0}, Attr{-5, 0}}) {
        EXPECT_EQ(one.GetAttr(a.id), a.value) << a.id;
    }
    // A cell that is not a number, an empty one and a missing one all stay 0.
    const RoleAttributeData two(2);
    EXPECT_EQ(two.GetAttr(7), 0);
    EXPECT_EQ(two.GetAttr(8), 0);
    // Atk stands behind two unusable cells and is still read: a bad cell does not end the row.
    EXPECT_EQ(two.GetAttr(9), 46);
    EXPECT_EQ(two.GetAttr(10), 0);

    const RoleAttributeData none(99);
    EXPECT_FALSE(none.valid);
    // The count shows that one construction logs the failure once, not once per column.
    EXPECT_EQ(log.Count(LogType::Error, "加载角色属性数据失败 id = 99"), 1);
    // Runs past both ends of the known ids, so a record without a row answers 0 for stored and
    // unknown attributes alike.
    for (int id = 1; id <= 20; ++id) {
        EXPECT_EQ(none.GetAttr(id), 0);
    }
    RoleAttributeData disposed(1);
    disposed.Dispose();
    EXPECT_EQ(disposed.GetAttr(7), 0);

    const RoleBaseData ann(1);
    ASSERT_TRUE(ann.valid);
    EXPECT_EQ(ann.Id, 1);
    EXPECT_EQ(ann.Name, "hero_ann");
    EXPECT_EQ(ann.professionId, 101);
    // The Sex cell of row 1 is 1, which is the value of Female in this enum.
    EXPECT_EQ(ann.sex, static_cast<int>(Role_Gender::Female));
    EXPECT_EQ(ann.avatarId, 11);
    EXPECT_EQ(ann.headId, "head_ann");
    EXPECT_EQ(ann.WeaponPath, "Sword_01");
    EXPECT_EQ(ann.ShowCtrlPath, "Ctrl_Show");
    // Row 2 ends after the name, and the fields it does not reach keep their zero values.
    const RoleBaseData bob(2);
    EXPECT_TRUE(bob.valid); // every column is optional
    EXPECT_EQ(bob.professionId, 0);
    EXPECT_FALSE(RoleBaseData(3).valid);
    EXPECT_TRUE(log.Has(LogType::Error, "角色3不存在"));
}

// The wolf fills nearly every column; the rat stops after BaseLv, which shows that nothing behind
// that column is required.
TEST_F(ConfigRowsTest, NpcRows) {
    Table("NpcCfg", "id,Name,MonsterId,BaseLv,AvatarId,HeadId,JobType,Position,Hp,Sp,Atk,MinAtk,Matk,MinMatk,Def,"
                    "Mdef,Hit,Dodge,Crit,Ten,AttackSpeed,NatureId,RaceId,NormalSkillIds,SkillIds,AlternativeSkills,"
                    "PassiveSkills,BattleCartoonImg,Head,BornEffect,ArtifactValue,ArtifactValueRate,HpRate,SpRate,"
                    "AtkRate,MatkRate,DefRate,MdefRate,HitRate,DodgeRate,CritRate,TenRate,HPBar\n"
                    "9001,npc_wolf,3,5,21,7,1,2,2000,50,120.5,100,0,0,30,20,10,5,5,2,1.2,2,3,1001,1002;1003,,1005,"
                    "big_wolf,head_wolf,8,12,0.5,2500,0,1500,0,100,0,0,0,0,0,1\n"
                    "9002,npc_rat,3,1\n");
    Load();

    const NpcBaseData wolf(9001);
    ASSERT_TRUE(wolf.valid);
    EXPECT_EQ(wolf.npcId, 9001);
    EXPECT_EQ(wolf.npcName, "npc_wolf");
    EXPECT_EQ(wolf.level, 5);
    // Two columns describe the head: HeadId is a number, and Head is the icon's name checked
    // below.
    EXPECT_EQ(wolf.headId, 7);
    EXPECT_EQ(wolf.life, 2000.0f);
    EXPECT_EQ(wolf.attack, 120.5f);
    EXPECT_EQ(wolf.attackSpeed, 1.2f);
    EXPECT_EQ(wolf.normalSkillIds, (Texts{"1001"}));
    EXPECT_EQ(wolf.skillIds, (Texts{"1002", "1003"}));
    EXPECT_FALSE(wolf.alternativeSkills);
    EXPECT_EQ(wolf.PassiveSkills, (Texts{"1005"}));
    EXPECT_EQ(wolf.headIcon, "head_wolf");
    EXPECT_EQ(wolf.bornEffectId, 8);
    EXPECT_EQ(wolf.GodPower, 12.0f);
    EXPECT_EQ(wolf.GodPowerRate, 0.5f); // as written
    // Unlike the rate above, these cells hold ten-thousandths: 1500 becomes 0.15 and 100 becomes
    // 0.01.
    EXPECT_EQ(wolf.hpRate, 0.25f);
    EXPECT_FLOAT_EQ(wolf.atkRate, 0.15f);
    EXPECT_FLOAT_EQ(wolf.defRate, 0.01f);
    EXPECT_TRUE(wolf.showHpBar);

    const NpcBaseData rat(9002);
    EXPECT_TRUE(rat.valid);
    EXPECT_FALSE(rat.showHpBar); // no "HPBar"
    EXPECT_EQ(rat.hpRate, 0.0f);

    const NpcBaseData none(5);
    EXPECT_FALSE(none.valid);
    // A missing NPC row is logged at the plain level, while missing pets and roles are logged as
    // errors.
    EXPECT_TRUE(log.Has(LogType::Log, "NPC配置不存在！ID: 5"));
    // The static reader accepts a null row and answers 0, so a caller need not test the row first.
    EXPECT_EQ(NpcBaseData::ReadAttrRate(nullptr, "HpRate"), 0.0f);
}

// Each row has three skill slots, each with an id and a rate list. From them the record builds the
// slots as written, and testSkills, the list of usable skills at level 1 with a single rate.
TEST_F(ConfigRowsTest, PetRowsAndTheirSkills) {
    const std::string keys = "id,Name,AvatarId,JobType,Icon,Head,Quality,NatureType,Pos,Hp,Atk,NormalSkillIds,Skill1,"
                             "Skill1Rate,Skill2,Skill2Rate,Skill3,Skill3Rate,EmptySkill,BattleCtrl,ShowCtrl,HpRate\n";
    // Skill3 has no rate: its default skill takes the default rate.
    Table("PetCfg", keys + "501,pet_fox,31,3,icon_fox,head_fox,4,2,5,950,80,1001,0,,2001,30;40,3001,,2002,"
                           "Ctrl_Fox,Show_Fox,2500\n"
                           "502,pet_owl,31,3,icon_owl,,1,1,5,900,70,,4001,x;50\n");
    // Both tables share the same keys, so the differences checked below come from the record types
    // and not from the columns.
    Table("PetBattleCfg", keys + "601,boss_fox,31,3,icon_boss,head_boss,4,2,5,9500,800,,2001,25\n");
    Load();

    const PetBaseData fox(501);
    ASSERT_TRUE(fox.valid);
    EXPECT_EQ(fox.petName, "pet_fox");
    EXPECT_EQ(fox.headIcon, "icon_fox");
    EXPECT_EQ(fox.natureId, 2);
    EXPECT_EQ(fox.position, 5);
    EXPECT_EQ(fox.life, 950.0f);
    EXPECT_EQ(fox.emptySkillId, 2002);
    EXPECT_EQ(fox.hpRate, 0.25f);
    ASSERT_TRUE(fox.skills);
    // A skill id of 0 keeps its slot, so the later skills stay at their own index, but it has no
    // rate list at all.
    EXPECT_EQ((*fox.skills)[0].SkillId(), 0);
    EXPECT_FALSE((*fox.skills)[0].TriggerRate());
    EXPECT_EQ((*fox.skills)[1].SkillId(), 2001);
    EXPECT_EQ((*fox.skills)[1].TriggerRate(), (std::vector<std::int32_t>{30, 40}));
    EXPECT_EQ((*fox.skills)[2].SkillId(), 3001);
    // The rate cell is empty as it is for the first slot, but with a real skill id the list exists
    // and is merely empty.
    EXPECT_EQ((*fox.skills)[2].TriggerRate(), std::vector<std::int32_t>{});
    // The slot with id 0 is left out. Of the rates 30;40 only the first is used, and the skill
    // without a rate gets 100.
    EXPECT_EQ(fox.testSkills, (std::vector<SkillParam>{{2001, 1, 30}, {3001, 1, 100}}));

    // Skill1 always takes rate 100; a rate part that is not a number is 0.
    const PetBaseData owl(502);
    // Taking the first rate would give 0 here, since "x" is not a number, but the first slot does
    // not look at its rates.
    EXPECT_EQ(owl.testSkills, (std::vector<SkillParam>{{4001, 1, 100}}));
    EXPECT_EQ((*owl.skills)[0].TriggerRate(), (std::vector<std::int32_t>{0, 50}));

    // The pet boss reads its own table once, its head icon from "Head".
    const PetBossBaseData boss(601);
    ASSERT_TRUE(boss.valid);
    EXPECT_EQ(boss.petId, 601);
    EXPECT_EQ(boss.headIcon, "head_boss");
    EXPECT_EQ(boss.life, 9500.0f);
    // The cell says 25, yet the boss's first skill gets 100 just as a pet's does.
    EXPECT_EQ(boss.testSkills, (std::vector<SkillParam>{{2001, 1, 100}}));
    EXPECT_FALSE(PetBossBaseData(501).valid); // not a "PetBattleCfg" row

    const PetBaseData none(7);
    EXPECT_FALSE(none.valid);
    EXPECT_FALSE(none.skills);
    // Without a row the slots are absent while testSkills is an empty list, so only the slots need
    // a test before use.
    EXPECT_TRUE(none.testSkills.empty());
    EXPECT_TRUE(log.Has(LogType::Error, "宠物配置不存在！ID: 7"));

    PetBaseData disposed(501);
    disposed.Dispose();
    EXPECT_FALSE(disposed.skills);
    EXPECT_FALSE(disposed.normalSkillIds);
}

// Attribute cells hold id:value pairs filed by step number, with plain values and rates in
// separate maps. The numbers in the column names are the map keys.
TEST_F(ConfigRowsTest, PetProgressSteps) {
    Table("PetProgressCfg", "id,Attribute1,AttributeRateAdd1,Attribute2,AttributeRateAdd2,Attribute3,Attribute4,"
                            "Attribute5,AttributeRateAdd5\n"
                            "501,9:500;x;10:300,7:100,,11:x:1,8:20,7:1;8:2,13:5,9:250\n");
    Load();
    const PetAdvanceData steps(501);
    // The "x" between the two pairs is dropped by itself, and its neighbours keep their order.
    const std::vector<ValType> first = {{9, 500}, {10, 300}};
    EXPECT_EQ(steps.advanceData.at(1), first);
    EXPECT_EQ(steps.advanceRateData.at(1), (std::vector<ValType>{{7, 100}}));
    EXPECT_FALSE(steps.advanceData.count(2));         // an empty cell files nothing
    // The step is filed although its only entry was unusable, so a step can be present with
    // nothing in it, unlike one whose cell is empty.
    EXPECT_TRUE(steps.advanceRateData.at(2).empty()); // three parts are skipped
    EXPECT_EQ(steps.advanceData.at(4), (std::vector<ValType>{{7, 1}, {8, 2}}));
    EXPECT_EQ(steps.advanceData.at(5), (std::vector<ValType>{{13, 5}}));
    EXPECT_EQ(steps.advanceRateData.at(5), (std::vector<ValType>{{9, 250}}));
    // Steps 1, 3, 4 and 5 have values.
    EXPECT_EQ(steps.advanceData.size(), 4u);
    // Steps 1, 2 and 5 have rates; steps 3 and 4 have no rate column in this table.
    EXPECT_EQ(steps.advanceRateData.size(), 3u);

    const PetAdvanceData none(502);
    EXPECT_TRUE(none.advanceData.empty());
    EXPECT_TRUE(log.Has(LogType::Error, "宠物进阶表中没有宠物配置！ID: 502"));
}

// Fellows use one table for the record itself and a second, by level id, for experience and cost.
TEST_F(ConfigRowsTest, FellowRows) {
    Table("ParterCfg", "id,Name,Desc,JobIcon,HeadId,AvatarId,Position,NatureId,RaceId,JobType,StrRate,IntRate,"
                       "AgiRate,DexRate,LucRate,ViteRate,Aspd,JobStage,JobBranch,NormalSkillIds,SkillIds,"
                       "AlternativeSkills,ShowCtrl,BattleCtrl,BattleCartoonImg,Hp,Sp,Atk,Matk,Def,Mdef,Hit,Dodge,"
                       "Crit,Ten\n"
                       "301,fellow_cat,desc,icon_thief,head_cat,41,5,3,2,2,3500,1000,12000,0,2500,5000,95,1,0,1001,"
                       "1002:2,,Show_Cat,Battle_Cat,big_cat,300,40,x,25,18,12,9,7,5,3\n");
    Table("ParterAttributeCfg", "id,Exp,Money\n1,50,100\n2,80\n");
    Load();

    const FellowBaseData cat(301);
    ASSERT_TRUE(cat.valid);
    EXPECT_EQ(cat.Id, 301);
    // The icon comes from HeadId, although the row also has a JobIcon.
    EXPECT_EQ(cat.HeadIcon, "head_cat");
    EXPECT_EQ(cat.Position, 5);
    EXPECT_EQ(cat.JobType, static_cast<int>(ProfessionType::Pro_Type_Thief));
    EXPECT_FLOAT_EQ(cat.STRRate, 0.35f);
    EXPECT_FLOAT_EQ(cat.AGIRate, 1.2f);
    EXPECT_EQ(cat.LUCKRate, 0.25f);
    EXPECT_EQ(cat.VITRate, 0.5f);
    EXPECT_EQ(cat.AttackSpeed, 95.0f);
    EXPECT_EQ(cat.JobStage, 1);
    EXPECT_EQ(cat.SkillIds, (Texts{"1002:2"}));
    EXPECT_EQ(cat.BattleAnimCtrl, "Battle_Cat");
    // The ids are those of the hero attributes: 7 is Hp and 16 is Ten, and ids below 7 are not
    // stored.
    EXPECT_EQ(cat.GetAttr(7), 300);
    EXPECT_EQ(cat.GetAttr(9), 0); // not a number
    EXPECT_EQ(cat.GetAttr(16), 3);
    EXPECT_EQ(cat.GetAttr(6), 0);

    const FellowBaseData none(302);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.Id, 0);
    // A missing fellow row is silent. The check has to stand before the lookup of level 9 below,
    // which does log an error.
    EXPECT_FALSE(log.Has(LogType::Error, ""));

    FellowBaseData disposed(301);
    disposed.Dispose();
    EXPECT_FALSE(disposed.valid);
    EXPECT_FALSE(disposed.NormalSkillIds);
    // The attribute values are cleared as well, so a disposed record can still be asked and
    // answers 0.
    EXPECT_EQ(disposed.GetAttr(7), 0);

    const FellowAttributeData one(1);
    EXPECT_TRUE(one.valid);
    EXPECT_EQ(one.exp, 50);
    EXPECT_EQ(one.upgradeCost, 100);
    // Row 2 ends after Exp, so the cost reads as 0.
    EXPECT_EQ(FellowAttributeData(2).upgradeCost, 0);
    EXPECT_FALSE(FellowAttributeData(9).valid);
    EXPECT_TRUE(log.Has(LogType::Error, "加载角色属性数据失败 id = 9"));
}

} // namespace
} // namespace rpg
