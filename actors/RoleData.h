// The hero rows: "RoleCfg" (the hero's texts, job, gender, avatar and model paths) and
// "RoleAttributeCfg" (the second attributes of one hero level).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

class ConfigRow;

enum class Role_Gender : int { None = 0, Female = 1, Male = 2 };

// Shared by reference (std::shared_ptr), as every row record; read once, at construction.
class RoleAttributeData {
public:
    explicit RoleAttributeData(std::int32_t level);

    // 0 for ids 6 and below; the row's value for 7 to 16.
    [[nodiscard]] std::int32_t GetAttr(std::int32_t attrId) const noexcept;
    // Drops the attribute table.
    void Dispose() noexcept { attrs.clear(); }

    std::int32_t id = 0; // the level
    std::int32_t exp = 0;
    std::int32_t gainPoint = 0;
    std::vector<std::int32_t> attrs; // ids 7 to 16 ("Hp" to "Ten")
    bool valid = false;
};

class RoleBaseData {
public:
    explicit RoleBaseData(std::int32_t id);

    void Dispose() noexcept { valid = false; }

    std::int32_t Id = 0;
    std::string Name;
    std::string Desc;
    std::int32_t professionId = 0;
    std::int32_t sex = 0; // a Role_Gender value
    std::int32_t avatarId = 0;
    std::string headId; // head icon
    std::string battleBigIcon;
    std::string WeaponPath;
    std::string ClothPath;
    std::string BattleCtrlPath; // battle animation controller
    std::string ShowCtrlPath;   // show animation controller
    std::string frameEventName; // no column fills it
    bool valid = false;
};

} // namespace rpg
