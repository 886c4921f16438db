// The rectangle of a UI object within its parent: anchors, the anchored position and the two
// offsets, kept as set (nothing is laid out headless).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

namespace engine {

class RectTransform final : public Component {
public:
    Vector2 anchorMin = Vector2(0.5f, 0.5f);
    Vector2 anchorMax = Vector2(0.5f, 0.5f);
    Vector2 anchoredPosition = Vector2(0.0f, 0.0f);
    Vector2 offsetMin = Vector2(0.0f, 0.0f);
    Vector2 offsetMax = Vector2(0.0f, 0.0f);
    Vector2 pivot = Vector2(0.5f, 0.5f);

    // Anchors at the parent's corners and no offsets: the rectangle fills its parent.
    void Stretch() noexcept {
        anchorMin = Vector2(0.0f, 0.0f);
        anchorMax = Vector2(1.0f, 1.0f);
        anchoredPosition = Vector2(0.0f, 0.0f);
        offsetMin = Vector2(0.0f, 0.0f);
        offsetMax = Vector2(0.0f, 0.0f);
    }
};

} // namespace engine
