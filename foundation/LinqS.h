// Array helpers over lists of texts (and, for Contains, of any type).
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class LinqS {
public:
    [[nodiscard]] static std::vector<std::string> ToStringList(std::span<const std::string> arr) {
        return {arr.begin(), arr.end()};
    }
    // The texts from index n on; n outside 0 to the length is logged and gives nothing.
    [[nodiscard]] static std::vector<std::string> Skip(std::span<const std::string> arr, int n);
    // n entries: the first n texts, empty texts beyond the source; a negative n is logged and
    // gives nothing.
    [[nodiscard]] static std::vector<std::string> Take(std::span<const std::string> arr, int n);
    template <class F>
    [[nodiscard]] static std::vector<std::string> Where(std::span<const std::string> arr, F&& predicate) {
        std::vector<std::string> out;
        std::copy_if(arr.begin(), arr.end(), std::back_inserter(out), predicate);
        return out;
    }
    template <class T> [[nodiscard]] static bool Contains(std::span<const T> arr, const T& test) {
        return std::find(arr.begin(), arr.end(), test) != arr.end();
    }
    template <class T> [[nodiscard]] static std::vector<T> ToArray(std::span<const T> list) {
        return {list.begin(), list.end()};
    }
};

} // namespace rpg
