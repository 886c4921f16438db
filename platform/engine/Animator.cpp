#include "platform/engine/Animator.h"

namespace engine {

void Animator::Play(std::string_view stateName, int, float) {
    m_current = std::string(stateName);
    m_played.push_back(m_current);
}

} // namespace engine
