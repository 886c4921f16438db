// The actor JSON form: writing a record and rebuilding one from it. Battle records carry these
// objects and may come from outside, so the reader checks every value before it builds anything.
#include "actors/ActorData.h"

#include "actors/FellowActorData.h"
#include "actors/GvGMark.h"
#include "actors/HeroActorData.h"
#include "actors/JsonRead.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "battle/BattleMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"
#include "skills/SkillManager.h"

#include "platform/engine/JsonText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace rpg {

// --- writing ---

nlohmann::ordered_json ActorData::ToJson() const {
    // The ordered form keeps keys as inserted, so the sections come out in the order written here.
    // The reader finds them by name and does not depend on it.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["Base"] = BaseToJson();
    json["Attrs"] = AttrToJson();
    json["Skills"] = SkillToJson();
    json["Buffs"] = BuffToJson();
    json["Mark"] = MarkToJson();
    json["Fashion"] = FashionToJson();
    return json;
}

// ReadBase insists on "id", "bId", "lv", "strengthLevel", "petId", "pos" and the six one-letter
// flags, so removing or renaming one of these makes it refuse the record. "frameId" and
// "IsTransferred" may be absent there.
nlohmann::ordered_json ActorData::BaseToJson() const {
    nlohmann::ordered_json base = nlohmann::ordered_json::object();
    base["id"] = mId;
    base["bId"] = mBaseId;
    base["lv"] = mLevel;
    base["m"] = mIsMainRole;
    base["h"] = IsHero();
    base["f"] = IsFellow();
    base["b"] = IsBoss();
    base["n"] = IsNpc();
    base["p"] = IsPet();
    base["frameId"] = HeadFrameId();
    base["strengthLevel"] = mStrengthLevel;
    base["petId"] = mPetId;
    base["pos"] = PositionValue();
    base["IsTransferred"] = mIsTransferred;
    // Written only when set; the reader takes a missing key as false, so nothing is lost by
    // leaving it out.
    if (IgnoreLife()) {
        base["ignoreLife"] = true;
    }
    return base;
}

namespace {

nlohmann::ordered_json FloatArray(const std::vector<float>& values) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const float value : values) {
        // Widening a float to double is exact, so a finite value narrowed again by FloatValue
        // comes back as the same float.
        array.push_back(static_cast<double>(value));
    }
    return array;
}

// Appends to the array it is given, because SkillToJson calls it three times to build one flat
// list.
void AppendSkills(nlohmann::ordered_json& array, const std::vector<SkillManager::Skill>& skills) {
    for (const SkillManager::Skill& skill : skills) {
        // An empty fixed slot keeps its place as id 0, which leaves the slot empty again on reading.
        array.push_back(skill ? nlohmann::ordered_json(skill->ToJson()) : nlohmann::ordered_json::array({0, 0, 0}));
    }
}

} // namespace

nlohmann::ordered_json ActorData::AttrToJson() const {
    nlohmann::ordered_json attrs = nlohmann::ordered_json::object();
    nlohmann::ordered_json first = nlohmann::ordered_json::array();
    // Both ends are included, and the position in the array stands for the attribute: element 0 is
    // Attr_STR. The reader relies on that order, since no ids are written.
    for (std::int32_t id = Attr_STR; id <= Attr_LUK; ++id) {
        // Checked: the reader takes first attributes up to the int maximum, which a float rounds
        // past (2147483584 and up read as 2^31).
        first.push_back(TruncateToInt32(GetBaseFirstAttr(id)));
    }
    attrs["baseFirstAttr"] = std::move(first);
    attrs["serverSecondAttr"] = FloatArray(mServerAttrs);
    attrs["additionalAttr"] = FloatArray(mAdditionalAttrs);
    attrs["attrPercent"] = FloatArray(mAttrPercent);
    nlohmann::ordered_json extend = nlohmann::ordered_json::array();
    // Unlike the arrays above, each entry carries its id, as [id, value]. ReadExtendAttrs refuses
    // a list in which an id occurs twice.
    for (const auto& [id, value] : mExtendAttrPercentDic) {
        extend.push_back(nlohmann::ordered_json::array({id, static_cast<double>(value)}));
    }
    attrs["extendAttr"] = std::move(extend);
    return attrs;
}

