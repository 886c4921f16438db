// A UI text input field as a stand-in: its keyboard kind and whether it has been activated.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {

class InputField final : public Component {
public:
    std::string text;
    // The on-screen keyboard to show: 0 the default kind; -1 none.
    int keyboardType = 0;

    // Gives the field the focus, as a tap on it would.
    void ActivateInputField() noexcept {
        m_focused = true;
        ++m_activations;
    }
    void DeactivateInputField() noexcept { m_focused = false; }
    [[nodiscard]] bool isFocused() const noexcept { return m_focused; }
    [[nodiscard]] int activations() const noexcept { return m_activations; }

private:
    bool m_focused = false;
    int m_activations = 0;
};

} // namespace engine
