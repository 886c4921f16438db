// An animator as a recording stand-in: it keeps the states it was told to play.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

class Animator final : public Component {
public:
    Ref<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // The state last played; empty before the first Play.
    [[nodiscard]] const std::string& currentState() const noexcept { return m_current; }
    [[nodiscard]] const std::vector<std::string>& playedStates() const noexcept { return m_played; }

private:
    std::string m_current;
    std::vector<std::string> m_played;
};

} // namespace engine