nlohmann::ordered_json ActorData::SkillToJson() const {
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    // A record without a skill manager writes an empty array, which is read back as an empty list
    // and not as an absent one.
    if (!mSkillMgr) {
        return skills;
    }
    // Fixed, random and passive skills follow each other with nothing to mark where one group
    // ends. The reader hands them on as a single list, so the order is the only thing that carries
    // over.
    AppendSkills(skills, mSkillMgr->Skills());
    AppendSkills(skills, mSkillMgr->RandomSkills());
    AppendSkills(skills, mSkillMgr->PassiveSkills());
    return skills;
}

nlohmann::ordered_json ActorData::MarkToJson() const {
    nlohmann::ordered_json mark = nlohmann::ordered_json::array();
    // An array of one element or none: empty stands for no mark, and ReadMark looks at element 0
    // only.
    if (m_pMark) {
        mark.push_back(nlohmann::ordered_json(m_pMark->ToJson()));
    }
    return mark;
}

nlohmann::ordered_json ActorData::BuffToJson() const {
    nlohmann::ordered_json buffs = nlohmann::ordered_json::array();
    // No buff list and an empty one both become [], so the difference between them does not
    // survive writing and reading.
    if (mBuffListParam) {
        for (const BuffParam& buff : *mBuffListParam) {
            buffs.push_back(nlohmann::ordered_json(buff.ToJson()));
        }
    }
    return buffs;
}

nlohmann::ordered_json ActorData::FashionToJson() const {
    return nlohmann::ordered_json::object();
}

// --- reading ---

namespace {

using Json = nlohmann::json;

// A value as it stands in the form, cut to a readable length; bytes that are not UTF-8 replaced.
std::string Shown(const Json& value) {
    constexpr std::size_t kLength = 80;
    // The replace handler matters because the default one throws on invalid UTF-8, and this text
    // is built while an error is being reported. The -1 keeps the dump on one line.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The length is counted in bytes, so the result has at most 83 with the dots.
    if (text.size() > kLength) {
        text.resize(kLength);
        text += "...";
    }
    return text;
}

// Everything the form carries, read and checked before any record is made.
struct ActorJson {
    // These starting values are what an absent optional key leaves behind, and with no "Base" at
    // all they stand for the whole section.
    std::int64_t id = 0;
    std::int32_t bId = 0;
    std::int32_t lv = 0;
    std::int32_t strengthLevel = 0;
    std::int32_t frameId = 0;
    std::int32_t pos = 0;
    std::int32_t jobId = 0;
    std::int32_t advanceLevel = 0;
    std::int64_t petId = 0;
    bool m = false;
    bool h = false;
    bool f = false;
    bool b = false;
    bool n = false;
    bool p = false;
    bool ignoreLife = false;
    bool isTransferred = false;
    // Sized in advance so that ReadAttrs can write by index and a shorter list leaves the
    // remaining attributes at 0.
    std::vector<std::int32_t> baseFirstAttrs = std::vector<std::int32_t>(ActorData::s_FirstAttrNum, 0);
    // Empty optionals mean that the key was absent. For this one the difference decides whether a
    // hero, fellow or pet may be made at all; see CreateFromJson.
    std::optional<std::vector<float>> serverAttrs;
    std::optional<std::vector<float>> additionalAttrs;
    std::optional<std::vector<float>> attrPercents;
    std::optional<ActorData::AttrMap> extendAttrs;
    ActorData::SkillParams skills;
    ActorData::BuffParams buffs;
    std::shared_ptr<GvGMark> mark;
    FashionParam fashion;
};

// Each Read step returns true when its section is sound or may be missing, and otherwise records a
// reason through Fail and returns false. It fills an ActorJson and touches no actor, so a refused
// form has no effect on the game's records.
class ActorJsonReader {
public:
    // False with the reason kept when the form is not sound.
    bool Read(const Json& json, ActorJson& out) {
        if (!json.is_object()) {
            return Fail("the actor is not a JSON object");
        }
        // The chain stops at the first section that fails, so the error names that one. Sections
        // read before it have already been stored in out, which must therefore not be used after
        // false.
        return ReadBase(json, out) && ReadAttrs(json, out) && ReadSkills(json, out) && ReadBuffs(json, out) &&
               ReadMark(json, out) && ReadFashion(json, out);
    }

