// A mark an actor carries into battle, with its count.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace rpg {

// Shared by reference (std::shared_ptr).
class GvGMark {
public:
    GvGMark() = default;
    GvGMark(std::int32_t nMarkid, std::int32_t nMarkNum) : m_nMarkid(nMarkid), m_nMarkNum(nMarkNum) {}

    // From [markId, markNum]; another form gives false and leaves `out` alone.
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, GvGMark& out);
    [[nodiscard]] nlohmann::json ToJson() const;

    std::int32_t m_nMarkid = 0;
    std::int32_t m_nMarkNum = 0;
};

} // namespace rpg
