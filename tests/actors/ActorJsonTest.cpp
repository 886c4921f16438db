// The actor JSON form over the sample content: what each kind writes, that reading it back gives
// the same record and text, and that a malformed form read from outside gives no record.
#include "actors/ActorData.h"

#include "actors/FellowActorData.h"
#include "actors/GvGMark.h"
#include "actors/HeroActorData.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "skills/SkillManager.h"
#include "tests/actors/SampleContentTest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;
using nlohmann::ordered_json;

// Checks the JSON form of actor records in both directions. Most tests build a record through the
// ActorData factories, write it with ToJson, and either compare the JSON directly or read it back
// with CreateActorFromJson and compare the two records. Others edit the written JSON before
// reading, to pin which parts may be missing, which flags choose the kind and which faults give a
// null record. Key lists are compared as vectors in iteration order, which only ordered_json keeps
// as written; the plain nlohmann::json sorts its keys.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The helpers are static and work only on the records passed in or made by them, so a test may
// call them in any number. They report through EXPECT and let the test go on; a caller that needs
// the result has to assert on it itself.
class ActorJsonTest : public rpgtest::SampleContentTest {
protected:
    // A hero with every part the form carries.
    static std::shared_ptr<HeroActorData> FullHero() {
        // Without a skill list the hero falls back on configured skills, which is why the round
        // trip below can expect the skills of job 101, set on the next line.
        auto hero = ActorData::CreatePlayerActor(1001, 1, 5, std::nullopt);
        hero->SetProfessionId(101, false);
        hero->set_IsMainRole(true);
        hero->set_StrengthLevel(3);
        hero->set_HeadFrameId(4);
        // 0.1f has no exact binary value, so writing it and reading it back shows whether the form
        // keeps every bit of a float; 1.5 and -2.25 are exact.
        const engine::Vector3 pos(0.1f, 1.5f, -2.25f);
        hero->SetFashionData(FashionParam(
            std::vector<BodyPartParam>{
                {static_cast<int>(BodyPart::Cloth), "Cloth_F02", "Bip001", pos, {0, 90, 0}, {1, 1, 1}}},
            HairColorParam(engine::Color(0.2f, 0.4f, 0.6f, 1.0f), engine::Vector2(0.5f, 0.25f))));
        FillStores(*hero);
        return hero;
    }

