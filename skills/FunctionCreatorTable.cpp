/*
 * Maps a function type number to the creator that makes its event, with separate slots for
 * duration and instant functions, so one type may have both. Registration goes through Slots::Set
 * and lookup through Slots::Find. Shared fills one table on first use and hands it out as const.
 */
#include "skills/FunctionCreatorTable.h"

#include <utility>

namespace rpg {

// Types 0 to 159 go to the array; 160 and up, and negative ones, go to the map. An empty creator
// blanks an array slot but erases a map entry, so the map holds only usable creators and Count can
// take its size whole.
template <typename Creator> void FunctionCreatorTable::Slots<Creator>::Set(int type, Creator creator) {
    if (type >= 0 && type < kDirect) {
        direct[static_cast<std::size_t>(type)] = std::move(creator);
    } else if (creator) {
        other[type] = std::move(creator);
    } else {
        other.erase(type);
    }
}

// The pointer leads into the table itself: it must not outlive the table or a new registration of
// that type.
template <typename Creator> const Creator* FunctionCreatorTable::Slots<Creator>::Find(int type) const noexcept {
    if (type >= 0 && type < kDirect) {
        const Creator& creator = direct[static_cast<std::size_t>(type)];
        return creator ? &creator : nullptr;
    }
    const auto it = other.find(type);
    return it != other.end() ? &it->second : nullptr;
}

template <typename Creator> std::size_t FunctionCreatorTable::Slots<Creator>::Count() const noexcept {
    std::size_t count = other.size();
    for (const Creator& creator : direct) {
        count += creator ? 1 : 0;
    }
    return count;
}

const std::shared_ptr<const FunctionCreatorTable>& FunctionCreatorTable::Shared() {
    // Never changed after it is built: the same for every battle of the process.
    static const std::shared_ptr<const FunctionCreatorTable> table = [] {
        auto built = std::make_shared<FunctionCreatorTable>();
        RegisterFunctionCreators(*built);
        return std::shared_ptr<const FunctionCreatorTable>(std::move(built));
    }();
    return table;
}

void FunctionCreatorTable::SetDuration(int type, DurationFunctionEventCreator creator) {
    mDuration.Set(type, std::move(creator));
}

void FunctionCreatorTable::SetTick(int type, TickFunctionEventCreator creator) {
    mTick.Set(type, std::move(creator));
}

void FunctionCreatorTable::Duration(std::initializer_list<int> types, const DurationFunctionEventCreator& creator) {
    for (const int type : types) {
        SetDuration(type, creator);
    }
}

void FunctionCreatorTable::Tick(std::initializer_list<int> types, const TickFunctionEventCreator& creator) {
    for (const int type : types) {
        SetTick(type, creator);
    }
}

// First 5 and last 7 register 5, 6 and 7, each with its own copy of the creator; a first above
// last registers nothing.
void FunctionCreatorTable::DurationRange(int first, int last, const DurationFunctionEventCreator& creator) {
    for (int type = first; type <= last; ++type) {
        SetDuration(type, creator);
    }
}

const FunctionCreatorTable::DurationFunctionEventCreator* FunctionCreatorTable::FindDuration(int type) const noexcept {
    return mDuration.Find(type);
}

const FunctionCreatorTable::TickFunctionEventCreator* FunctionCreatorTable::FindTick(int type) const noexcept {
    return mTick.Find(type);
}

std::size_t FunctionCreatorTable::DurationCount() const noexcept {
    return mDuration.Count();
}

std::size_t FunctionCreatorTable::TickCount() const noexcept {
    return mTick.Count();
}

} // namespace rpg