    // Meaningful only after Read has returned false. Read does not clear it, so use a new reader
    // for each form, as CreateFromJson does.
    [[nodiscard]] const std::string& Error() const noexcept { return m_error; }

private:
    // Returns false in every case, so a check can end in "return Fail(...)" or "ok || Fail(...)".
    bool Fail(std::string why) {
        m_error = std::move(why);
        return false;
    }

    // Null means that the key is missing; a key holding JSON null still gives a pointer. The
    // pointer leads into the object itself and must not outlive it.
    static const Json* Find(const Json& object, const char* key) {
        const auto found = object.find(key);
        return found != object.end() ? &*found : nullptr;
    }

    // Only JSON true counts as true; any other value reads as false.
    static bool Flag(const Json& object, const char* key) {
        const Json* value = Find(object, key);
        return value != nullptr && value->is_boolean() && value->get<bool>();
    }

    bool Int32(const Json& object, const char* key, bool required, std::int32_t& out) {
        const Json* value = Find(object, key);
        if (value == nullptr) {
            // An optional key that is missing succeeds and leaves out at its starting value. One
            // that is present with a wrong type still fails, so optional does not mean unchecked.
            return !required || Fail(std::string("\"Base\" lacks \"") + key + "\"");
        }
        return internal::JsonInt32(*value, out) ||
               Fail(std::string("\"Base\".\"") + key + "\" is not an integer of 32 bits: " + Shown(*value));
    }

    bool Int64(const Json& object, const char* key, std::int64_t& out) {
        const Json* value = Find(object, key);
        if (value == nullptr) {
            return Fail(std::string("\"Base\" lacks \"") + key + "\"");
        }
        return internal::JsonInt64(*value, out) ||
               Fail(std::string("\"Base\".\"") + key + "\" is not an integer of 64 bits: " + Shown(*value));
    }

    // Only the presence of the key is enforced: "h": 1 passes this check and reads as false,
    // because Flag accepts nothing but a JSON boolean.
    bool RequireFlag(const Json& object, const char* key, bool& out) {
        if (Find(object, key) == nullptr) {
            return Fail(std::string("\"Base\" lacks \"") + key + "\"");
        }
        out = Flag(object, key);
        return true;
    }

    bool ReadBase(const Json& json, ActorJson& out) {
        const Json* base = Find(json, "Base");
        if (base == nullptr) {
            return true; // every value 0 or false: no kind, no record
        }
        if (!base->is_object()) {
            return Fail("\"Base\" is not an object");
        }
        // Evaluated from left to right up to the first failure, so with several bad values only
        // the first is reported. Three keys are optional here: "jobId", "advanceLevel" and
        // "frameId".
        const bool read =
            Int64(*base, "id", out.id) && Int32(*base, "bId", true, out.bId) && Int32(*base, "lv", true, out.lv) &&
            Int32(*base, "strengthLevel", true, out.strengthLevel) && RequireFlag(*base, "m", out.m) &&
            RequireFlag(*base, "h", out.h) && RequireFlag(*base, "f", out.f) && RequireFlag(*base, "b", out.b) &&
            RequireFlag(*base, "n", out.n) && RequireFlag(*base, "p", out.p) && Int64(*base, "petId", out.petId) &&
            Int32(*base, "pos", true, out.pos) && Int32(*base, "jobId", false, out.jobId) &&
            Int32(*base, "advanceLevel", false, out.advanceLevel) && Int32(*base, "frameId", false, out.frameId);
        if (!read) {
            return false;
        }
        // These two cannot fail: a missing key or a value that is not a boolean counts as false.
        out.ignoreLife = Flag(*base, "ignoreLife");
        out.isTransferred = Flag(*base, "IsTransferred");
        return true;
    }

    // A finite number that a float holds.
    static bool FloatValue(const Json& value, float& out) {
        const std::optional<double> number = engine::JsonNumber(value);
        // The range must be checked before the cast, as converting a double beyond the float range
        // is undefined. 1e39 is refused, while 0.1 is accepted and rounded to a nearby float.
        if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
        out = static_cast<float>(*number);
        return true;
    }