    // Puts a value into each store that ExpectSameStores compares, plus the mark and the pet id.
    // It takes the base class so that heroes and fellows can share it.
    static void FillStores(ActorData& actor) {
        // List positions start at 0 while attribute ids start at 1, so the 20 at index 6 belongs
        // to id 7. Seven additional values and nine percents are fewer than the 30 the reader
        // accepts. The map lists 85 before 71 on purpose for the order check: the form writes 71
        // first.
        actor.SetAllAttributes(
            std::vector<std::int32_t>{10, 2, 3, 4, 5, 6}, std::vector<float>{1.5f, 0, 0, 0, 0, 0, 20},
            std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0.1f}, ActorData::AttrMap{{85, 0.05f}, {71, 0.2f}});
        actor.SetServerSecondAttr(ActorData::Attr_Attack, 250.0);
        actor.SetServerSecondAttr(ActorData::Attr_Penetration_Percent, 2500.0);
        // The fourth number packs two fields: 103 is written as type 3 and caster type 1, giving
        // [12,50,300,3,1,"",0]. The second buff also sets the text field, so both an empty and a
        // filled text go through the form. The malformed cases rely on there being two buffs.
        actor.SetBuffs(std::vector<BuffParam>{{12, 50, 300, 103},
                                              {
                                                  14,
                                                  20,
                                                  0,
                                                  5,
                                                  "f:1",
                                              }});
        actor.SetPveMark(std::make_shared<GvGMark>(3, 2));
        actor.set_PetId(7001);
    }

    // Writes the record, reads it back and writes that again: one text, for the ordered and the
    // plain JSON object alike.
    static std::shared_ptr<ActorData> RoundTrip(const ActorData& actor) {
        const ordered_json json = actor.ToJson();
        const std::shared_ptr<ActorData> back = ActorData::CreateActorFromJson(json);
        EXPECT_TRUE(back);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded above and a null pointer is handed to the caller, which must check it.
        if (!back) {
            return nullptr;
        }
        // Comparing the dumped text also catches a change in key order or in how a number is
        // written, which a check of single values would miss.
        EXPECT_EQ(back->ToJson().dump(), json.dump());
        // Going through text into the plain object puts the keys in alphabetical order, so this
        // also shows that the reader finds parts by name and not by position.
        const std::shared_ptr<ActorData> parsed = ActorData::CreateActorFromJson(nlohmann::json::parse(json.dump()));
        EXPECT_TRUE(parsed && parsed->ToJson().dump() == json.dump());
        return back;
    }

    // Compares with exact equality and no tolerance. That holds because each float is written
    // widened to a double, which JSON text can carry without loss; a writer that rounded would
    // fail here.
    static void ExpectSameStores(const ActorData& a, const ActorData& b) {
        EXPECT_EQ(a.mAdditionalAttrs, b.mAdditionalAttrs);
        EXPECT_EQ(a.mAttrPercent, b.mAttrPercent);
        EXPECT_EQ(a.mServerAttrs, b.mServerAttrs);
        EXPECT_EQ(a.mExtendAttrPercentDic, b.mExtendAttrPercentDic);
        // Ids 1 to 6 are the first attributes, the same six that the reader allows in
        // "baseFirstAttr".
        for (std::int32_t id = 1; id <= 6; ++id) {
            EXPECT_EQ(a.GetBaseFirstAttr(id), b.GetBaseFirstAttr(id)) << id;
        }
        // Ids 7 to 21 are asked through the getter and not read from a store, so the two records
        // must also answer alike and not just hold equal data.
        for (std::int32_t id = 7; id <= 21; ++id) {
            EXPECT_EQ(a.GetSecondAttr(id), b.GetSecondAttr(id)) << id;
        }
        EXPECT_EQ(a.mBuffListParam, b.mBuffListParam);
    }
};

TEST_F(ActorJsonTest, AHeroComesBackWithEverythingTheFormCarries) {
    const auto hero = FullHero();
    // The cast of a null pointer is null, so the one assertion below covers both a failed read and
    // a record of the wrong kind.
    const auto back = std::dynamic_pointer_cast<HeroActorData>(RoundTrip(*hero));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mId, 1001);
    EXPECT_EQ(back->mBaseId, 1);
    EXPECT_EQ(back->Level(), 5);
    EXPECT_TRUE(back->IsMainRole());
    EXPECT_EQ(back->StrengthLevel(), 3);
    EXPECT_EQ(back->ProfessionId(), 101);
    EXPECT_EQ(back->HeadFrameId(), 4);
    EXPECT_EQ(back->PetId(), 7001);
    EXPECT_FALSE(back->HasPet()); // the link is the caller's to make
    ASSERT_TRUE(back->PveMark());
    EXPECT_EQ(back->PveMark()->m_nMarkid, 3);
    EXPECT_EQ(back->PveMark()->m_nMarkNum, 2);
    ASSERT_TRUE(back->FashionData().parts);
    EXPECT_EQ(back->FashionData().parts->front().modelPrefab, "Cloth_F02");
    EXPECT_EQ(back->PartResList(), hero->PartResList());
    EXPECT_TRUE(back->valid);
    ExpectSameStores(*hero, *back);
    // The skill triples come back as used skills: the job's 1003 and 1004.
    ASSERT_TRUE(back->mUsedSkills);
    // Each triple is skill id, level and rate. The hero was made without a skill list, yet the
    // read record has one, because the writer puts out the skills in use whatever their source.
    EXPECT_EQ(*back->mUsedSkills, (std::vector<SkillParam>{{1003, 1, 100}, {1004, 1, 100}}));
}

