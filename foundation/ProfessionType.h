// The profession kinds of jobs, heroes, fellows and NPCs, shared by the helpers and the actor
// records.
#pragma once

namespace rpg {

enum class ProfessionType : int {
    Pro_Type_0 = 0,
    Pro_Type_Sword = 1,
    Pro_Type_Thief = 2,
    Pro_Type_Hunter = 3,
    Pro_Type_Magic = 4,
    Pro_Type_Priest = 5,
};

} // namespace rpg