    // A missing key leaves out empty, and a shorter list is accepted and keeps its own length.
    // Only more than limit entries are refused, which bounds what later steps have to store.
    bool FloatList(const Json& attrs, const char* key, std::size_t limit, std::optional<std::vector<float>>& out) {
        const Json* list = Find(attrs, key);
        if (list == nullptr) {
            return true;
        }
        if (!list->is_array() || list->size() > limit) {
            return Fail(std::string("\"Attrs\".\"") + key + "\" is not an array of at most " + std::to_string(limit) +
                        " numbers");
        }
        std::vector<float> values(list->size(), 0.0f);
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!FloatValue((*list)[i], values[i])) {
                return Fail(std::string("\"Attrs\".\"") + key + "\"[" + std::to_string(i) +
                            "] is not a number a float holds: " + Shown((*list)[i]));
            }
        }
        // Assigned once every entry has been read, so a failure halfway leaves out without a
        // partial list.
        out = std::move(values);
        return true;
    }

    bool ReadAttrs(const Json& json, ActorJson& out) {
        const Json* attrs = Find(json, "Attrs");
        if (attrs == nullptr) {
            return true;
        }
        if (!attrs->is_object()) {
            return Fail("\"Attrs\" is not an object");
        }
        if (const Json* first = Find(*attrs, "baseFirstAttr")) {
            // The upper bound protects the indexed writes below. A list of three fills elements 0
            // to 2 and leaves 3 to 5 at 0.
            if (!first->is_array() || first->size() > out.baseFirstAttrs.size()) {
                return Fail("\"Attrs\".\"baseFirstAttr\" is not an array of at most 6 integers");
            }
            for (std::size_t i = 0; i < first->size(); ++i) {
                if (!internal::JsonInt32((*first)[i], out.baseFirstAttrs[i])) {
                    return Fail("\"Attrs\".\"baseFirstAttr\"[" + std::to_string(i) +
                                "] is not an integer of 32 bits: " + Shown((*first)[i]));
                }
            }
        }
        // The server list has its own, separate limit; CopyServerStore copies the list without a
        // check of its own and depends on this one.
        return FloatList(*attrs, "serverSecondAttr", ActorData::s_AllAttrNum, out.serverAttrs) &&
               FloatList(*attrs, "additionalAttr", ActorData::s_AttrNum, out.additionalAttrs) &&
               FloatList(*attrs, "attrPercent", ActorData::s_AttrNum, out.attrPercents) && ReadExtendAttrs(*attrs, out);
    }

    bool ReadExtendAttrs(const Json& attrs, ActorJson& out) {
        const Json* list = Find(attrs, "extendAttr");
        if (list == nullptr) {
            return true;
        }
        if (!list->is_array()) {
            return Fail("\"Attrs\".\"extendAttr\" is not an array");
        }
        ActorData::AttrMap table;
        for (const Json& pair : *list) {
            std::int32_t id = 0;
            float value = 0.0f;
            // The order of the tests matters: pair[0] and pair[1] may be touched only after the
            // value is known to be an array of exactly two elements.
            if (!pair.is_array() || pair.size() != 2 || !internal::JsonInt32(pair[0], id) ||
                !FloatValue(pair[1], value)) {
                return Fail("\"Attrs\".\"extendAttr\" holds " + Shown(pair) + ", not an [id, value] pair");
            }
            // emplace does not replace an existing key but reports false, so [[5, 0.1], [5, 0.2]]
            // is refused instead of one value silently winning.
            if (!table.emplace(id, value).second) {
                return Fail("\"Attrs\".\"extendAttr\" repeats the id " + std::to_string(id));
            }
        }
        out.extendAttrs = std::move(table);
        return true;
    }

    // T needs a default constructor and a static FromJson that fills an element and returns false
    // when the form is wrong. The text in form serves only the error message.
    template <class T>
    bool ReadList(const Json& json, const char* key, const char* form, std::optional<std::vector<T>>& out) {
        const Json* list = Find(json, key);
        // A missing key and JSON null both mean no list, while [] gives a list that is there but
        // empty. The factories receive that difference through the optional.
        if (list == nullptr || list->is_null()) {
            return true;
        }
        if (!list->is_array()) {
            return Fail(std::string("\"") + key + "\" is not an array");
        }
        std::vector<T> values(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (!T::FromJson((*list)[i], values[i])) {
                return Fail(std::string("\"") + key + "\"[" + std::to_string(i) + "] is not " + form + ": " +
                            Shown((*list)[i]));
            }
        }
        out = std::move(values);
        return true;
    }

    bool ReadSkills(const Json& json, ActorJson& out) {
        return ReadList(json, "Skills", "[skillId, skillLv, skillRate]", out.skills);
    }

    bool ReadBuffs(const Json& json, ActorJson& out) {
        return ReadList(json, "Buffs", "[buffId, ratio, cd, type, casterType, funStr, extendPara]", out.buffs);
    }

    bool ReadMark(const Json& json, ActorJson& out) {
        const Json* mark = Find(json, "Mark");
        if (mark == nullptr) {
            return true;
        }
        if (!mark->is_array()) {
            return Fail("\"Mark\" is not an array");
        }
        // An empty array is what MarkToJson writes for a record without a mark, so it is not an
        // error.
        if (mark->empty()) {
            return true;
        }
        GvGMark read;
        // Elements after the first are neither read nor checked.
        if (!GvGMark::FromJson((*mark)[0], read)) {
            return Fail("\"Mark\"[0] is not [markId, markNum]: " + Shown((*mark)[0]));
        }
        out.mark = std::make_shared<GvGMark>(read);
        return true;
    }

    bool ReadFashion(const Json& json, ActorJson& out) {
        const Json* fashion = Find(json, "Fashion");
        if (fashion == nullptr) {
            return true;
        }
        // A missing key keeps the default fashion, but any value that is present, JSON null
        // included, must be accepted by FromJson.
        return FashionParam::FromJson(*fashion, out.fashion) ||
               Fail("\"Fashion\" is not {\"Parts\": [...], \"hairColor\": [...]}: " + Shown(*fashion));
    }

    std::string m_error;
};