TEST_F(ActorJsonTest, FirstAttributesPastTheFloatsIntegersWriteTheLargestInt) {
    // The reader takes first attributes up to the int maximum; from 2147483584 on they are held
    // as the float 2^31, which the writer brings back to the int maximum, never to its minimum.
    const auto hero = FullHero();
    // Floats between 2^30 and 2^31 lie 128 apart. 2147483584 is halfway between 2147483520 and
    // 2^31 and rounds to 2^31, while 2147483583 rounds down to 2147483520. Converting 2^31
    // straight to a 32-bit integer would be undefined, hence the clamp to 2147483647. The minimum,
    // -2^31, is exact and comes back unchanged; it is spelt as a difference because 2147483648
    // does not fit an int.
    const std::vector<std::int32_t> firsts{2147483584, 2147483647, 2147483583, -2147483647 - 1, 7, 0};
    hero->SetAllAttributes(firsts, std::nullopt, std::nullopt, std::nullopt);
    const ordered_json written = hero->ToJson().at("Attrs").at("baseFirstAttr");
    EXPECT_EQ(written, ordered_json::parse("[2147483647, 2147483647, 2147483520, -2147483648, 7, 0]"));
    const auto back = RoundTrip(*hero);
    ASSERT_TRUE(back);
    // The stores still match although the text says 2147483647 where the hero holds 2^31, since
    // reading 2147483647 rounds up to the same float again.
    ExpectSameStores(*hero, *back);
}

TEST_F(ActorJsonTest, KeysComeInTheFormsOrder) {
    const ordered_json hero = FullHero()->ToJson();
    EXPECT_EQ(Keys(hero), (std::vector<std::string>{"Base", "Attrs", "Skills", "Buffs", "Mark", "Fashion"}));
    EXPECT_EQ(Keys(hero["Base"]),
              (std::vector<std::string>{"id", "bId", "lv", "m", "h", "f", "b", "n", "p", "frameId", "strengthLevel",
                                        "petId", "pos", "IsTransferred", "jobId"}));
    EXPECT_EQ(Keys(hero["Attrs"]), (std::vector<std::string>{"baseFirstAttr", "serverSecondAttr", "additionalAttr",
                                                             "attrPercent", "extendAttr"}));
    EXPECT_EQ(Keys(hero["Fashion"]), (std::vector<std::string>{"Parts", "hairColor"}));
    // Entries are sorted by id, not in the order they were set. The long decimals are 0.2f and
    // 0.05f widened to double; writing 0.2 instead would be a change of the form.
    EXPECT_EQ(hero["Attrs"]["extendAttr"].dump(), "[[71,0.20000000298023224],[85,0.05000000074505806]]");
    EXPECT_EQ(hero["Buffs"][0].dump(), R"([12,50,300,3,1,"",0])");
    EXPECT_EQ(hero["Mark"].dump(), "[[3,2]]");

    const auto npc = ActorData::CreateNpcPlayerActor(3, 12, 2, 9001, 4);
    npc->set_IgnoreLife(true);
    // Keys that belong to one kind are appended after the shared ones, so checking the last key is
    // enough here: "ignoreLife" for an NPC, "advanceLevel" for a pet.
    const ordered_json npcBase = npc->BaseToJson();
    EXPECT_EQ(Keys(npcBase).back(), "ignoreLife");
    EXPECT_EQ(npcBase["ignoreLife"], true);
    const ordered_json petBase = ActorData::CreatePetActor(7001, 501, 3, std::nullopt)->BaseToJson();
    EXPECT_EQ(Keys(petBase).back(), "advanceLevel");
    EXPECT_EQ(ActorData::CreatePetActor(7001, 501, 3, std::nullopt)->FashionToJson(), ordered_json::object());
}

