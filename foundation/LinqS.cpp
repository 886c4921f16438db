/*
 * Copies part of a text list into a new vector; a count out of range is logged and answered with
 * an empty list.
 */
#include "foundation/LinqS.h"

#include "foundation/DebugHelper.h"

namespace rpg {

std::vector<std::string> LinqS::Skip(std::span<const std::string> arr, int n) {
    if (n < 0 || static_cast<std::size_t>(n) > arr.size()) {
        DebugHelper::LogError("LinqS.Skip: {0} outside 0 to {1}", n, arr.size());
        return {};
    }
    return {arr.begin() + n, arr.end()};
}

std::vector<std::string> LinqS::Take(std::span<const std::string> arr, int n) {
    if (n < 0) {
        DebugHelper::LogError("LinqS.Take: negative count {0}", n);
        return {};
    }
    std::vector<std::string> out(static_cast<std::size_t>(n));
    // Copying stops at the shorter length: 2 texts with n = 5 give those 2, then 3 empty ones.
    std::copy_n(arr.begin(), std::min(arr.size(), out.size()), out.begin());
    return out;
}

} // namespace rpg
