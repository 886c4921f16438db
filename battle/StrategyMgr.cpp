/*
 * Loads the nature table into two maps and works out how much a caster's elements add against a
 * target. Each map goes from nature id to key to a whole number, which Lookup turns into a
 * fraction. The constructor fills both maps, and GetAllAntiVals then reads them through the two
 * getters together with actor attributes and buffs. A missing entry counts as 0, so gaps in the
 * table weaken the bonus and raise no error at lookup.
 */
#include "battle/StrategyMgr.h"

#include "actors/ActorData.h"
#include "fighter/Fighter.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringUtil.h"

#include "platform/engine/Mathf.h"

#include <optional>
#include <string>
#include <vector>

namespace rpg {

namespace {

constexpr std::string_view kAntiNature = "AntiNature";
constexpr std::string_view kNatureAttribute = "NatureAttribute";
// Function types of the caster's element damage and the target's resistance changes.
constexpr int kNatureChangeValue = 113;
constexpr int kAntiNatureChangeValue = 121;
// The first of eight consecutive ids, as are the three other bases here. The element index 0 to 7
// is added to each: index 2 gives attributes 73 and 83 and buff functions 115 and 123.
constexpr int kNatureDamagePercent = 71;
constexpr int kNatureAntiDamagePercent = 81;
// Applied to each element before the sum. Eight elements at 0.3 would make 2.4, which is why the
// total has a limit of its own.
constexpr float kElementCap = 0.3f;

// "key:value" pairs separated by ";"; a piece of other than two parts is skipped. False (with
// the reason) for a part that is not an integer or a repeated key.
bool ParsePairs(std::string_view cell, std::map<int, int>& values, std::string& reason) {
    // "2:1500;3:800" gives 2 -> 1500 and 3 -> 800, while "2:1500;2:900" fails on the second pair.
    // After a failure values still holds the pairs read before it, so the caller has to discard
    // them.
    for (const std::string& piece : StringUtil::split(cell, ';')) {
        const std::vector<std::string> parts = StringUtil::split(piece, ':');
        if (parts.size() != 2) {
            continue;
        }
        const std::optional<std::int32_t> key = ParseConfigInt(parts[0]);
        const std::optional<std::int32_t> value = ParseConfigInt(parts[1]);
        if (!key || !value) {
            reason = "\"" + piece + "\" is not a pair of integers";
            return false;
        }
        if (!values.emplace(*key, *value).second) {
            reason = "key " + std::to_string(*key) + " repeats";
            return false;
        }
    }
    return true;
}

// Changes ASCII letters alone, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace

StrategyMgr::StrategyMgr() {
    ReadAntiNatureCfg();
}

void StrategyMgr::ReadAntiNatureCfg() {
    if (!ConfigMgr::HasInstance()) {
        // Clearing here keeps values of an earlier reading from outliving the configuration they
        // came from.
        mAnitNatureCfg.clear();
        mAddNatureCfg.clear();
        return;
    }
    const ConfigMgr::Table table = ConfigMgr::Instance().getTable(Config::NatureCfgName);
    (void)ReadAntiNatureCfg(table.get());
}

// A null table counts as an empty one: both maps end up empty and the result is true.
bool StrategyMgr::ReadAntiNatureCfg(const ConfigTable* table) {
    mAnitNatureCfg.clear();
    mAddNatureCfg.clear();
    if (table == nullptr) {
        return true;
    }
    for (std::size_t position = 0; position < table->RowCount(); ++position) {
        const ConfigRow row = table->RowAt(position);
        const std::string lowerId = Lower(row.Id());
        if (lowerId == "id" || lowerId == "int") {
            continue;
        }
        const std::optional<std::int32_t> natureId = ParseConfigInt(row.Id());
        // A row id that is not a positive integer is passed over silently, unlike a bad cell,
        // which ends the reading.
        if (!natureId || *natureId <= 0) {
            continue;
        }
        // A row joins whole or not at all.
        std::optional<std::map<int, int>> anti;
        // An optional without a value means the row has no such cell. A cell without pairs gives
        // an empty map instead, which still enters the table and counts when the id turns up
        // again.
        std::optional<std::map<int, int>> add;
        const std::pair<std::string_view, std::optional<std::map<int, int>>*> cells[] = {{kAntiNature, &anti},
                                                                                         {kNatureAttribute, &add}};
        for (const auto& [column, values] : cells) {
            const std::optional<std::string_view> cell = row.TryGetValue(column);
            if (!cell) {
                continue;
            }
            std::string reason;
            values->emplace();
            if (!ParsePairs(*cell, **values, reason)) {
                DebugHelper::LogError("{0} row {1} cell {2}: {3}; reading stops", table->Name(), row.Id(), column,
                                      reason);
                return false;
            }
        }
        // Both maps are checked before either changes, so a clash in one cannot leave half the row
        // in the other. Two rows may share an id as long as they do not fill the same map.
        if ((anti && mAnitNatureCfg.count(*natureId) != 0) || (add && mAddNatureCfg.count(*natureId) != 0)) {
            DebugHelper::LogError("{0} row {1}: nature id {2} appears twice; reading stops", table->Name(), row.Id(),
                                  *natureId);
            return false;
        }
        if (anti) {
            mAnitNatureCfg.emplace(*natureId, std::move(*anti));
        }
        if (add) {
            mAddNatureCfg.emplace(*natureId, std::move(*add));
        }
    }
    return true;
}

float StrategyMgr::Lookup(const NatureValues& values, int natureId, int key) {
    if (natureId < 0) {
        return 0.0f;
    }
    const auto row = values.find(natureId);
    if (row == values.end()) {
        return 0.0f;
    }
    const auto value = row->second.find(key);
    // Table values are ten-thousandths: 2500 becomes 0.25.
    return value != row->second.end() ? static_cast<float>(value->second) * 0.0001f : 0.0f;
}

void StrategyMgr::GetAddAntiAttr(int natureId, int key, float& value) const {
    value = Lookup(mAddNatureCfg, natureId, key);
}

void StrategyMgr::GetAntiVals(int natureId, int key, float& value) const {
    value = Lookup(mAnitNatureCfg, natureId, key);
}

void StrategyMgr::GetAllAntiVals(const Fighter& caster, const Fighter& target, float& bonus) const {
    bonus = 0.0f;
    // The natures select table rows. The caster's row adds to its damage, while the target's row
    // supplies both its resistance and the counter factors.
    const int casterNature = caster.NatureId();
    const int targetNature = target.NatureId();
    const ActorData* casterActor = caster.Actor().get();
    const ActorData* targetActor = target.Actor().get();
    for (int k = 0; k < 8; ++k) {
        float configured = 0.0f;
        GetAddAntiAttr(casterNature, kNatureDamagePercent + k, configured);
        // Three sources add up: table, actor attribute and buffs. Without an actor its share is 0
        // and the other two still count.
        const float damage =
            configured +
            ((casterActor != nullptr ? casterActor->GetAdditionalAttrPercent(kNatureDamagePercent + k) : 0.0f) +
             caster.GetBuffFunctionValue(kNatureChangeValue + k));
        // Reusing configured is sound because the getter assigns it on each path, with 0 for a
        // missing entry.
        GetAddAntiAttr(targetNature, kNatureAntiDamagePercent + k, configured);
        float resistance =
            configured +
            ((targetActor != nullptr ? targetActor->GetAdditionalAttrPercent(kNatureAntiDamagePercent + k) : 0.0f) +
             target.GetBuffFunctionValue(kAntiNatureChangeValue + k));
        // A resistance below 0 is raised to 0, so it cannot add to the caster's damage.
        resistance = engine::Mathf::Max(resistance, 0.0f);
        float counter = 0.0f;
        // Counter keys run from 1 to 8 while k starts at 0, hence the + 1.
        GetAntiVals(targetNature, k + 1, counter);
        // Damage 0.5, resistance 0.2 and counter 0.5 give 0.15. With counter 1.5 the product is
        // 0.45 and is cut to 0.3. The lower limit of 0 stops an element that the target resists
        // fully from reducing what the others add.
        bonus += engine::Mathf::Min(engine::Mathf::Max((damage - resistance) * counter, 0.0f), kElementCap);
    }
    bonus = engine::Mathf::Min(bonus, 1.0f);
}

} // namespace rpg
