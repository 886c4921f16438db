// A component: behaviour attached to a game object, called by the engine in frame order.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
namespace internal {
class Dispatcher;
}

class Component : public Object {
public:
    [[nodiscard]] GameObject* gameObject() const noexcept { return m_gameObject; }
    [[nodiscard]] Transform* transform() const noexcept;

    // A component's name and tag are those of its game object.
    [[nodiscard]] const std::string& name() const override;
    void set_name(std::string value) override;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    template <class T> [[nodiscard]] T* GetComponent() const;
    [[nodiscard]] Component* GetComponent(std::string_view typeName) const;

    // Disabled components get no frame callbacks; their routines go on running.
    [[nodiscard]] bool enabled() const noexcept { return m_enabled; }
    void set_enabled(bool value);
    [[nodiscard]] bool isActiveAndEnabled() const noexcept;

    // The registered type name, or the C++ type name when the type is not registered.
    [[nodiscard]] std::string GetTypeName() const;

    // Routines run until they end, are stopped, or the game object is deactivated or
    // destroyed. Starting one on an inactive game object fails with a logged error.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::unique_ptr<IEnumerator> routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Callbacks, in the order the engine calls them. The base versions do nothing; an
    // override does not call them (the frame callbacks' base versions take the component out
    // of that callback's dispatch list).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus);
    virtual void OnApplicationPause(bool paused);
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;
    // Components without callbacks (the transform) stay out of the dispatch lists.
    struct NoCallbacks {};
    explicit Component(NoCallbacks) noexcept : m_takesCallbacks(false) {}

    void DestroyNow() override;

private:
    friend class GameObject;
    friend struct GameObjectAccess;
    friend struct ComponentAccess;
    friend class internal::Dispatcher;

    enum Callback : std::uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kCallbackCount = 3 };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    void RunAwake();
    void RefreshActivity(); // calls OnEnable/OnDisable when the effective state changed

    GameObject* m_gameObject = nullptr;
    std::array<std::uint32_t, kCallbackCount> m_dispatchSlot{kNoSlot, kNoSlot, kNoSlot};
    std::uint32_t m_startSlot = kNoSlot;
    std::uint32_t m_routineCount = 0;
    std::uint8_t m_overridden = 0b111; // a base callback clears its bit the first time it runs
    bool m_takesCallbacks = true;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableState = false; // OnEnable ran and OnDisable has not
    bool m_started = false;
    bool m_dispatch = false; // started, enabled and active: frame callbacks run
};

} // namespace engine

#include "platform/engine/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const {
    return m_gameObject != nullptr ? m_gameObject->GetComponent<T>() : nullptr;
}
} // namespace engine
