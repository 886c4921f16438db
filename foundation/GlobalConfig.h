// Numbered global values of the "GlobalCfg" table, read as integers, floats or texts.
#pragma once

#include "foundation/Singleton.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace rpg {

// Reads the table once, at creation, which must come after the configuration is loaded.
// Only positive numbers and non-empty texts are kept: zero, negative and missing values all
// read back as 0 (or nothing). Main thread only.
class GlobalConfig : public Singleton<GlobalConfig> {
public:
    GlobalConfig() = default;

    // Reads the table, then takes gravity (id 83) and the stagger stop time (id 84) into
    // Constants when the table has them.
    void Init() override;
    // The maps stay.
    void UnInit() override {}
    void ReadConfig();

    [[nodiscard]] int GetConfigIntValue(int id) const;

    // Whether the values can be read: made already, or the tables are loaded (a configuration
    // made before them would stay empty).
    [[nodiscard]] static bool Ready();
    // The integer, 0 while the configuration is not ready.
    [[nodiscard]] static int IntOrZero(int id);
    [[nodiscard]] float GetConfigFloatValue(int id) const;
    [[nodiscard]] std::optional<std::string> GetConfigStrValue(int id) const;

    static constexpr int kGravityId = 83;
    static constexpr int kStarkStopTimeId = 84;

private:
    std::unordered_map<int, int> mIntValConfigDic;
    std::unordered_map<int, float> mFloatValConfigDic;
    std::unordered_map<int, std::string> mStrValConfigDic;
};

} // namespace rpg