// Each kind sets the fields that only it carries or that the hero test leaves out, then goes
// through RoundTrip. The cast to the expected class matters, because the reader picks the class
// from the flags in "Base".
TEST_F(ActorJsonTest, EveryKindComesBackTheSame) {
    const auto fellow = ActorData::CreateFellowActor(2001, 301, 7, std::vector<SkillParam>{{1003, 2, 100}});
    fellow->set_IsTransferred(true);
    fellow->set_StrengthLevel(2);
    FillStores(*fellow);
    const auto fellowBack = RoundTrip(*fellow);
    ASSERT_TRUE(std::dynamic_pointer_cast<FellowActorData>(fellowBack));
    EXPECT_TRUE(fellowBack->IsTransferred());
    EXPECT_EQ(fellowBack->StrengthLevel(), 2);
    ASSERT_TRUE(fellowBack->PveMark());
    ExpectSameStores(*fellow, *fellowBack);

    const auto npc = ActorData::CreateNpcPlayerActor(3, 12, 2, 9001, 4);
    npc->set_IsBoss(true);
    npc->set_PositionValue(6);
    npc->set_IgnoreLife(true);
    const auto npcBack = std::dynamic_pointer_cast<NpcActorData>(RoundTrip(*npc));
    ASSERT_TRUE(npcBack);
    EXPECT_EQ(npcBack->mId, npc->mId);
    EXPECT_TRUE(npcBack->IsBoss());
    EXPECT_EQ(npcBack->PositionValue(), 6);
    EXPECT_TRUE(npcBack->IgnoreLife());
    EXPECT_EQ(npcBack->Life(), npc->Life());

    const auto pet = ActorData::CreatePetActor(7001, 501, 45, std::nullopt);
    pet->SetStep(1);
    // The server's Life is set so that the life read back must come from the written server
    // values; Attack is left alone and has to agree with the original pet.
    pet->SetServerSecondAttr(ActorData::Attr_Life, 3000.0);
    const auto petBack = std::dynamic_pointer_cast<PetActorData>(RoundTrip(*pet));
    ASSERT_TRUE(petBack);
    EXPECT_EQ(petBack->Step(), 1);
    EXPECT_EQ(petBack->Life(), 3000.0);
    EXPECT_EQ(petBack->Attack(), pet->Attack());

    // A pet boss writes itself as a hero, and so it reads back.
    const auto boss = ActorData::CreatePetBossActor(0, 601, 1);
    const ordered_json bossJson = boss->ToJson();
    EXPECT_EQ(bossJson["Base"]["h"], true);
    EXPECT_EQ(bossJson["Base"]["p"], false);
    // Only the kind is checked, not the text: the flags written are those of a hero, so the reader
    // has no way to tell that the record began as a pet boss.
    EXPECT_TRUE(std::dynamic_pointer_cast<HeroActorData>(ActorData::CreateActorFromJson(bossJson)));
}

TEST_F(ActorJsonTest, WhatANewRecordWrites) {
    const ordered_json fellow = ActorData::CreateFellowActor(0, 301, 1, std::nullopt)->ToJson();
    // The factory was given id 0, and the record takes the base id 301 in its place.
    EXPECT_EQ(fellow["Base"]["id"], 301);
    EXPECT_EQ(fellow["Base"]["petId"], 0);
    EXPECT_FALSE(fellow["Base"].contains("ignoreLife"));
    EXPECT_EQ(fellow["Fashion"], ordered_json::object());
    EXPECT_EQ(fellow["Buffs"], ordered_json::array());
    EXPECT_EQ(fellow["Mark"], ordered_json::array());
    const ordered_json& server = fellow["Attrs"]["serverSecondAttr"];
    // Asserted and not just expected, since the loop below is about 101 positions. Index i stands
    // for id i + 1, so ids 1 to 71 start at -1 and ids 72 to 101 at 0.
    ASSERT_EQ(server.size(), 101u);
    for (std::size_t i = 0; i < server.size(); ++i) {
        EXPECT_EQ(server[i].get<double>(), i < 71 ? -1.0 : 0.0) << i + 1;
    }
    EXPECT_EQ(fellow["Attrs"]["additionalAttr"].size(), 30u);
    EXPECT_EQ(ActorData().SkillToJson(), ordered_json::array()); // no skill manager
}

