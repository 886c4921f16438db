/*
 * Converts a mark to and from a JSON array, id first and count second; extra elements are ignored
 * on reading.
 */
#include "actors/GvGMark.h"

#include "actors/JsonRead.h"

#include <nlohmann/json.hpp>

namespace rpg {

bool GvGMark::FromJson(const nlohmann::json& json, GvGMark& out) {
    GvGMark read;
    if (!internal::JsonArrayOf(json, 2) || !internal::JsonInt32(json[0], read.m_nMarkid) ||
        !internal::JsonInt32(json[1], read.m_nMarkNum)) {
        return false;
    }
    // Assigned only once both numbers have passed, so no half-read mark gets out.
    out = read;
    return true;
}

nlohmann::json GvGMark::ToJson() const {
    return nlohmann::json::array({m_nMarkid, m_nMarkNum});
}

} // namespace rpg
