/*
 * Turns battle events into localised text and keeps the latest lines. Begin, End and Output all
 * lead to ConvertLogToStr, which picks a language key by event type and caster side, fills in its
 * arguments and passes the text to Append. There it is parsed into colour runs, cut at the display
 * width and stored as one or two lines, the oldest line giving way at the limit. The battle
 * manager is told last, once the list is up to date. The parser and Append share mTextInfos as
 * working space, so each new event overwrites the previous runs.
 */
#include "battle/BattleOutput.h"

#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "foundation/I18N.h"
#include "foundation/StringFormat.h"
#include "foundation/StringUtil.h"

#include <array>
#include <ctime>
#include <utility>

namespace rpg {

namespace {

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return {};
    }
    // A time such as 09:05:07 takes eight characters and a terminator, so 16 is enough. strftime
    // returns the length without the terminator.
    std::array<char, 16> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
    return std::string(text.data(), n);
}

// Keys by type 1 to 10: for a friendly caster, then for any other.
constexpr std::array<std::string_view, 10> kFriendKeys = {
    "BattleOutput_001", "BattleOutput_002", "BattleOutput_003", "BattleOutput_004", "BattleOutput_005",
    "BattleOutput_006", "BattleOutput_007", "BattleOutput_008", "BattleOutput_009", "BattleOutput_010"};
// Both tables are indexed by type minus 1 and must keep the same order. Damage is 4, so it reads
// index 3: BattleOutput_004 for a friendly caster, BattleOutput_012 otherwise.
constexpr std::array<std::string_view, 10> kOtherKeys = {
    "BattleOutput_001", "BattleOutput_002", "BattleOutput_011", "BattleOutput_012", "BattleOutput_013",
    "BattleOutput_014", "BattleOutput_015", "BattleOutput_016", "BattleOutput_017", "BattleOutput_018"};

constexpr std::string_view kOpenTag = "<color=#";
constexpr std::string_view kCloseTag = "</color>";

// An empty run writes no tags either, so a line made only of empty runs stays empty and AppendLine
// drops it.
void AppendRun(std::string& line, const HrefInfo& run) {
    if (run.text.empty()) {
        return;
    }
    if (run.color) {
        line += kOpenTag;
        line += *run.color;
        line += '>';
        line += run.text;
        line += kCloseTag;
    } else {
        line += run.text;
    }
}

} // namespace

OutputValue::OutputValue(float value) : mText(StringFormat::DefaultText(value)) {}

BattleOutput::BattleOutput() : clock(LocalTimeText) {}

void BattleOutput::Begin() {
    ConvertLogToStr(OutputType::BeginFighting, nullptr, nullptr, std::nullopt, std::nullopt);
}

void BattleOutput::End() {
    ConvertLogToStr(OutputType::EndFighting, nullptr, nullptr, std::nullopt, std::nullopt);
}

void BattleOutput::Output(OutputType type, const std::shared_ptr<Fighter>& caster,
                          const std::shared_ptr<Fighter>& target, const std::optional<std::string>& skillName,
                          const OutputValue& val) {
    ConvertLogToStr(type, caster.get(), target.get(), skillName, val);
}

void BattleOutput::ConvertLogToStr(OutputType type, const Fighter* caster, const Fighter* target,
                                   const std::optional<std::string>& skillName, const OutputValue& val) {
    // Types 1 to 10 become 0 to 9. For any other value the text stays empty and no line is stored,
    // but the runs are still cleared and the manager is still notified.
    const int index = static_cast<int>(type) - 1;
    std::string text;
    if (index >= 0 && index < static_cast<int>(kFriendKeys.size())) {
        // Calling an empty std::function would throw, so a cleared clock gives an empty time
        // instead.
        std::string time = clock ? clock() : std::string();
        std::string skillText;
        if (skillName && !skillName->empty()) {
            const std::array<std::string, 1> arg{*skillName};
            skillText = I18N::SetLanguageValue("BattleOutput_SkillName", arg);
        }
        // A null caster counts as not friendly. Fight start and end pass none, which is harmless
        // as their keys are the same in both tables.
        const bool friendly = caster != nullptr && caster->TeamSide() == 0;
        const std::string_view key = (friendly ? kFriendKeys : kOtherKeys)[static_cast<std::size_t>(index)];
        // The order is time, caster, skill, target, value. Missing ones go in as empty strings so
        // that the later ones keep their positions.
        const std::array<std::string, 5> args{std::move(time), caster != nullptr ? caster->Name() : std::string(),
                                              std::move(skillText), target != nullptr ? target->Name() : std::string(),
                                              val.Text().value_or(std::string())};
        text = I18N::SetLanguageValue(key, args);
    }
    Append(text);
    NotifyOutput();
}

