// The start-up values of static variables, kept so that a reset can put them back.
#pragma once

#include <functional>
#include <vector>

namespace rpg::internal {

// Copies each variable's value when made. Defined at namespace scope in the source file that
// includes the variables' header, it is initialised after them and before main, so the copies
// are their start-up values; the class's reset calls Restore.
class StartUpValues {
public:
    template <class... T> explicit StartUpValues(T&... variables) { (Keep(variables), ...); }

    void Restore() const {
        for (const auto& restore : m_restores) {
            restore();
        }
    }

private:
    template <class T> void Keep(T& variable) {
        m_restores.push_back([&variable, value = variable] { variable = value; });
    }

    std::vector<std::function<void()>> m_restores;
};

} // namespace rpg::internal
