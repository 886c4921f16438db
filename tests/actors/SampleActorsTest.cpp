// The sample content's actor rows, read from content/sample as the host reads them.
#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/FellowData.h"
#include "actors/NpcBaseData.h"
#include "actors/PetBaseData.h"
#include "actors/ProfessionData.h"
#include "actors/RoleData.h"
#include "foundation/GlobalConfig.h"
#include "tests/actors/ActorsTest.h"
#include "tests/fixtures/StateHash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

// Loads the shipped sample files before each test, where KindsTest uses small tables of its own.
// An edit to the sample content can therefore fail these tests without any change in code.
class SampleActorsTest : public rpgtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        LoadSample();
    }

    // Hands every config table and XML document to content before ConfigMgr is first asked for,
    // then checks that loading finished. Directory order is unspecified, so nothing may depend on
    // which file comes first. A failed ASSERT leaves only this function, but when it happens
    // during SetUp googletest does not run the test body.
    void LoadSample() {
        const std::filesystem::path root = std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content";
        for (const auto& entry : std::filesystem::directory_iterator(root / "Config")) {
            // The file name without its extension is the table's name, so renaming a file renames
            // its table.
            content.Table(entry.path().stem().string(), ReadFile(entry.path()));
        }
        for (const auto& entry : std::filesystem::directory_iterator(root / "Xml")) {
            content.Xml(entry.path().stem().string(), ReadFile(entry.path()));
        }
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
    }

    // Binary mode keeps the bytes as they are on disk, without newline conversion on Windows. A
    // file that cannot be opened gives an empty string and no failure here.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The smallest record that answers as a pet, so that GetScale can be checked without building one
// from a row.
class SamplePet final : public ActorData {
public:
    [[nodiscard]] bool IsPet() const override { return true; }
};

TEST_F(SampleActorsTest, EveryRowReadsAndFindsItsAvatar) {
    // Gathers the avatar ids of all kinds on the way, so that one loop can check them at the end.
    std::vector<std::int32_t> avatars;
    std::vector<std::int32_t> jobTypes;
    for (const std::int32_t id : {1, 2}) {
        const RoleBaseData hero(id);
        // Must hold before professionId is used for the next lookup.
        ASSERT_TRUE(hero.valid) << id;
        const ProfessionData job(hero.professionId);
        ASSERT_TRUE(job.valid) << id;
        jobTypes.push_back(job.ProfessionType());
        avatars.push_back(hero.avatarId);
    }
    EXPECT_NE(jobTypes[0], jobTypes[1]); // two heroes of different professions
    for (std::int32_t kind = 1; kind <= 5; ++kind) {
        // The first job of each kind has the id kind × 100 + 1, so 101, 201 and so on up to 501.
        const ProfessionData job(kind * 100 + 1);
        EXPECT_TRUE(job.valid) << kind;
        EXPECT_EQ(job.ProfessionType(), kind);
    }
    for (std::int32_t level = 1; level <= 10; ++level) {
        EXPECT_TRUE(RoleAttributeData(level).valid) << level;
        EXPECT_TRUE(FellowAttributeData(level).valid) << level;
    }
    const FellowBaseData fellow(301);
    ASSERT_TRUE(fellow.valid);
    avatars.push_back(fellow.AvatarId);
    for (const std::int32_t id : {9001, 9002, 9003}) {
        const NpcBaseData npc(id);
        ASSERT_TRUE(npc.valid) << id;
        avatars.push_back(npc.avatarId);
    }
    const PetBaseData pet(501);
    ASSERT_TRUE(pet.valid);
    avatars.push_back(pet.avatarId);
    EXPECT_EQ(pet.testSkills, (std::vector<SkillParam>{{1002, 1, 100}, {1003, 1, 30}, {1005, 1, 20}}));
    const PetBossBaseData boss(601);
    ASSERT_TRUE(boss.valid);
    avatars.push_back(boss.avatarId);
    const PetAdvanceData steps(501);
    EXPECT_EQ(steps.advanceData.size(), 5u);
    EXPECT_EQ(steps.advanceRateData.size(), 5u);
    for (const std::int32_t id : avatars) {
        EXPECT_TRUE(AvatarData(id).valid) << id;
    }

    // The global values the actor records read.
    const GlobalConfig& globals = GlobalConfig::Instance();
    for (const std::int32_t id : {0, 42, 43, 44, 45}) {
        // Tests only that the optional holds a value; the text itself is compared just for 208.
        EXPECT_TRUE(globals.GetConfigStrValue(id)) << id;
    }
    EXPECT_EQ(globals.GetConfigStrValue(208), std::optional<std::string>("40;60;80"));
    SamplePet scaled;
    scaled.SetUsedSkill(std::vector<SkillParam>{{1002, 4}, {1003, 5}});
    // Skill levels 4 and 5 give 1.2, and two of level 6 give 1.5. The second call on the same
    // record shows that the scale follows the new skills.
    EXPECT_FLOAT_EQ(scaled.GetScale(), 1.2f);
    scaled.SetUsedSkill(std::vector<SkillParam>{{1002, 6}, {1003, 6}});
    EXPECT_FLOAT_EQ(scaled.GetScale(), 1.5f);
    // Checked last, so that it covers all the rows read above.
    EXPECT_FALSE(log.Has(LogType::Error, ""));
    EXPECT_FALSE(log.Has(LogType::Warning, ""));
}