// Overwrites the store from its start: three values replace entries 0 to 2 and the later ones keep
// what they had. The list must not be longer than the store, or std::copy writes past its end; the
// reader's limit is there for this.
void CopyServerStore(ActorData& actor, const std::vector<float>& values) {
    std::copy(values.begin(), values.end(), actor.mServerAttrs.begin());
}

std::shared_ptr<ActorData> MakeHero(const ActorJson& read) {
    // The plain overload is used, so an id of 0 or less falls back to "bId" where the parameter
    // overload would return null. The result can therefore be dereferenced without a test.
    const std::shared_ptr<HeroActorData> hero = ActorData::CreatePlayerActor(read.id, read.bId, read.lv, read.skills);
    hero->set_IsMainRole(read.m);
    hero->set_StrengthLevel(read.strengthLevel);
    hero->SetProfessionId(read.jobId, false);
    // The fashion is assigned directly and its parts are parsed in a separate step, where the
    // factories call SetFashionData. Without the second call the new fashion data would not have
    // been parsed.
    hero->mFashionData = read.fashion;
    hero->ParseFashionPartRes();
    hero->SetAllAttributes(read.baseFirstAttrs, read.additionalAttrs, read.attrPercents, read.extendAttrs);
    hero->set_PetId(read.petId);
    hero->set_HeadFrameId(read.frameId);
    hero->SetBuffs(read.buffs);
    // Copied after all the setters, so the server values of the form stand whatever those put
    // there. The dereference relies on CreateFromJson having refused a hero, fellow or pet without
    // this list.
    CopyServerStore(*hero, *read.serverAttrs);
    return hero;
}

std::shared_ptr<ActorData> MakeFellow(const ActorJson& read) {
    const std::shared_ptr<FellowActorData> fellow =
        ActorData::CreateFellowActor(read.id, read.bId, read.lv, read.skills);
    // The flag is taken from the form, while the factory from creation parameters sets it to false
    // for every fellow.
    fellow->set_IsMainRole(read.m);
    fellow->set_StrengthLevel(read.strengthLevel);
    fellow->SetAllAttributes(read.baseFirstAttrs, read.additionalAttrs, read.attrPercents, read.extendAttrs);
    // Of the four kinds only a fellow takes this flag from the form; elsewhere it is read and left
    // aside.
    fellow->set_IsTransferred(read.isTransferred);
    fellow->set_PetId(read.petId);
    fellow->SetBuffs(read.buffs);
    CopyServerStore(*fellow, *read.serverAttrs);
    return fellow;
}

