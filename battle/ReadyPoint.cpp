/*
 * Turns the positions of child objects into two sets of layouts, each with one list per
 * profession. InitPos reads the ready set from the objects, and CalcRelativePos copies it to the
 * born set and averages it, so it must run second, as in Start. For the next battlefield the
 * component moves, and only the ready set is read again and levelled. Tables of member pointers
 * let one loop serve all professions, and the lookups turn a 1-based order into an index.
 */
#include "battle/ReadyPoint.h"

#include "foundation/DebugHelper.h"

#include "platform/engine/GameObject.h"

#include <array>

namespace rpg {

namespace {

using Entries = std::vector<ReadyPointCfg> ReadyPoint::*;
using Layout = std::vector<stLocCfg> ReadyPoint::*;

// The index in each of these three tables is the profession number, so all three must list the
// professions in the same order; otherwise one profession's entries would land in another's
// layout.
constexpr std::array<Entries, ReadyPoint::kProfessionCount> kEntries = {
    &ReadyPoint::NoviceReadyPoints, &ReadyPoint::SwordReadyPoints, &ReadyPoint::ThiefReadyPoints,
    &ReadyPoint::HunterReadyPoints, &ReadyPoint::MagicReadyPoints, &ReadyPoint::PriestReadyPoints};
constexpr std::array<Layout, ReadyPoint::kProfessionCount> kReady = {
    &ReadyPoint::novicePosList, &ReadyPoint::swordPosList, &ReadyPoint::thiefPosList,
    &ReadyPoint::hunterPosList, &ReadyPoint::magicPosList, &ReadyPoint::priestPosList};
constexpr std::array<Layout, ReadyPoint::kProfessionCount> kBorn = {
    &ReadyPoint::initedNovicePosList, &ReadyPoint::initedSwordPosList, &ReadyPoint::initedThiefPosList,
    &ReadyPoint::initedHunterPosList, &ReadyPoint::initedMagicPosList, &ReadyPoint::initedPriestPosList};

engine::Vector3 WorldPosition(const engine::Ref<engine::Transform>& point) {
    return point ? point->position() : engine::Vector3::zero();
}

stLocCfg EntryOf(const std::vector<stLocCfg>& layout, std::int32_t order) {
    // With three entries, orders 1 to 3 give indexes 0 to 2, while 0 and 4 give the default entry.
    // The lower bound needs its own test: order 0 would pass the size test and then wrap round to
    // a huge index.
    if (order < 1 || static_cast<std::size_t>(order) > layout.size()) {
        return {};
    }
    return layout[static_cast<std::size_t>(order) - 1];
}

} // namespace

void ReadyPoint::Start() {
    InitPos();
    CalcRelativePos();
}

// In the message, entry is the 0-based place in the profession's list, while order is the 1-based
// number the entry carries.
void ReadyPoint::LogEntryFault(std::string_view what, int profession, std::size_t entry, std::int32_t order) const {
    DebugHelper::LogError("ReadyPoint {0}: profession {1}, entry {2} with order {3}: {4}", gameObject()->name(),
                          profession, static_cast<std::int64_t>(entry), order, std::string(what));
}

void ReadyPoint::InitPos() {
    for (int profession = 0; profession < kProfessionCount; ++profession) {
        const std::vector<ReadyPointCfg>& entries = this->*kEntries[static_cast<std::size_t>(profession)];
        // The layout has one slot per entry, whether or not the entry is usable. Orders 1, 1 and 3
        // fill slot 0 twice and slot 2 once; slot 1 keeps its default position.
        std::vector<stLocCfg> layout(entries.size());
        std::vector<bool> taken(entries.size(), false);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ReadyPointCfg& entry = entries[i];
            // Content that breaks the layout's rules would be written outside the layout.
            if (entry.order < 1 || static_cast<std::size_t>(entry.order) > entries.size()) {
                LogEntryFault("the order lies outside 1 to the entry count; skipped", profession, i, entry.order);
                continue;
            }
            const std::size_t slot = static_cast<std::size_t>(entry.order) - 1;
            if (taken[slot]) {
                LogEntryFault("the order is taken by an earlier entry; this one wins", profession, i, entry.order);
            }
            taken[slot] = true;
            // These are copied values: when a child object moves later, the layout shows it only
            // after another InitPos.
            layout[slot] = stLocCfg(WorldPosition(entry.point), WorldPosition(entry.petPoint));
        }
        this->*kReady[static_cast<std::size_t>(profession)] = std::move(layout);
    }
}

void ReadyPoint::CalcRelativePos() {
    engine::Vector3 sum = engine::Vector3::zero();
    std::size_t count = 0;
    for (std::size_t profession = 0; profession < kProfessionCount; ++profession) {
        const std::vector<stLocCfg>& ready = this->*kReady[profession];
        // Another call after a move to a new battlefield would replace the start layout with the
        // positions there.
        this->*kBorn[profession] = ready;
        for (const stLocCfg& loc : ready) {
            sum.x += loc.heroPos.x;
            sum.y += loc.heroPos.y;
            sum.z += loc.heroPos.z;
        }
        // Unfilled slots count too. The mean is taken over heroes, not professions, so a
        // profession with three entries weighs three times as much as one with a single entry: x
        // values 2, 4 and 9 give 15 / 3 = 5.
        count += ready.size();
    }
    if (count == 0) {
        // Without entries there is nothing to average: the centre stays at zero.
        mCenter = engine::Vector3::zero();
    } else {
        const auto divisor = static_cast<float>(count);
        mCenter = engine::Vector3(sum.x / divisor, sum.y / divisor, sum.z / divisor);
    }
    const engine::Vector3 own = transform()->position();
    // Height is left out of the offset; an object at x = 12 with the centre at 10 gets 2 in x.
    mOffset = engine::Vector3(own.x - mCenter.x, 0.0f, own.z - mCenter.z);
}

stLocCfg ReadyPoint::GetBornPointPos(std::int32_t profession, std::int32_t order) const {
    if (profession < 0 || profession >= kProfessionCount) {
        return {};
    }
    return EntryOf(this->*kBorn[static_cast<std::size_t>(profession)], order);
}

stLocCfg ReadyPoint::GetReadyPointPos(std::int32_t profession, std::int32_t order) const {
    if (profession < 0 || profession >= kProfessionCount) {
        return {};
    }
    return EntryOf(this->*kReady[static_cast<std::size_t>(profession)], order);
}

void ReadyPoint::CalcNextBattleFieldPoints(engine::Vector3 center, engine::Vector3 rot) {
    // The centre has to be set before ResetHeight, which takes its y from here.
    mCenter = center;
    engine::Transform* own = transform();
    own->set_position(center);
    own->set_eulerAngles(rot);
    // The hero and pet objects moved with the component.
    InitPos();
    // InitPos has just read each object's own height, so levelling must come after it.
    ResetHeight();
}

void ReadyPoint::ResetHeight() {
    for (const Layout ready : kReady) {
        for (stLocCfg& loc : this->*ready) {
            loc.ResetHeight(mCenter.y);
        }
    }
}

// With the lists empty, GetReadyPointPos gives the default entry for every order until InitPos
// runs again; the born layout still answers.
void ReadyPoint::Dispose() {
    for (const Layout ready : kReady) {
        (this->*ready).clear();
    }
}

} // namespace rpg
