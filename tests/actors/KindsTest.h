// Test base for the actor kinds: small tables served from memory, with the formula parameters
// and global values a test names before it loads them.
#pragma once

#include "actors/ActorData.h"
#include "tests/actors/ActorsTest.h"

#include <map>
#include <string>

namespace rpgtest {

// Base fixture for tests that need exact numbers. A test fills the two maps first and then calls
// LoadKinds, which reads them once; an entry added after that call does not reach the loaded
// content.
class KindsTest : public ActorsTest {
protected:
    // Formula parameters and global texts by id, taken by LoadKinds.
    std::map<int, std::string> params;
    // Each text lands in the SVal column unquoted, so it must not hold a comma; lists inside it
    // use semicolons, as in "40;60;80".
    std::map<int, std::string> globals;

    // Hands over the config tables and the formula XML, then loads them together. The pet and NPC
    // tests state results worked out from these rows, so changing a number here means reworking
    // the expectations there.
    void LoadKinds() {
        // The rows below refer to these avatars by id: 11 for the heroes, 21 for the fellow, 31
        // for the NPC, 41 for the pet and 42 for the pet boss. The boss's scale of 1.8 is the
        // value its GetScale test expects.
        Table("AvatarCfg", "id,AvatarPrefab,AvatarScale,BloodBarX,BloodBarY,SkillnamePosX,SkillnamePosY,DamagePosX,"
                           "DamagePosY,CrazyPosX,CrazyPosY\n"
                           "11,Hero,1,0,2,0,2,0,1,0,1\n"
                           "21,Fellow,1,0,2,0,2,0,1,0,1\n"
                           "31,Npc,1,0,2,0,2,0,1,0,1\n"
                           "41,Pet,0.7,0,2,0,2,0,1,0,1\n"
                           "42,Boss,1.8,0,2,0,2,0,1,0,1\n");
        // Hero 1 a man, 2 a woman, 3 of gender 0.
        Table("RoleCfg", "id,Name,Desc,JobId,Sex,AvatarId,HeadId,BattleCartoonImg,WeaponId,ClothId,BattleCtrl,"
                         "RoleShowCtrl\n"
                         "1,hero_m,desc_m,101,2,11,head_m,big_m,w,c,Ctrl_B,Ctrl_S\n"
                         "2,hero_f,desc_f,101,1,11,head_f,big_f,w,c,Ctrl_B,Ctrl_S\n"
                         "3,hero_o,desc_o,101,0,11,head_o,big_o,w,c,Ctrl_B,Ctrl_S\n");
        // Only levels 1 and 5 have a row.
        Table("RoleAttributeCfg", "id,Exp,GetPoint,Hp,Sp,Atk,Matk,Def,Mdef,Hit,Dodge,Crit,Ten\n"
                                  "1,0,0,500,100,100,50,20,10,30,20,10,10\n"
                                  "5,0,0,900,140,120,60,30,20,40,30,20,20\n");
        // Job 101 at a front position, 104 behind; every rate 1.0.
        Table("JobCfg", "id,JobName,Desc,JobIcon,Position,JobType,JobBranch,JobStage,MaxJobLv,BeforeJobId,Again,"
                        "UpBaseLV,UpJobLv,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,HitRate,DodgeRate,"
                        "CritRate,TenRate,Aspd,NormalSkillIds,SkillIds,AlternativeSkills,NatureId\n"
                        "101,job_front,d,icon_front,1,1,0,1,40,0,0,1,1,10000,10000,10000,10000,10000,10000,10000,"
                        "10000,10000,10000,100,1001,1002;1003,,1\n"
                        "104,job_back,d,icon_back,4,3,2,2,40,0,0,1,1,10000,10000,10000,10000,10000,10000,10000,"
                        "10000,10000,10000,110,1001,1004,1006,4\n");
        Table("ParterCfg", "id,Name,Desc,JobIcon,HeadId,AvatarId,Position,NatureId,RaceId,JobType,StrRate,IntRate,"
                           "AgiRate,DexRate,LucRate,ViteRate,Aspd,JobStage,JobBranch,NormalSkillIds,SkillIds,"
                           "AlternativeSkills,ShowCtrl,BattleCtrl,BattleCartoonImg,Hp,Sp,Atk,Matk,Def,Mdef,Hit,Dodge,"
                           "Crit,Ten\n"
                           "301,fellow_cat,d,icon_cat,head_cat,21,2,5,2,2,3500,0,0,0,0,0,120,1,0,1001,1003,,S,B,"
                           "big_cat,100,40,35,10,18,12,45,30,12,8\n");
        // The growth rates from HpRate on are ten-thousandths per level above the first: 2500 is
        // 0.25, so 1000 life becomes 1000 × (1 + 0.25 × 4) = 2000 at level 5. ArtifactValueRate is
        // already a fraction: 10 × (1 + 0.5 × 4) = 30. MinAtk has no rate of its own and grows
        // with AtkRate.
        Table("NpcCfg", "id,Name,MonsterId,BaseLv,AvatarId,HeadId,JobType,Position,Hp,Sp,Atk,MinAtk,Matk,MinMatk,"
                        "Def,Mdef,Hit,Dodge,Crit,Ten,AttackSpeed,NatureId,RaceId,NormalSkillIds,SkillIds,"
                        "AlternativeSkills,PassiveSkills,BattleCartoonImg,Head,HPBar,BornEffect,ArtifactValue,"
                        "ArtifactValueRate,HpRate,SpRate,AtkRate,MatkRate,DefRate,MdefRate,HitRate,DodgeRate,"
                        "CritRate,TenRate\n"
                        "4501,npc_wolf,1,3,31,31,1,2,1000,50,60,50,0,0,20,10,40,20,10,5,1.2,4,2,1001,1003,,,big,"
                        "head_wolf,1,3004,10,0.5,2500,0,1500,0,1000,1000,500,500,500,500\n");
        // HpRate 1000 is 0.1 per level, so the 500 life is 950 at level 10 before any step or
        // bonus.
        Table("PetCfg", "id,Name,AvatarId,JobType,Icon,Quality,NatureType,Pos,Hp,Sp,Atk,Matk,Def,Mdef,Hit,Dodge,"
                        "Crit,Ten,AttackSpeed,NormalSkillIds,Skill1,Skill1Rate,EmptySkill,BattleCtrl,ShowCtrl,HpRate,"
                        "SpRate,AtkRate\n"
                        "501,pet_fox,41,4,icon_fox,3,4,5,500,80,45,70,25,30,50,30,15,10,1.1,1001,1002,50,1001,B,S,"
                        "1000,0,100\n");
        Table("PetBattleCfg", "id,Name,AvatarId,JobType,Head,Pos,Hp,Atk,AttackSpeed,NormalSkillIds,Skill1,HpRate\n"
                              "601,pet_boss,42,4,head_boss,1,9500,300,0.9,1001,1002,1500\n");
        // Step 1 adds 200 ten-thousandths of life per level, step 2 300; step 3 has no life rate.
        Table("PetProgressCfg", "id,Attribute1,AttributeRateAdd1,Attribute2,AttributeRateAdd2,Attribute3,"
                                "AttributeRateAdd3\n"
                                "501,7:1,7:200,7:2,7:300,9:3,9:400\n");
        // The header is written even when no global is named, so the table still exists, just
        // without rows.
        std::string globalRows = "id,IVal,FVal,SVal,Desc\n";
        for (const auto& [id, text] : globals) {
            // Global 208 becomes "208,,,40;60;80,g": IVal and FVal stay empty and the text is the
            // fourth column.
            globalRows += std::to_string(id) + ",,," + text + ",g\n";
        }
        Table("GlobalCfg", globalRows);
        std::string xml = "<Params>";
        for (const auto& [id, value] : params) {
            // The value is pasted in without escaping, so a quote, an ampersand or a "<" in it
            // would break the document.
            xml += "<Param id=\"" + std::to_string(id) + "\" value=\"" + value + "\"/>";
        }
        content.Xml("BattleFormulaParamCfg", xml + "</Params>");
        // Comes last, once every table and the XML have been handed over.
        Load();
    }
};

} // namespace rpgtest
