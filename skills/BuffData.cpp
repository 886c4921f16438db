/*
 * Builds the data of one buff from its configuration row and its action timeline. The constructor
 * looks the row up, reads the plain cells and the packed text cells into lists of functions, extra
 * buffs and marks, and then loads the frame events for the given gender and job. Broken entries
 * are skipped or read as defaults, and a failed timeline leaves the buff without events, so one
 * bad row does not stop the loading. The level is applied afterwards through SetLevel, which
 * passes it on to the functions.
 */
#include "skills/BuffData.h"

#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "skills/ConfigCells.h"
#include "skills/SkillActionEventCfgMgr.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace rpg {

namespace {

// The fields are id, value, duration, source attributes, interval, target type and a closing text.
// As the split stops at seven, the text may itself contain colons.
constexpr std::size_t kFunctionFields = 7;

// Up to `count` pieces split at the separator; the last piece keeps the rest of the text.
std::vector<std::string_view> SplitAtMost(std::string_view text, char separator, std::size_t count) {
    // There is always at least one piece, so callers may read the first unchecked. "a:b:c:d" with
    // a count of 3 gives "a", "b" and "c:d". The pieces are views into the text, which must
    // outlive them.
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(text);
    return pieces;
}

// "base_increase": one or two floats; a missing or empty piece reads 0.
std::pair<float, float> BaseAndIncrease(std::string_view field) {
    // Split into three so that a surplus third piece is cut off and ignored: "10_2_7" gives 10 and
    // 2, whereas a split in two would leave "2_7" as the increase.
    const std::vector<std::string_view> pieces = SplitAtMost(field, '_', 3);
    const float base = ParseConfigFloat(pieces[0]).value_or(0.0f);
    const float increase = pieces.size() > 1 ? ParseConfigFloat(pieces[1]).value_or(0.0f) : 0.0f;
    return {base, increase};
}

// Keeps one entry per piece, with 0 for a piece that cannot be read, so later attributes hold
// their place. An empty field gives a single 0.
std::vector<std::int32_t> FromAttributes(std::string_view field) {
    std::vector<std::int32_t> attrs;
    for (std::string_view piece : SplitAtMost(field, '_', std::string_view::npos)) {
        attrs.push_back(ParseConfigInt(piece).value_or(0));
    }
    return attrs;
}

} // namespace

BuffData::BuffData(std::int32_t id, std::int32_t gender, std::int32_t jobType, std::int32_t jobStage,
                   std::int32_t jobBranch) {
    // Without a row the object is still created, but keeps its default members and has no
    // functions or events.
    const std::optional<ConfigRow> row = internal::ConfigLine(id, Config::BuffCfgName);
    if (!row) {
        DebugHelper::LogWarning("{0} buff 在buff配表中不存在", id);
        return;
    }
    // Must be set before the two calls below: warnings in ReadRow name it and LoadEventsData looks
    // up the timeline by it.
    buffID = id;
    ReadRow(*row);
    LoadEventsData(gender, jobType, jobStage, jobBranch);
}

BuffData::~BuffData() = default;

void BuffData::ReadRow(const ConfigRow& row) {
    using internal::FloatCell;
    using internal::IntCell;
    using internal::TextCell;

    buffDescription = TextCell(row, "Desc");
    icon = TextCell(row, "Icon");
    funTargetType = IntCell(row, "TargetType");
    const std::vector<std::int32_t> filter = StringUtil::convert2IntList(TextCell(row, "FilterType"), ';');
    // Only two or four numbers form a filter; with any other count the default rule stays.
    if (filter.size() == 2) {
        filterRule = TargetFilterRule(filter[0], filter[1]);
    } else if (filter.size() == 4) {
        filterRule = TargetFilterRule(filter[0], filter[1], filter[2], filter[3]);
    }
    hitType = IntCell(row, "HitType");
    damageType = IntCell(row, "DamageType");
    // The cell counts ten-thousandths, so 2500 becomes a rate of 0.25.
    rate = FloatCell(row, "Effectiveness") / 10000.0f;
    ignoreMultiHurt = IntCell(row, "IgnoreMultiHurt") > 0;
    removeFunAfterStop = IntCell(row, "RemoveFunWhenStop") > 0;
    SetFunData(TextCell(row, "Function"));

    extendFunStr = TextCell(row, "ExtendFunction");
    for (const std::string& entry : StringUtil::split(extendFunStr, ';')) {
        const std::vector<std::int32_t> numbers = StringUtil::convert2IntList(entry, ':');
        if (numbers.size() >= 2) {
            // The two numbers are passed in reverse: the entry "5:100" is stored as (100, 5).
            // Shorter entries are dropped and numbers after the second are ignored.
            extendBuffs.emplace_back(numbers[1], numbers[0]);
        }
    }

    const std::vector<std::int32_t> mark = StringUtil::convert2IntList(TextCell(row, "Mark"), ':');
    // MarkExtend is read only together with a valid mark: exactly three numbers, the first above
    // 0.
    if (mark.size() == 3 && mark[0] > 0) {
        markData = TriggerMarkParam(mark[0], mark[1], mark[2]);
        for (const std::string& entry : StringUtil::split(TextCell(row, "MarkExtend"), ';')) {
            if (entry.empty()) {
                continue;
            }
            // Exactly two integers: anything else would read as layer 0 casting buff 0.
            const std::vector<std::string> fields = StringUtil::split(entry, ':');
            const std::vector<std::int32_t> numbers =
                fields.size() == 2 ? StringUtil::convert2IntList(entry, ':') : std::vector<std::int32_t>{};
            if (numbers.size() != 2 || !ParseInt32(fields[0]) || !ParseInt32(fields[1])) {
                DebugHelper::LogWarning("{0} buff: the MarkExtend entry \"{1}\" is not two integers; skipped", buffID,
                                        entry);
                continue;
            }
            markExtendList.emplace_back(numbers[0], numbers[1]);
        }
    }
}