TEST_F(ActorJsonTest, TheKindFollowsTheTrueFlags) {
    ordered_json json = ActorData::CreateFellowActor(2001, 301, 3, std::nullopt)->ToJson();
    json["Base"]["h"] = true; // hero before fellow
    // The base id has to change with the kind: 301 is a fellow's row, while 1 is a hero's. The "f"
    // flag is still true here, which is what makes the order of the checks visible.
    json["Base"]["bId"] = 1;
    EXPECT_TRUE(std::dynamic_pointer_cast<HeroActorData>(ActorData::CreateActorFromJson(json)));

    // Cleared so that the counts below cover only the reads that find no kind. Such a form gives
    // null quietly, unlike a malformed one, which logs an error.
    log.Clear();
    for (const char* flag : {"h", "f", "b", "n", "p"}) {
        json["Base"][flag] = false;
    }
    EXPECT_FALSE(ActorData::CreateActorFromJson(json));
    json["Base"]["f"] = 1; // only JSON true counts
    json["Base"]["p"] = "true";
    EXPECT_FALSE(ActorData::CreateActorFromJson(json));
    EXPECT_FALSE(ActorData::CreateActorFromJson(ordered_json::object())); // no "Base": no kind
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 0);

    // The number in "f" and the text in "p" are still there and still do not count, and "n" is
    // false, so "b" alone makes this an NPC.
    json["Base"]["b"] = true; // a boss is an NPC, rebuilt from its row
    const auto npc = ActorData::CreateActorFromJson(json);
    ASSERT_TRUE(std::dynamic_pointer_cast<NpcActorData>(npc));
    EXPECT_TRUE(npc->IsBoss());
}

TEST_F(ActorJsonTest, AReadPetKeepsOnlyItsServerValuesAndStep) {
    ordered_json json = ActorData::CreatePetActor(7001, 501, 45, std::nullopt)->ToJson();
    json["Base"]["advanceLevel"] = 2;
    // Index 6 is id 7, Attr_Life. The same slot is filled in all three lists, so the checks below
    // show which of them reaches the pet: 4321 from the server list, and 0 in place of the 50 and
    // the 0.5.
    json["Attrs"]["serverSecondAttr"][6] = 4321;
    json["Attrs"]["additionalAttr"][6] = 50;
    json["Attrs"]["attrPercent"][6] = 0.5;
    json["Buffs"] = ordered_json::array({ordered_json::array({12, 50, 300, 3, 1, "", 0})});
    json["Mark"] = ordered_json::array({ordered_json::array({3, 2})});
    const auto pet = std::dynamic_pointer_cast<PetActorData>(ActorData::CreateActorFromJson(json));
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->Step(), 2);
    EXPECT_EQ(pet->GetSeverSecondAttr(ActorData::Attr_Life), 4321.0f);
    EXPECT_EQ(pet->GetAdditionalAttr(ActorData::Attr_Life), 0.0f);
    EXPECT_EQ(pet->GetAdditionalAttrPercent(ActorData::Attr_Life_Percent), 0.0f);
    EXPECT_FALSE(pet->mBuffListParam);
    EXPECT_FALSE(pet->PveMark());
}

TEST_F(ActorJsonTest, MissingPartsReadAsZeroOrTheConfiguredSkills) {
    ordered_json json = FullHero()->ToJson();
    json["Attrs"].erase("baseFirstAttr");
    // A null counts as missing, as an erased key does further down. Another type, such as an
    // object, is an error in the malformed cases.
    json["Skills"] = nullptr;
    auto hero = std::dynamic_pointer_cast<HeroActorData>(ActorData::CreateActorFromJson(json));
    ASSERT_TRUE(hero);
    for (std::int32_t id = 1; id <= 6; ++id) {
        EXPECT_EQ(hero->GetBaseFirstAttr(id), 0.0f) << id; // 0, not the constructor's 1
    }
    EXPECT_FALSE(hero->mUsedSkills);
    ASSERT_EQ(hero->SkillMgr()->Skills().size(), 2u); // the job's "SkillIds"
    EXPECT_EQ(hero->SkillMgr()->Skills()[1]->Id(), 1004);

    // The same JSON is cut down further, so "baseFirstAttr" is still absent for this second read.
    // Without "jobId" the profession is 0, and without "Fashion" there are no parts and the hair
    // colour is all zeros.
    json.erase("Skills");
    json.erase("Fashion");
    json["Base"].erase("jobId");
    json["Base"].erase("frameId");
    hero = std::dynamic_pointer_cast<HeroActorData>(ActorData::CreateActorFromJson(json));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->ProfessionId(), 0);
    EXPECT_EQ(hero->HeadFrameId(), 0);
    EXPECT_FALSE(hero->FashionData().parts);
    EXPECT_EQ(hero->FashionData().hairClrParam.clr, engine::Color(0, 0, 0, 0));

    // An NPC needs no server values.
    ordered_json npc = ActorData::CreateNpcPlayerActor(5, 9001, 2)->ToJson();
    // The same cut in a hero's form is refused with lacks "serverSecondAttr", as the malformed
    // cases show.
    npc.erase("Attrs");
    EXPECT_TRUE(ActorData::CreateActorFromJson(npc));
}

