// Which event class a buff function type makes: one table, built once, that every fighter's
// function manager reads.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

namespace rpg {

class BuffFunctionData;
class DurationFunctionEvent;
class TickFunctionEvent;

// Immutable once shared. A copy may be changed and given to one manager (tests do).
class FunctionCreatorTable {
public:
    using DurationFunctionEventCreator =
        std::function<std::shared_ptr<DurationFunctionEvent>(const std::shared_ptr<BuffFunctionData>&)>;
    using TickFunctionEventCreator =
        std::function<std::shared_ptr<TickFunctionEvent>(const std::shared_ptr<BuffFunctionData>&)>;

    // The table of every manager: the base classes for each type that has a class, then the
    // effect classes over them (FunctionCreators.cpp). Built on first use.
    [[nodiscard]] static const std::shared_ptr<const FunctionCreatorTable>& Shared();

    // A later registration of a type replaces the earlier one; an empty creator removes it.
    void SetDuration(int type, DurationFunctionEventCreator creator);
    void SetTick(int type, TickFunctionEventCreator creator);
    void Duration(std::initializer_list<int> types, const DurationFunctionEventCreator& creator);
    void Tick(std::initializer_list<int> types, const TickFunctionEventCreator& creator);
    // Every type from first to last, both included.
    void DurationRange(int first, int last, const DurationFunctionEventCreator& creator);

    // The creator of the type, or null.
    [[nodiscard]] const DurationFunctionEventCreator* FindDuration(int type) const noexcept;
    [[nodiscard]] const TickFunctionEventCreator* FindTick(int type) const noexcept;
    [[nodiscard]] std::size_t DurationCount() const noexcept;
    [[nodiscard]] std::size_t TickCount() const noexcept;

private:
    // The types below this index are looked up directly; the few above it (1000, 10001) in a map.
    static constexpr int kDirect = 160;

    template <typename Creator> struct Slots {
        std::array<Creator, kDirect> direct{};
        std::map<int, Creator> other;

        void Set(int type, Creator creator);
        [[nodiscard]] const Creator* Find(int type) const noexcept;
        [[nodiscard]] std::size_t Count() const noexcept;
    };

    Slots<DurationFunctionEventCreator> mDuration;
    Slots<TickFunctionEventCreator> mTick;
};

// Fills a table with every function type's class; defined with the list of effect families.
void RegisterFunctionCreators(FunctionCreatorTable& table);

} // namespace rpg
