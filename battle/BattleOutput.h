// The battle log: one localised, time-stamped line per event (fight start and end, death,
// damage, heal, shield, dispel, cleanse, skill break, stun), at most 200 lines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class Fighter;

enum class OutputType : int {
    BeginFighting = 1,
    EndFighting = 2,
    Dead = 3,
    Damage = 4,
    Heal = 5,
    Shield = 6,
    Disperse = 7,
    Clean = 8,
    Break = 9,
    Vertigo = 10,
};

// Main thread only.
class BattleOutput {
public:
    static constexpr std::size_t MaxNum = 200;
    // The local time as a long time text; replaceable.
    using Clock = std::function<std::string()>;

    BattleOutput();

    void Begin();
    void End();
    // A line of the type's key (the friendly key when the caster is on side 0) with the time,
    // the names, the skill text and the value; an unknown type adds nothing.
    void Output(OutputType type, const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                const std::optional<std::string>& skillName, std::optional<int> val);
    void Clean() { mOutputList.clear(); }
    void Dispose() { Clean(); }
    [[nodiscard]] const std::vector<std::string>& OutputList() const noexcept { return mOutputList; }

    Clock clock;
    std::vector<std::string> mOutputList;

private:
    void ConvertLogToStr(OutputType type, const Fighter* caster, const Fighter* target,
                         const std::optional<std::string>& skillName, std::optional<int> val);
    void Append(std::string line);
};

} // namespace rpg