// Parses entries separated by semicolons. "12:100_5:3" gives function 12 with value 100 and
// increase 5, duration 3 without increase, attribute list {0}, interval 0 and target type 0. An
// empty string leaves the present functions as they are, while any other text replaces them.
void BuffData::SetFunData(std::string_view funStr) {
    if (funStr.empty()) {
        return;
    }
    mBuffFunList.clear();
    for (const std::string& entry : StringUtil::split(funStr, ';')) {
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = SplitAtMost(entry, ':', kFunctionFields);
        const std::optional<std::int32_t> functionId = ParseConfigInt(fields[0]);
        // An id and a value field are the minimum; an entry without them is skipped and the others
        // still count.
        if (fields.size() < 2 || !functionId) {
            continue;
        }
        // A field beyond the end reads as empty text, so shortened entries get the same defaults
        // as entries with empty fields.
        const auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
        const auto [value, valueIncrease] = BaseAndIncrease(fields[1]);
        const auto [duration, durationIncrease] = BaseAndIncrease(field(2));
        std::vector<std::int32_t> fromAttr = fields.size() > 3 ? FromAttributes(fields[3]) : std::vector{0};
        const float interval = ParseConfigFloat(field(4)).value_or(0.0f);
        auto function =
            std::make_shared<BuffFunctionData>(*functionId, value, valueIncrease, duration, durationIncrease,
                                               std::move(fromAttr), interval, std::string(field(6)));
        function->set_TargetType(ParseConfigInt(field(5)).value_or(0));
        mBuffFunList.push_back(std::move(function));
    }
}

// Resets the events and hit figures, then rebuilds them from the timeline. A missing timeline or
// an exception is logged and leaves an empty event list.
void BuffData::LoadEventsData(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage,
                              std::int32_t jobBranch) {
    mBuffActionFrameEvents.clear();
    SingFrameEvent.reset();
    multiHurtCnt = 0;
    multiHurtIntervalTime = 0.0f;
    try {
        const SkillActionEventCfgMgr::Timeline timeline =
            SkillActionEventCfgMgr::Instance().GetActionEventData(buffID, gender, jobType, jobStage, jobBranch);
        if (!timeline) {
            DebugHelper::LogError("LoadEventsData:中没有buffID = " + std::to_string(buffID));
            return;
        }
        totalFrame = timeline->TotalFrame();
        // Timeline frames run at 30 per second, so a start frame of 45 becomes 1.5 seconds. The
        // frame numbers are kept beside the times.
        const Fix64 framesPerSecond(30.0);
        std::int32_t firstHurtFrame = 0;
        // Collected locally and moved into the member only after sorting, so a failure halfway
        // never exposes a partial list.
        std::vector<Event> events;
        events.reserve(timeline->ActionEventList.size());
        for (const ActionEventParam& param : timeline->ActionEventList) {
            auto event = std::make_shared<SkillActionFrameEvent>(buffID);
            event->initStartTime = Fix64(param.startFrame) / framesPerSecond;
            event->initEndTime = Fix64(param.endFrame) / framesPerSecond;
            event->initStartFrame = param.startFrame;
            event->initEndFrame = param.endFrame;
            event->bAffectBySing = param.bAffectBySing;
            event->eventType = param.eventType;
            event->name = std::to_string(param.startFrame) + "," + std::to_string(param.eventType);
            event->paramerters = param.frameParams;
            const auto kind = static_cast<SkillActionFrameEventType>(param.eventType);
            if (kind == SkillActionFrameEventType::FE_Skill_Sing) {
                // The same object also goes into the event list. If a timeline has several such
                // events, the last one is kept here.
                SingFrameEvent = event;
            }
            if (kind == SkillActionFrameEventType::FE_Hit || kind == SkillActionFrameEventType::FE_Bullet) {
                // Hits and bullets are counted together. The interval comes from the first two in
                // the timeline's own order, before sorting: frames 12 and 21 give 9 frames,
                // divided by frame_to_time. Later hits raise only the count.
                ++multiHurtCnt;
                if (multiHurtCnt == 1) {
                    firstHurtFrame = param.startFrame;
                } else if (multiHurtCnt == 2) {
                    multiHurtIntervalTime =
                        static_cast<float>(WrapSub(param.startFrame, firstHurtFrame)) / Constants::frame_to_time;
                }
            }
            events.push_back(std::move(event));
        }
        // The sort is stable, so events that start on the same frame keep their order from the
        // timeline.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a->initStartFrame < b->initStartFrame; });
        mBuffActionFrameEvents = std::move(events);
    } catch (const std::exception& ex) {
        DebugHelper::LogError("加载buff {0} 的动作帧事件失败：{1}", buffID, std::string(ex.what()));
        mBuffActionFrameEvents.clear();
        SingFrameEvent.reset();
    }
}

// Reaches only the functions present now; those that a later SetFunData creates need another call.
void BuffData::SetLevel(std::int32_t level) {
    mBuffLevel = level;
    for (const std::shared_ptr<BuffFunctionData>& function : mBuffFunList) {
        function->SetLevel(level);
    }
}

void BuffData::Dispose() {
    // The events are shared, and clearing the list would not end one that is still held elsewhere,
    // so each is disposed explicitly first.
    for (const Event& event : mBuffActionFrameEvents) {
        event->Dispose();
    }
    mBuffActionFrameEvents.clear();
}

} // namespace rpg