std::shared_ptr<ActorData> MakePet(const ActorJson& read) {
    const std::shared_ptr<PetActorData> pet = ActorData::CreatePetActor(read.id, read.bId, read.lv, read.skills);
    // "advanceLevel" is optional, so a form without it sets step 0. Strength level, buffs and the
    // attribute lists other than the server one are not applied to a pet.
    pet->SetStep(read.advanceLevel);
    CopyServerStore(*pet, *read.serverAttrs);
    return pet;
}

// During a battle an NPC the enemy side already fields is that fighter's own record.
std::shared_ptr<ActorData> MakeNpc(const ActorJson& read) {
    // HasInstance is asked first, so Instance is reached only when the manager already exists; a
    // record can thus be read with no battle running.
    if (BattleMgr::HasInstance() && BattleMgr::Instance()->Battle() != nullptr) {
        if (std::shared_ptr<ActorData> fielded = BattleMgr::Instance()->GetEnemyFighterActor(read.id)) {
            // The returned record is shared with the battle, so this level change is seen there at
            // once. The flags, position and base id of the form are ignored for a fighter already
            // fielded.
            fielded->SetLevel(read.lv);
            return fielded;
        }
    }
    // The NPC factory stores the id as it is, so here 0 is not replaced by "bId".
    const std::shared_ptr<NpcActorData> npc = ActorData::CreateNpcPlayerActor(read.id, read.bId, read.lv);
    npc->set_IsBoss(read.b);
    npc->set_PositionValue(read.pos);
    npc->set_IgnoreLife(read.ignoreLife);
    return npc;
}

std::shared_ptr<ActorData> MakeActor(const ActorJson& read) {
    std::shared_ptr<ActorData> actor;
    // The flags may overlap and the first match wins: hero, fellow, pet, then boss or NPC. A form
    // with both "p" and "b" true makes a pet, so the order of the tests must stay.
    if (read.h) {
        actor = MakeHero(read);
    } else if (read.f) {
        actor = MakeFellow(read);
    } else if (read.p) {
        actor = MakePet(read);
    } else if (read.b || read.n) {
        // Returns at once, so a mark in the form is not applied to an NPC, in particular not to a
        // fighter already in the battle.
        return MakeNpc(read);
    } else {
        // No kind is set, as when "Base" is missing. This gives null without a log entry, unlike a
        // form that fails a check.
        return nullptr;
    }
    if (read.mark) {
        // A pet's mark is read and checked but then dropped.
        if (read.h || read.f) {
            actor->SetPveMark(read.mark);
        }
    }
    return actor;
}

std::shared_ptr<ActorData> CreateFromJson(const Json& json) {
    // Covers both reading and building, so an exception derived from std::exception, from the JSON
    // library or from a factory, ends as a logged error and null and does not reach the caller.
    try {
        ActorJson read;
        ActorJsonReader reader;
        if (!reader.Read(json, read)) {
            DebugHelper::LogError("ActorData.CreateActorFromJson: {0}; no record is made", reader.Error());
            return nullptr;
        }
        // Checked here and not in the reader, because an NPC may do without the list. It has to
        // come before MakeActor, whose hero, fellow and pet branches dereference the optional
        // untested.
        if ((read.h || read.f || read.p) && !read.serverAttrs) {
            DebugHelper::LogError("ActorData.CreateActorFromJson: \"Attrs\" lacks \"serverSecondAttr\"; "
                                  "no record is made");
            return nullptr;
        }
        return MakeActor(read);
    } catch (const std::exception& e) {
        DebugHelper::LogError("ActorData.CreateActorFromJson: {0}; no record is made", engine::JsonExceptionText(e));
        return nullptr;
    }
}

} // namespace

std::shared_ptr<ActorData> ActorData::CreateActorFromJson(const nlohmann::json& json) {
    return CreateFromJson(json);
}

std::shared_ptr<ActorData> ActorData::CreateActorFromJson(const nlohmann::ordered_json& json) {
    try {
        // The conversion copies the whole tree before CreateFromJson enters its own try block,
        // hence the second one here. Losing the insertion order does no harm, since the reader
        // looks keys up by name.
        return CreateFromJson(Json(json));
    } catch (const std::exception& e) {
        DebugHelper::LogError("ActorData.CreateActorFromJson: {0}; no record is made", engine::JsonExceptionText(e));
        return nullptr;
    }
}

} // namespace rpg
