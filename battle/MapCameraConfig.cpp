/*
 * Converts one camera key between its fields and the attributes of a "CamCfg" element; loading and
 * saving share the same six names, so a renamed attribute must change in both.
 */
#include "battle/MapCameraConfig.h"

#include "battle/BattleXml.h"

namespace rpg {

void MapCameraConfig::LoadCfgXml(const pugi::xml_node& node) {
    pos = internal::VectorAttribute(node, "pos");
    rot = internal::VectorAttribute(node, "angle");
    fov = internal::FloatAttribute(node, "fov");
    // The assignment replaces the member default of 30, so the defaults count only for a key that
    // was never loaded.
    moveSpeed = internal::FloatAttribute(node, "moveSpeed");
    rotSpeed = internal::FloatAttribute(node, "rotSpeed");
    fovSpeed = internal::FloatAttribute(node, "fovSpeed");
}

pugi::xml_node MapCameraConfig::SaveCfgToXml(pugi::xml_node parent) const {
    pugi::xml_node element = parent.append_child("CamCfg");
    internal::WriteAttribute(element, "pos", pos);
    internal::WriteAttribute(element, "angle", rot);
    internal::WriteAttribute(element, "fov", fov);
    internal::WriteAttribute(element, "moveSpeed", moveSpeed);
    internal::WriteAttribute(element, "rotSpeed", rotSpeed);
    internal::WriteAttribute(element, "fovSpeed", fovSpeed);
    return element;
}

} // namespace rpg
