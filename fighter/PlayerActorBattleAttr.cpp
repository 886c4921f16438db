/*
 * Copies a record's battle attributes into plain fields, so that later changes to the record's
 * numbers do not reach the snapshot until Init runs again. Init scales life, sp and the attack
 * values by the battle's factors, takes the rest as they are, and then refills and resets the
 * trigger-buff list in place. DebugLog prints the result together with the server's values from
 * the record.
 */
#include "fighter/PlayerActorBattleAttr.h"

#include "actors/ActorData.h"
#include "foundation/StringFormat.h"
#include "skills/TriggerBuffData.h"

#include "platform/engine/Log.h"

#include <array>
#include <string>
#include <string_view>

namespace rpg {

namespace {

// The natures in id order, as the dump names them.
constexpr std::array<std::string_view, PlayerActorBattleAttr::kNatureCount> kNatureNames = {
    "None", "Water", "Ground", "Fire", "Wind", "Saint", "Dark", "Read"};

// An absent source list adds nothing. The entries are shared pointers, so both lists refer to the
// same buff objects.
void AppendList(std::vector<std::shared_ptr<TriggerBuffData>>& into, const ActorData::TriggerBuffList& from) {
    if (from) {
        into.insert(into.end(), from->begin(), from->end());
    }
}

// Takes a double so that life keeps its precision; the float fields widen without loss.
void Line(std::string& text, std::string_view name, double value) {
    text.append(name);
    text.append(" = ");
    text.append(StringFormat::DefaultText(value));
    text.push_back('\n');
}

} // namespace

// Can be called again on the same object: the numbers are overwritten and the buff list is emptied
// before it is filled.
void PlayerActorBattleAttr::Init(const ActorData& actor, float lifeRatio, int atkFactor, int magicAtkFactor,
                                 int hpFactor, int spFactor) {
    STR = static_cast<float>(actor.STR());
    AGI = static_cast<float>(actor.AGI());
    INT = static_cast<float>(actor.INT());
    VIT = static_cast<float>(actor.VIT());
    DEX = static_cast<float>(actor.DEX());
    LUK = static_cast<float>(actor.LUK());

    // The factor in single precision, the life product in double.
    const float hpScale = 1.0f + static_cast<float>(hpFactor) * 0.01f;
    // A ratio of 0.5 with an hpFactor of 20 turns a life of 1000 into about 600. The ratio applies
    // to life only; sp below always starts from the full value.
    life = actor.Life() * static_cast<double>(lifeRatio) * static_cast<double>(hpScale);
    const float spScale = 1.0f + static_cast<float>(spFactor) * 0.01f;
    sp = spScale * actor.Sp();
    // One scale serves both ends of the attack range, so a factor of 10 turns 100 to 200 into
    // about 110 to 220.
    const float atkScale = 1.0f + static_cast<float>(atkFactor) * 0.01f;
    minAttack = atkScale * actor.MinAttack();
    attack = atkScale * actor.Attack();
    const float magicScale = 1.0f + static_cast<float>(magicAtkFactor) * 0.01f;
    minMagicAttack = magicScale * actor.MinMagicAttack();
    magic_attack = magicScale * actor.MagicAttack();
    // NaN fails the comparison and stays; the conversions downstream read it as 0.
    if (life < 0.0) {
        // A factor below -100 makes its scale negative: -150 gives -0.5. Such a result is held at
        // zero, here and for the float fields below.
        life = 0.0;
    }
    // Lists exactly the float fields scaled above; a newly scaled field has to be added here to
    // get the same lower bound. The fields copied below may stay negative.
    for (float* value : {&sp, &minAttack, &attack, &minMagicAttack, &magic_attack}) {
        if (*value < 0.0f) {
            *value = 0.0f;
        }
    }

    defense = actor.Defense();
    magic_defense = actor.MagicDefense();
    crit = actor.Crit();
    critDamagePercent = actor.CritDamagePercent();
    dodge = actor.Dodge();
    hit = actor.Hit();
    ten = actor.Ten();
    attackSpeed = actor.AttackSpeed();
    penetration = actor.Penetration();
    magic_penetration = actor.MagicPenetration();
    defPercent = actor.DefPercent();
    magicDefPercent = actor.MagicDefPercent();
    GodPower = actor.GodPower();
    physicDamagePercent = actor.GetAdditionalAttrPercent(ActorData::Attr_PhysicDamage_Percent);
    magicDamagePercent = actor.GetAdditionalAttrPercent(ActorData::Attr_MagicDamage_Percent);
    antiPhysicDamPercent = actor.GetAdditionalAttrPercent(ActorData::Attr_Anti_PhysicDamage_Percent);
    antiMagicDamPercent = actor.GetAdditionalAttrPercent(ActorData::Attr_Anti_MagicDamage_Percent);
    physicDamageReflectPercent = actor.GetAdditionalAttrPercent(ActorData::Attr_PhysicDamageReflect_Percent);
    magicDamageReflectPercent = actor.GetAdditionalAttrPercent(ActorData::Attr_MagicDamageReflect_Percent);
    fixedSingTimePercent = actor.GetAdditionalAttrPercent(ActorData::Attr_FixedSingTime_Percent);
    variableSingTimePercent = actor.GetAdditionalAttrPercent(ActorData::Attr_VariableSingTime_Percent);
    castSkillData = actor.CastSkillParam();

    // Relies on the attribute ids of the eight natures being consecutive in both groups, in the
    // order of kNatureNames. Index 3 reads the base id plus 3 and is printed as Fire.
    for (int i = 0; i < kNatureCount; ++i) {
        natureDamagePercent[static_cast<std::size_t>(i)] =
            actor.GetAdditionalAttrPercent(ActorData::Attr_Nature_None_Damage_Percent + i);
        antiNatureDamagePercent[static_cast<std::size_t>(i)] =
            actor.GetAdditionalAttrPercent(ActorData::Attr_Nature_None_AntiDamage_Percent + i);
    }

    // The list object is kept: the fighter holds the same one.
    if (triggerBuffs) {
        // Emptied rather than replaced, since a new list object would leave the fighter holding
        // the old one.
        triggerBuffs->clear();
    } else {
        triggerBuffs.emplace();
    }
    // The trigger buffs go in before the drop buffs, and this order is what readers of the list
    // see.
    AppendList(*triggerBuffs, actor.TriggerBuffs());
    AppendList(*triggerBuffs, actor.DropBuffList());
    // By index: the list is the fighter's and nothing here may outlive a change to it.
    for (std::size_t i = 0; i < triggerBuffs->size(); ++i) {
        // The local copy keeps the entry alive during ResetData even if the list drops it
        // meanwhile. Empty entries are skipped.
        if (const std::shared_ptr<TriggerBuffData> entry = (*triggerBuffs)[i]) {
            entry->ResetData();
        }
    }
}

// Without a record the name and the server section are left out, and the snapshot's own fields are
// still printed.
void PlayerActorBattleAttr::DebugLog(const ActorData* pActor) const {
    std::string text;
    if (pActor != nullptr) {
        text.append("Name = ").append(pActor->Name()).push_back('\n');
    }
    Line(text, "STR", STR);
    Line(text, "AGI", AGI);
    Line(text, "INT", INT);
    Line(text, "VIT", VIT);
    Line(text, "DEX", DEX);
    Line(text, "LUK", LUK);
    Line(text, "life", life);
    Line(text, "sp", sp);
    Line(text, "minAttack", minAttack);
    Line(text, "attack", attack);
    Line(text, "minMagicAttack", minMagicAttack);
    Line(text, "magic_attack", magic_attack);
    Line(text, "defense", defense);
    Line(text, "magic_defense", magic_defense);
    Line(text, "crit", crit);
    Line(text, "dodge", dodge);
    Line(text, "hit", hit);
    Line(text, "ten", ten);
    Line(text, "attackSpeed", attackSpeed);
    Line(text, "GodPower", GodPower);
    Line(text, "defPercent", defPercent);
    Line(text, "magicDefPercent", magicDefPercent);
    Line(text, "penetration", penetration);
    Line(text, "magic_penetration", magic_penetration);
    Line(text, "physicDamagePercent", physicDamagePercent);
    Line(text, "magicDamagePercent", magicDamagePercent);
    Line(text, "antiPhysicDamPercent", antiPhysicDamPercent);
    Line(text, "antiMagicDamPercent", antiMagicDamPercent);
    Line(text, "critDamagePercent", critDamagePercent);
    Line(text, "physicDamageReflectPercent", physicDamageReflectPercent);
    Line(text, "magicDamageReflectPercent", magicDamageReflectPercent);
    Line(text, "fixedSingTimePercent", fixedSingTimePercent);
    Line(text, "variableSingTimePercent", variableSingTimePercent);
    for (std::size_t i = 0; i < kNatureNames.size(); ++i) {
        // Each line shows the damage percent first and the resistance to the same nature after the
        // dashes.
        text += StringFormat::Format("{0} = {1} --- {2} \n", kNatureNames[i], natureDamagePercent[i],
                                     antiNatureDamagePercent[i])
                    .text;
    }
    if (pActor != nullptr) {
        // Both end ids are included, and the ids between them must be contiguous for this walk to
        // make sense.
        for (std::int32_t id = ActorData::Attr_Life; id <= ActorData::Attr_CastAcceleration; ++id) {
            text +=
                StringFormat::Format("Server AtrrKey = {0} ,Value = {1}\n", id, pActor->GetSeverSecondAttr(id)).text;
        }
    }
    // Everything goes out as one message, so other log output cannot fall between the lines.
    engine::Debug::Log(text);
}

} // namespace rpg