// Forms read from outside: each fault gives no record, with what was wrong in the log.
TEST_F(ActorJsonTest, AMalformedFormGivesNoRecord) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        // Damages one place in a fresh copy of a good form, so a refusal can be put down to that
        // fault alone.
        std::function<void(Json&)> spoil;
        // A fragment the logged error must contain. It names the key, and for lists mostly the
        // index, so an unrelated error does not pass the case.
        const char* logged;
    };
    // Despite its name this is an empty array. Its dump is the text "[]", used below to show that
    // a string which looks like an array is not taken for one.
    const Json many = Json::array();
    const auto filled = [](std::size_t count, const Json& value) { return Json(std::vector<Json>(count, value)); };
    // The numbers sit just past each limit: 2147483648 and -2147483649 are one outside 32 bits,
    // 18446744073709551615 is 2^64 - 1 and too large for a signed 64-bit id, and 1e39 fits a
    // double but not a float, whose maximum is about 3.4e38. Lists are one longer than allowed: 7
    // for 6, 102 for 101, 31 for 30. Changing a limit in the reader means changing its case here.
    const Case cases[] = {
        {"not an object", [](Json& j) { j = Json::array({1}); }, "is not a JSON object"},
        {"Base not an object", [](Json& j) { j["Base"] = 5; }, "\"Base\" is not an object"},
        {"missing id", [](Json& j) { j["Base"].erase("id"); }, "lacks \"id\""},
        {"missing flag", [](Json& j) { j["Base"].erase("n"); }, "lacks \"n\""},
        {"missing petId", [](Json& j) { j["Base"].erase("petId"); }, "lacks \"petId\""},
        {"text level", [](Json& j) { j["Base"]["lv"] = "5"; }, "\"lv\" is not an integer of 32 bits"},
        {"float id", [](Json& j) { j["Base"]["id"] = 1.5; }, "\"id\" is not an integer of 64 bits"},
        {"id beyond 64 bits", [](Json& j) { j["Base"]["id"] = 18446744073709551615ull; }, "\"id\" is not"},
        {"bId beyond 32 bits", [](Json& j) { j["Base"]["bId"] = 2147483648ll; }, "\"bId\" is not"},
        {"jobId beyond 32 bits", [](Json& j) { j["Base"]["jobId"] = -2147483649ll; }, "\"jobId\" is not"},
        {"bytes not UTF-8", [](Json& j) { j["Base"]["pos"] = std::string("\xff\xfe"); }, "\"pos\" is not"},
        {"Attrs not an object", [](Json& j) { j["Attrs"] = Json::array(); }, "\"Attrs\" is not an object"},
        {"seven first attributes", [&](Json& j) { j["Attrs"]["baseFirstAttr"] = filled(7, 1); }, "at most 6"},
        {"float first attribute", [](Json& j) { j["Attrs"]["baseFirstAttr"][2] = 1.5; }, "\"baseFirstAttr\"[2]"},
        {"102 server values", [&](Json& j) { j["Attrs"]["serverSecondAttr"] = filled(102, -1); }, "at most 101"},
        {"31 additional values", [&](Json& j) { j["Attrs"]["additionalAttr"] = filled(31, 0); }, "at most 30"},
        {"31 percent values", [&](Json& j) { j["Attrs"]["attrPercent"] = filled(31, 0); }, "at most 30"},
        {"text server value", [](Json& j) { j["Attrs"]["serverSecondAttr"][4] = "x"; }, "\"serverSecondAttr\"[4]"},
        {"server value beyond float", [](Json& j) { j["Attrs"]["serverSecondAttr"][8] = 1e39; }, "a float holds"},
        {"percents not an array", [&](Json& j) { j["Attrs"]["attrPercent"] = many.dump(); }, "\"attrPercent\" is"},
        {"repeated extended id",
         [](Json& j) {
             // FillStores already put id 71 into the form, so this entry is the second with that
             // id even though its value differs.
             j["Attrs"]["extendAttr"].push_back(Json::array({71, 0.5}));
         },
         "repeats the id 71"},
        {"extended entry not a pair", [](Json& j) { j["Attrs"]["extendAttr"].push_back(Json::array({72})); },
         "not an [id, value] pair"},
        {"extended id beyond 32 bits",
         [](Json& j) {
             // The shift is done on a long long, because shifting a 32-bit int by 40 is undefined.
             j["Attrs"]["extendAttr"].push_back(Json::array({1ll << 40, 0.5}));
         },
         "not an [id, value]"},
        {"Attrs without server values", [](Json& j) { j["Attrs"].erase("serverSecondAttr"); },
         "lacks \"serverSecondAttr\""},
        {"no Attrs at all", [](Json& j) { j.erase("Attrs"); }, "lacks \"serverSecondAttr\""},
        {"short skill",
         [](Json& j) {
             j["Skills"][0] = Json::array({1003, 1});
         },
         "\"Skills\"[0] is not"},
        {"skills not an array", [](Json& j) { j["Skills"] = Json::object(); }, "\"Skills\" is not an array"},
        {"short buff",
         [](Json& j) {
             j["Buffs"][1] = Json::array({12, 50, 300, 3, 1, ""});
         },
         "\"Buffs\"[1]"},
        {"buff level text", [](Json& j) { j["Buffs"][0][5] = 7; }, "\"Buffs\"[0]"},
        {"short mark", [](Json& j) { j["Mark"] = Json::array({Json::array({3})}); }, "\"Mark\"[0] is not"},
        {"mark not an array", [](Json& j) { j["Mark"] = 3; }, "\"Mark\" is not an array"},
        {"parts not an array", [](Json& j) { j["Fashion"]["Parts"] = 1; }, "\"Fashion\" is not"},
        {"short hair colour", [](Json& j) { j["Fashion"]["hairColor"] = Json::array({1}); }, "\"Fashion\" is not"},
    };
    const Json good = Json::parse(FullHero()->ToJson().dump());
    // Proves that the unspoiled form reads; otherwise each case below could pass for a reason that
    // has nothing to do with its fault.
    ASSERT_TRUE(ActorData::CreateActorFromJson(good));
    for (const Case& c : cases) {
        Json spoiled = good;
        c.spoil(spoiled);
        // Without this a message from an earlier case could satisfy the checks, as several cases
        // share a fragment.
        log.Clear();
        EXPECT_FALSE(ActorData::CreateActorFromJson(spoiled)) << c.what;
        EXPECT_TRUE(log.Has(LogType::Error, c.logged)) << c.what;
        EXPECT_TRUE(log.Has(LogType::Error, "no record is made")) << c.what;
        // The ordered object reads the same way.
        EXPECT_FALSE(ActorData::CreateActorFromJson(ordered_json(spoiled))) << c.what;
    }
    // A fellow and a pet need their server values too.
    for (const auto& actor :
         std::vector<std::shared_ptr<ActorData>>{ActorData::CreateFellowActor(2001, 301, 1, std::nullopt),
                                                 ActorData::CreatePetActor(7001, 501, 1, std::nullopt)}) {
        ordered_json json = actor->ToJson();
        // A new fellow or pet reads well with its list of 101 values, but leaving the list out is
        // an error, unlike for an NPC.
        json["Attrs"].erase("serverSecondAttr");
        EXPECT_FALSE(ActorData::CreateActorFromJson(json));
    }
}

} // namespace
} // namespace rpg
