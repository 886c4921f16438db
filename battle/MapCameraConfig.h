// One camera key of a versus field's start path: where the camera goes, how it turns and zooms,
// and how fast.
#pragma once

#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

namespace rpg {

struct MapCameraConfig {
    engine::Vector3 pos;
    engine::Vector3 rot; // Euler degrees; "angle" in the text
    float fov = 0.0f;
    float moveSpeed = 30.0f;
    float rotSpeed = 150.0f;
    float fovSpeed = 30.0f;
    float speedRate = 0.5f;     // never read or written
    bool syncStartSpeed = true; // never read or written

    // Overwrites the six attributes of a "CamCfg" element, each 0 (or the zero vector) when
    // absent; the others keep their values.
    void LoadCfgXml(const pugi::xml_node& node);
    // Appends a "CamCfg" element with "pos", "angle", "fov", "moveSpeed", "rotSpeed", "fovSpeed".
    pugi::xml_node SaveCfgToXml(pugi::xml_node parent) const;
};

} // namespace rpg
