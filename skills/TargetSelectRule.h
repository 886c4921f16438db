// The target rules of a running buff: who it picks from the fighters that pass its filter.
#pragma once

namespace rpg {

enum class Target_Select_Rule : int {
    Target_Select_All = -1,
    Target_Select_OnlyOne = 1,
    Target_Select_Self = 2,
    Target_Select_LeastBlood = 3,
    Target_Select_Exclude_Self = 4,
    Target_Select_Exclude_Target = 5,
    Target_Select_RandomOne = 6,
    Target_Select_RandomOne_Prior_Front = 7,
    Target_Select_RandomOne_Prior_Back = 8,
    Target_Select_Pos_Prior_Front = 9,
    Target_Select_Pos_Prior_Back = 10,
    Target_Select_Most_NegativeBuff = 11,
    Target_Select_Most_LeastLifePercent = 12,
    Target_Select_MostLife = 13,
    Target_Select_Owner = 14,
    Target_Select_Owner_And_Pet = 15,
};

} // namespace rpg
