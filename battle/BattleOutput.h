// The battle log: one localised, time-stamped line per event (fight start and end, death,
// damage, heal, shield, dispel, cleanse, skill break, stun), colour tags kept whole, wrapped once
// at 50 display bytes, at most 200 lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The value of a log line as the line shows it: none, a number or a text.
class OutputValue {
public:
    OutputValue() = default;
    OutputValue(std::nullopt_t) noexcept {}
    OutputValue(int value) : mText(std::to_string(value)) {}
    OutputValue(std::int64_t value) : mText(std::to_string(value)) {}
    // In the default float text form.
    OutputValue(float value);
    OutputValue(std::string text) : mText(std::move(text)) {}
    OutputValue(const char* text) : mText(text != nullptr ? std::optional<std::string>(text) : std::nullopt) {}

    [[nodiscard]] const std::optional<std::string>& Text() const noexcept { return mText; }

private:
    std::optional<std::string> mText;
};

// One colour run of a line: the colour digits (none for plain text) and the text.
struct HrefInfo {
    std::optional<std::string> color;
    std::string text;

    friend bool operator==(const HrefInfo&, const HrefInfo&) = default;
};

// Main thread only.
class BattleOutput {
public:
    static constexpr std::size_t MaxNum = 200;
    // A line wraps once, at this many display bytes.
    static constexpr int kWrapBytes = 50;
    // The local time as a long time text; replaceable.
    using Clock = std::function<std::string()>;

    BattleOutput();

    void Begin();
    void End();
    // A line of the type's key (the friendly key when the caster is on side 0) with the time,
    // the names, the skill text and the value; an unknown type adds nothing.
    void Output(OutputType type, const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                const std::optional<std::string>& skillName, const OutputValue& val);
    // The text's colour runs, in order: the plain text between the tags, then each tagged run.
    const std::vector<HrefInfo>& GetOutputText(std::string_view text);
    // Tells the battle manager of a new line.
    void NotifyOutput();
    void Clean() { mOutputList.clear(); }
    void Dispose() { Clean(); }
    [[nodiscard]] const std::vector<std::string>& OutputList() const noexcept { return mOutputList; }

    Clock clock;
    std::vector<std::string> mOutputList;
    std::vector<HrefInfo> mTextInfos;

private:
    void ConvertLogToStr(OutputType type, const Fighter* caster, const Fighter* target,
                         const std::optional<std::string>& skillName, const OutputValue& val);
    // The runs' texts up to the wrap as the first line (empty when the text is short enough),
    // the rest as the second; each run keeps its colour tags.
    void Append(std::string_view text);
    void AppendLine(std::string line);
};

} // namespace rpg
