// Key input. The host (or a test) presses and releases keys; the changes take effect in the
// input step of the next frame, where the down and up edges of that frame are computed.
#pragma once

namespace engine {

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
};

class Input {
public:
    // Held down during this frame.
    [[nodiscard]] static bool GetKey(KeyCode key);
    // Went down, or up, in this frame's input step.
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    [[nodiscard]] static bool anyKey();
    [[nodiscard]] static bool anyKeyDown();

    // Host: queued for the next frame's input step, in order.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);

    static void Reset();
};

namespace internal {
// Applies the queued key changes; the frame loop calls it before delivering other input.
void BeginInputFrame();
} // namespace internal

} // namespace engine