// The result refers to mTextInfos and holds only until the next parse, which any logged event also
// triggers. The text must not point into those runs, since they are cleared first.
const std::vector<HrefInfo>& BattleOutput::GetOutputText(std::string_view text) {
    mTextInfos.clear();
    std::size_t plainFrom = 0;
    std::size_t searchFrom = 0;
    while (searchFrom < text.size()) {
        const std::size_t open = text.find(kOpenTag, searchFrom);
        if (open == std::string_view::npos) {
            break;
        }
        // The colour is the shortest text of at least one character before a '>'; the run is the
        // shortest text before the closing tag. A tag that never closes is plain text.
        const std::size_t colorFrom = open + kOpenTag.size();
        const std::size_t colorEnd = colorFrom < text.size() ? text.find('>', colorFrom + 1) : std::string_view::npos;
        const std::size_t close =
            colorEnd != std::string_view::npos ? text.find(kCloseTag, colorEnd + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            // plainFrom stays where it is, so the unclosed tag ends up in the next plain run.
            searchFrom = open + 1;
            continue;
        }
        // Pushed even when empty, so plain and coloured runs alternate: a text that starts with a
        // tag yields an empty plain run first.
        mTextInfos.push_back({std::nullopt, std::string(text.substr(plainFrom, open - plainFrom))});
        mTextInfos.push_back({std::string(text.substr(colorFrom, colorEnd - colorFrom)),
                              std::string(text.substr(colorEnd + 1, close - colorEnd - 1))});
        plainFrom = close + kCloseTag.size();
        searchFrom = plainFrom;
    }
    if (plainFrom < text.size()) {
        mTextInfos.push_back({std::nullopt, std::string(text.substr(plainFrom))});
    }
    return mTextInfos;
}

void BattleOutput::NotifyOutput() {
    if (BattleMgr::HasInstance()) {
        BattleMgr::Instance()->OnRefreshBattleOutput();
    }
}

void BattleOutput::Append(std::string_view text) {
    std::vector<HrefInfo>& runs = mTextInfos;
    GetOutputText(text);
    // The first run at which the display length passes the wrap is cut there.
    int before = 0;
    std::size_t cut = runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int length = StringUtil::GetStringByteLength(runs[i].text);
        // Reaching 50 already counts. With runs of 30 and 25 bytes, 55 is over 49, so the second
        // run is cut with 20 bytes left for its head.
        if (before + length > kWrapBytes - 1) {
            cut = i;
            break;
        }
        before += length;
    }
    std::string first;
    std::string second;
    std::size_t secondFrom = 0;
    if (cut < runs.size()) {
        HrefInfo head{runs[cut].color, StringUtil::CutOutString(runs[cut].text, kWrapBytes - before)};
        // Trim before inserting: afterwards index cut holds the head, and the remainder has moved
        // to cut + 1. Both halves carry the colour, so each line gets its own complete tags.
        runs[cut].text.erase(0, head.text.size());
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(cut), std::move(head));
        for (std::size_t i = 0; i <= cut; ++i) {
            AppendRun(first, runs[i]);
        }
        secondFrom = cut + 1;
    }
    // Without a cut this starts at 0, so a short text is stored whole as the second line and the
    // empty first one is dropped.
    for (std::size_t i = secondFrom; i < runs.size(); ++i) {
        AppendRun(second, runs[i]);
    }
    AppendLine(std::move(first));
    AppendLine(std::move(second));
}

void BattleOutput::AppendLine(std::string line) {
    if (line.empty()) {
        return;
    }
    // The limit counts stored lines, not events, so a wrapped event uses two places and can lose
    // its first half before its second.
    if (mOutputList.size() >= MaxNum) {
        mOutputList.erase(mOutputList.begin());
    }
    mOutputList.push_back(std::move(line));
}

} // namespace rpg
