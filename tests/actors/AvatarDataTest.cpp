#include "actors/AvatarData.h"

#include "tests/actors/ActorsTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::LogType;

class AvatarDataTest : public rpgtest::ActorsTest {
protected:
    static constexpr const char* kKeys = "id,AvatarPrefab,AvatarScale,BloodBarX,BloodBarY,SkillnamePosX,SkillnamePosY,"
                                         "DamagePosX,DamagePosY,CrazyPosX,CrazyPosY";
};

TEST_F(AvatarDataTest, ColumnsDefaultsAndTheAnchorCarryOver) {
    Table("AvatarCfg", std::string(kKeys) +
                           ",BuffIconPosX,BuffTextPosY,AvatarSize,ShadowScale,Rot,Offset,IdleSound,RunSound,DieSound\n"
                           // Both buff anchors take what the pair before left: x 3 then y 2.
                           "1,Hero_01,1.2,0,1.8,0,2.1,0.1,1.5,1.5,2,3,,0.6,0.8,0;180;0,0.1;0;-0.2, idle_01 ,run_01,\n"
                           // Scale 0 and unparsable become 1; a cell that is not a number is 0.
                           "2,Npc_01,0,x,1,1,1,1,1,4,5,7,8,x,1,1;2,,,\n"
                           "3,Npc_02,x,1,1,1,1,1,1,1,1\n"
                           "4,,1,1,1,1,1,1,1,1,1\n");
    Load();

    const AvatarData hero(1);
    EXPECT_TRUE(hero.valid);
    EXPECT_EQ(hero.id, 1);
    EXPECT_EQ(hero.templateName, "Hero_01");
    EXPECT_EQ(hero.scale, 1.2f);
    EXPECT_EQ(hero.bloodBarPos, engine::Vector3(0, 1.8f, 0));
    EXPECT_EQ(hero.crazyPos, engine::Vector3(1.5f, 2.0f, 0));
    // "BuffIconPosX" 3 without "BuffIconPosY": the crazy anchor's y; then x 3 with "BuffTextPosY" empty (0).
    EXPECT_EQ(hero.buffIconPos.x, 3.0f);
    EXPECT_EQ(hero.buffIconPos.y, 2.0f);
    EXPECT_EQ(hero.buffTextPos.x, 3.0f);
    EXPECT_EQ(hero.buffTextPos.y, 0.0f);
    EXPECT_EQ(hero.modelSize, 0.6f);
    EXPECT_EQ(hero.shadowScale, 0.8f);
    EXPECT_EQ(hero.rot.y, 180.0f);
    EXPECT_EQ(hero.offset.z, -0.2f);
    EXPECT_EQ(hero.IdleSound(), "idle_01");
    EXPECT_EQ(hero.RunSound(), "run_01");
    EXPECT_EQ(hero.DieSound(), "");
    EXPECT_EQ(hero.HitSound(), ""); // no column

    const AvatarData odd(2);
    EXPECT_TRUE(odd.valid);
    EXPECT_EQ(odd.scale, 1.0f);
    EXPECT_EQ(odd.bloodBarPos.x, 0.0f);
    EXPECT_EQ(odd.modelSize, 0.0f);               // present, not a number
    EXPECT_EQ(odd.rot, engine::Vector3(0, 0, 0)); // two parts give the zero vector

    // No buff columns at all: both anchors at the crazy anchor; sizes at their defaults.
    const AvatarData plain(3);
    EXPECT_EQ(plain.scale, 1.0f);
    EXPECT_EQ(plain.buffIconPos, engine::Vector3(1, 1, 0));
    EXPECT_EQ(plain.buffTextPos, engine::Vector3(1, 1, 0));
    EXPECT_EQ(plain.modelSize, 0.5f);
    EXPECT_EQ(plain.shadowScale, 1.0f);
    EXPECT_FALSE(log.Has(LogType::Error, ""));

    // An empty template name is logged, and the record still counts.
    const AvatarData unnamed(4);
    EXPECT_TRUE(unnamed.valid);
    EXPECT_TRUE(log.Has(LogType::Error, "没有找到相应的AvatarPrefab配置: 4"));
}

TEST_F(AvatarDataTest, AMissingRowOrRequiredColumnLeavesItInvalid) {
    Table("AvatarCfg", "id,AvatarPrefab,AvatarScale,BloodBarX,BloodBarY,SkillnamePosX,SkillnamePosY,DamagePosX,"
                       "DamagePosY,CrazyPosX\n"
                       "5,Hero_05,2,1,1,1,1,1,1,1\n");
    Load();

    const AvatarData missing(77);
    EXPECT_FALSE(missing.valid);
    EXPECT_EQ(missing.id, 0);
    EXPECT_TRUE(log.Has(LogType::Error, "没有找到相应的avatar配置: 77"));

    // Downloaded content lacking "CrazyPosY": logged with table, row and column, every field zero.
    const AvatarData broken(5);
    EXPECT_FALSE(broken.valid);
    EXPECT_EQ(broken.id, 0);
    EXPECT_EQ(broken.scale, 0.0f);
    EXPECT_EQ(broken.templateName, "");
    EXPECT_TRUE(log.Has(LogType::Error, "AvatarCfg: row 5"));
    EXPECT_TRUE(log.Has(LogType::Error, "'CrazyPosY'"));
}

TEST_F(AvatarDataTest, DisposeRunsOnce) {
    Table("AvatarCfg", std::string(kKeys) + "\n1,Hero_01,1,1,1,1,1,1,1,1,1\n");
    Load();
    AvatarData avatar(1);
    avatar.bodyTexture = "body";
    avatar.initEffects = std::vector<std::int32_t>{5};
    avatar.Dispose();
    EXPECT_TRUE(avatar.mbDisposed);
    EXPECT_EQ(avatar.bodyTexture, "");
    EXPECT_FALSE(avatar.initEffects);
    avatar.bodyTexture = "again";
    avatar.Dispose();
    EXPECT_EQ(avatar.bodyTexture, "again");
    EXPECT_EQ(avatar.templateName, "Hero_01");
}

} // namespace
} // namespace rpg
