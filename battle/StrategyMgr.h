// The nature counter table "NatureCfg" and the nature bonus of a caster against a target: a
// fraction in [0, 1] that the damage adds on top of the base damage.
#pragma once

#include "foundation/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace rpg {

class ConfigTable;
class Fighter;

enum class EnNatureType : int {
    en_None = 1,
    en_Water = 2,
    en_Land = 3,
    en_Fire = 4,
    en_Wind = 5,
    en_Holy = 6,
    en_Dark = 7,
    en_Pray = 8,
};

// The actor attribute ids of the element damage (71 to 78) and resistance (81 to 88) percents.
enum class EnAttr_NatureType : int {
    Attr_Nature_None_Damage_Percent = 71,
    Attr_Nature_Water_Damage_Percent = 72,
    Attr_Nature_Ground_Damage_Percent = 73,
    Attr_Nature_Fire_Damage_Percent = 74,
    Attr_Nature_Wind_Damage_Percent = 75,
    Attr_Nature_Saint_Damage_Percent = 76,
    Attr_Nature_Dark_Damage_Percent = 77,
    Attr_Nature_Read_Damage_Percent = 78,
    Attr_Nature_None_AntiDamage_Percent = 81,
    Attr_Nature_Water_AntiDamage_Percent = 82,
    Attr_Nature_Ground_AntiDamage_Percent = 83,
    Attr_Nature_Fire_AntiDamage_Percent = 84,
    Attr_Nature_Wind_AntiDamage_Percent = 85,
    Attr_Nature_Saint_AntiDamage_Percent = 86,
    Attr_Nature_Dark_AntiDamage_Percent = 87,
    Attr_Nature_Read_AntiDamage_Percent = 88,
};

// Read once, on first use. Main thread only.
class StrategyMgr : public Singleton<StrategyMgr> {
public:
    // Values in ten-thousandths, by nature id and key.
    using NatureValues = std::map<int, std::map<int, int>>;

    // Reads the table.
    StrategyMgr();

    // Both maps from the table of the configuration manager; empty without one.
    void ReadAntiNatureCfg();
    // Both maps from the given table. A part that is not an integer, a key repeated in a cell or
    // a nature id met twice stops the reading with an error naming table, row and cell; the rows
    // before it are kept. False on such an error.
    bool ReadAntiNatureCfg(const ConfigTable* table);

    // The nature's "NatureAttribute" value for the key as a fraction; 0 for a negative id, a
    // missing row or key.
    void GetAddAntiAttr(int natureId, int key, float& value) const;
    // The same from "AntiNature".
    void GetAntiVals(int natureId, int key, float& value) const;
    // The caster's nature bonus against the target: per element at most 0.3, in all at most 1.
    void GetAllAntiVals(const Fighter& caster, const Fighter& target, float& bonus) const;

    [[nodiscard]] const NatureValues& AntiNatureCfg() const noexcept { return mAnitNatureCfg; }
    [[nodiscard]] const NatureValues& AddNatureCfg() const noexcept { return mAddNatureCfg; }

private:
    static float Lookup(const NatureValues& values, int natureId, int key);

    NatureValues mAnitNatureCfg; // EnNatureType keys
    NatureValues mAddNatureCfg;  // EnAttr_NatureType keys
};

} // namespace rpg
