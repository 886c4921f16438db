#include "battle/BattleOutput.h"

#include "fighter/Fighter.h"
#include "foundation/I18N.h"

#include <array>
#include <ctime>
#include <string_view>
#include <utility>

namespace rpg {

namespace {

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return {};
    }
    std::array<char, 16> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
    return std::string(text.data(), n);
}

// Keys by type 1 to 10: for a friendly caster, then for any other.
constexpr std::array<std::string_view, 10> kFriendKeys = {
    "BattleOutput_001", "BattleOutput_002", "BattleOutput_003", "BattleOutput_004", "BattleOutput_005",
    "BattleOutput_006", "BattleOutput_007", "BattleOutput_008", "BattleOutput_009", "BattleOutput_010"};
constexpr std::array<std::string_view, 10> kOtherKeys = {
    "BattleOutput_001", "BattleOutput_002", "BattleOutput_011", "BattleOutput_012", "BattleOutput_013",
    "BattleOutput_014", "BattleOutput_015", "BattleOutput_016", "BattleOutput_017", "BattleOutput_018"};

} // namespace

BattleOutput::BattleOutput() : clock(LocalTimeText) {}

void BattleOutput::Begin() {
    ConvertLogToStr(OutputType::BeginFighting, nullptr, nullptr, std::nullopt, std::nullopt);
}

void BattleOutput::End() {
    ConvertLogToStr(OutputType::EndFighting, nullptr, nullptr, std::nullopt, std::nullopt);
}

void BattleOutput::Output(OutputType type, const std::shared_ptr<Fighter>& caster,
                          const std::shared_ptr<Fighter>& target, const std::optional<std::string>& skillName,
                          std::optional<int> val) {
    ConvertLogToStr(type, caster.get(), target.get(), skillName, val);
}

void BattleOutput::ConvertLogToStr(OutputType type, const Fighter* caster, const Fighter* target,
                                   const std::optional<std::string>& skillName, std::optional<int> val) {
    const int index = static_cast<int>(type) - 1;
    if (index < 0 || index >= static_cast<int>(kFriendKeys.size())) {
        return;
    }
    std::string time = clock ? clock() : std::string();
    std::string skillText;
    if (skillName && !skillName->empty()) {
        const std::array<std::string, 1> arg{*skillName};
        skillText = I18N::SetLanguageValue("BattleOutput_SkillName", arg);
    }
    const bool friendly = caster != nullptr && caster->TeamSide() == 0;
    const std::string_view key = (friendly ? kFriendKeys : kOtherKeys)[static_cast<std::size_t>(index)];
    const std::array<std::string, 5> args{std::move(time), caster != nullptr ? caster->Name() : std::string(),
                                          std::move(skillText), target != nullptr ? target->Name() : std::string(),
                                          val ? std::to_string(*val) : std::string()};
    Append(I18N::SetLanguageValue(key, args));
}

void BattleOutput::Append(std::string line) {
    if (line.empty()) {
        return;
    }
    if (mOutputList.size() >= MaxNum) {
        mOutputList.erase(mOutputList.begin());
    }
    mOutputList.push_back(std::move(line));
}

} // namespace rpg