// Every number of the sample rows that the kinds' attribute formulas read, and the value rules
// of a record filled from them: single-precision rates and products, server writes in both
// precisions.
std::uint64_t HashSampleActors() {
    // The constant in the last test stands for exactly this sequence of values and types. Adding,
    // dropping, reordering or retyping an entry calls for a new constant.
    rpgtest::StateHash hash;
    for (std::int32_t kind = 1; kind <= 5; ++kind) {
        const ProfessionData job(kind * 100 + 1);
        hash.Add(job.HpRate()).Add(job.SpRate()).Add(job.AtkRate()).Add(job.MagicAtkRate()).Add(job.DefRate());
        hash.Add(job.MagicDefRate()).Add(job.HitRate()).Add(job.DodgeRate()).Add(job.CritRate());
        hash.Add(job.TenacityRate()).Add(job.AttackSpeed()).Add(job.Position());
    }
    for (std::int32_t level = 1; level <= 10; ++level) {
        const RoleAttributeData row(level);
        for (std::int32_t id = 7; id <= 16; ++id) {
            hash.Add(row.GetAttr(id));
        }
    }
    const FellowBaseData fellow(301);
    hash.Add(fellow.STRRate).Add(fellow.INTRate).Add(fellow.AGIRate).Add(fellow.DEXRate).Add(fellow.LUCKRate);
    hash.Add(fellow.VITRate).Add(fellow.AttackSpeed);
    for (const std::int32_t id : {9001, 9002, 9003}) {
        const NpcBaseData npc(id);
        hash.Add(npc.life).Add(npc.attack).Add(npc.defense).Add(npc.hpRate).Add(npc.atkRate).Add(npc.GodPowerRate);
    }
    const PetBaseData pet(501);
    hash.Add(pet.life).Add(pet.hpRate).Add(pet.atkRate).Add(pet.matkRate).Add(pet.attackSpeed);
    // The loop reads a data member of a temporary directly, which keeps the whole temporary alive
    // until the loop ends. Going through a function that returns a reference would not extend its
    // life in the same way.
    for (const auto& [step, pairs] : PetAdvanceData(501).advanceRateData) {
        for (const ValType& pair : pairs) {
            hash.Add(step).Add(pair.id).Add(pair.val);
        }
    }
    const AvatarData avatar(11);
    hash.Add(avatar.scale).Add(avatar.modelSize).Add(avatar.bloodBarPos.y).Add(avatar.buffTextPos.y);

    // Belongs to no config row, so the values read from it come from the writes below.
    ActorData record;
    for (std::int32_t id = 1; id <= 21; ++id) {
        record.SetAdditionalAttr(id, static_cast<float>(id) * 1.7f);
        // The percent for an attribute is stored 30 ids higher: id 7 gets 7 × 1.7 = 11.9 added,
        // and id 37 holds its percent of 0.091.
        record.SetAdditionalAttrPercent(id + 30, static_cast<float>(id) * 0.013f);
    }
    // Runs before the loop of server writes, so these results rest on the additional and percent
    // values alone.
    for (std::int32_t id = 7; id <= 18; ++id) {
        hash.Add(record.CalcSecondAttr(id)).Add(record.GetLocalSecondAttr(id));
    }
    // Writes each id as a double and again as a float, because the two types may be stored by
    // different rules. The products are whole numbers of at most 101 × 37 = 3737, exact in both
    // types, so the input itself brings in no rounding.
    for (std::int32_t id = 22; id <= 101; ++id) {
        record.SetServerSecondAttr(id, static_cast<double>(id) * 37.0);
        hash.Add(record.GetSeverSecondAttr(id));
        record.SetServerSecondAttr(id, static_cast<float>(id) * 37.0f);
        hash.Add(record.GetAdditionalAttrPercent(id));
    }
    return hash.Value();
}

// Compares the reload before the constant. A failure of the first check points to state left over
// between loads, a failure of the second alone to changed content, formulas or floating-point
// results.
TEST_F(SampleActorsTest, ReadTwiceTheSameBitsOnEveryCompiler) {
    const std::uint64_t first = HashSampleActors();
    // Drops the loaded content, so that the second hash comes from a fresh read of the files and
    // not from records still in memory.
    Unload();
    LoadSample();
    EXPECT_EQ(HashSampleActors(), first);
    // The same value under GCC and Clang; it changes with the sample content.
    EXPECT_EQ(first, 14617031900919773883u);
}

} // namespace
} // namespace rpg
