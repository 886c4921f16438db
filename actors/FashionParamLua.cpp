// The fashion records for Lua: values, copied when they cross (write a changed part back to its
// record); ToJson gives the JSON text. Colours and vectors are the engine's Color, Vector2 and
// Vector3.
//
//     local f = FashionParam.New()
//     local zero, one = Vector3.New(0, 0, 0), Vector3.New(1, 1, 1)
//     f.parts = {BodyPartParam.New(BodyPart.Cloth, "Cloth_01", "Bip001", zero, zero, one)}
#include "actors/FashionParam.h"
#include "actors/JsonText.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

// Makes the body part names and the three fashion records known to Lua. FromJson is not
// registered, so scripts build the records through the constructors and fields; each ToJson is
// wrapped in a lambda that turns the nlohmann value into text.
void RegisterFashionParamLua(luabind::State& state) {
    // The list is kept by hand, so a value added to BodyPart stays unknown to Lua until it is
    // added here too. The numbers have gaps (Pupil is 9, Hair is 100), so they do not serve as
    // consecutive indexes.
    luabind::Enum<BodyPart>(state, "BodyPart",
                            {{"HeadTop", BodyPart::HeadTop},
                             {"HeadMiddle", BodyPart::HeadMiddle},
                             {"HeadBottom", BodyPart::HeadBottom},
                             {"Cloth", BodyPart::Cloth},
                             {"LeftWeapon", BodyPart::LeftWeapon},
                             {"RightWeapon", BodyPart::RightWeapon},
                             {"Back", BodyPart::Back},
                             {"HairStyle", BodyPart::HairStyle},
                             {"Pupil", BodyPart::Pupil},
                             {"Hair", BodyPart::Hair},
                             {"HairColor", BodyPart::HairColor},
                             {"Eye", BodyPart::Eye},
                             {"Face", BodyPart::Face},
                             {"Skeleton", BodyPart::Skeleton}});
    luabind::Class<HairColorParam>(state, "HairColorParam")
        .Constructor<>()
        .Constructor<engine::Color, engine::Vector2>()
        .Field("clr", &HairColorParam::clr)
        .Field("uvOffset", &HairColorParam::uvOffset)
        .Method("ToJson", [](const HairColorParam& p) { return internal::JsonToText(p.ToJson()); });
    // The part is a plain 32-bit integer, so nothing here limits it to BodyPart values. The six
    // arguments follow the order of the JSON array. A record made without arguments has scale 0,
    // 0, 0 and not 1, 1, 1, so a script that uses that form has to set the scale itself.
    luabind::Class<BodyPartParam>(state, "BodyPartParam")
        .Constructor<>()
        .Constructor<std::int32_t, std::string, std::string, engine::Vector3, engine::Vector3, engine::Vector3>()
        .Field("part", &BodyPartParam::part)
        .Field("modelPrefab", &BodyPartParam::modelPrefab)
        .Field("linkPoint", &BodyPartParam::linkPoint)
        .Field("pos", &BodyPartParam::pos)
        .Field("rot", &BodyPartParam::rot)
        .Field("scale", &BodyPartParam::scale)
        .Method("ToJson", [](const BodyPartParam& p) { return internal::JsonToText(p.ToJson()); });
    // The constructor takes the part list first and the hair colour second, the reverse of the
    // order in which the struct declares them.
    luabind::Class<FashionParam>(state, "FashionParam")
        .Constructor<>()
        .Constructor<std::optional<std::vector<BodyPartParam>>, HairColorParam>()
        .Field("hairClrParam", &FashionParam::hairClrParam)
        .Field("parts", &FashionParam::parts)
        .Method("ToJson", [](const FashionParam& p) { return internal::JsonToText(p.ToJson()); });
}

} // namespace rpg
