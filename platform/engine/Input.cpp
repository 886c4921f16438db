/*
 * Presses and releases are queued by the host and replayed in order by BeginInputFrame, which
 * rebuilds the down and up edges and updates the held set. The queries read only those three sets,
 * so a queued change stays invisible until the next input step.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct KeyState {
    std::set<KeyCode> held;
    std::set<KeyCode> down;
    std::set<KeyCode> up;
    std::vector<std::pair<KeyCode, bool>> pending;
};

KeyState& Keys() {
    static KeyState state;
    return state;
}

} // namespace

bool Input::GetKey(KeyCode key) {
    return Keys().held.contains(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Keys().down.contains(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Keys().up.contains(key);
}
bool Input::anyKey() {
    return !Keys().held.empty();
}
bool Input::anyKeyDown() {
    return !Keys().down.empty();
}

void Input::PressKey(KeyCode key) {
    Keys().pending.emplace_back(key, true);
}
void Input::ReleaseKey(KeyCode key) {
    Keys().pending.emplace_back(key, false);
}

void Input::Reset() {
    Keys() = KeyState{};
}

void internal::BeginInputFrame() {
    KeyState& keys = Keys();
    keys.down.clear();
    keys.up.clear();
    for (const auto& [key, pressed] : keys.pending) {
        if (pressed) {
            // An edge needs a real change of the held set: pressing a held key again adds none,
            // while a press and release in one batch sets both edges and leaves the key not held.
            if (keys.held.insert(key).second) keys.down.insert(key);
        } else if (keys.held.erase(key) != 0) {
            keys.up.insert(key);
        }
    }
    keys.pending.clear();
}

} // namespace engine
