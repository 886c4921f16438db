/*
 * Drives a component through its life: awake, enabled, disabled, destroyed. RunAwake,
 * RefreshActivity and DestroyNow record each step in flags before calling the matching callback
 * through Guarded, which keeps OnEnable and OnDisable in alternation even when a callback changes
 * the state again. set_enabled only stores the wish and lets RefreshActivity compare it with the
 * effective state. Names, tags and component lookups are forwarded to the game object, with
 * fallbacks while there is none.
 */
#include "platform/engine/Component.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

namespace internal {

std::string TypeNameOf(const Component& component) {
    if (const ComponentType* type = ComponentRegistry::Find(typeid(component))) return type->name;
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(component).name());
}

void LogCallbackFailure(const Component& component, const char* callback, const char* what) {
    const GameObject* go = component.gameObject();
    Debug::LogException(std::string(callback) + " of " + TypeNameOf(component) + " on '" +
                        (go != nullptr ? go->name() : std::string()) + "' failed: " + what);
}

} // namespace internal

using internal::Guarded;

Transform* Component::transform() const noexcept {
    return m_gameObject != nullptr ? m_gameObject->transform() : nullptr;
}

const std::string& Component::name() const {
    return m_gameObject != nullptr ? m_gameObject->name() : Object::name();
}

void Component::set_name(std::string value) {
    if (m_gameObject != nullptr) m_gameObject->set_name(std::move(value));
}

const std::string& Component::tag() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string untagged = "Untagged";
    return m_gameObject != nullptr ? m_gameObject->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const {
    return this->tag() == tag;
}

Component* Component::GetComponent(std::string_view typeName) const {
    return m_gameObject != nullptr ? m_gameObject->GetComponent(typeName) : nullptr;
}

std::string Component::GetTypeName() const {
    return internal::TypeNameOf(*this);
}

void Component::set_enabled(bool value) {
    // A component without callbacks ignores the request, and setting the current value again
    // triggers nothing.
    if (!m_takesCallbacks || m_enabled == value) return;
    m_enabled = value;
    // Lives until the function returns, so the callbacks started by RefreshActivity run within its
    // scope.
    internal::BusyScope busy;
    RefreshActivity();
}

bool Component::isActiveAndEnabled() const noexcept {
    return m_enabled && m_gameObject != nullptr && m_gameObject->activeInHierarchy() && !IsBeingDestroyed();
}

// Reached only when no override exists or an override calls it. Clears this callback's bit: 0b111
// becomes 0b110. Update and LateUpdate do the same with theirs.
void Component::FixedUpdate() {
    m_overridden &= static_cast<std::uint8_t>(~(1u << kFixedUpdate));
}
void Component::Update() {
    m_overridden &= static_cast<std::uint8_t>(~(1u << kUpdate));
}
void Component::LateUpdate() {
    m_overridden &= static_cast<std::uint8_t>(~(1u << kLateUpdate));
}
void Component::OnApplicationFocus(bool) {}
void Component::OnApplicationPause(bool) {}

void Component::RunAwake() {
    if (m_awoken || !m_takesCallbacks) return;
    // Set before the call, so a nested RunAwake cannot run Awake a second time.
    m_awoken = true;
    Guarded(*this, "Awake", [this] { Awake(); });
}

void Component::RefreshActivity() {
    if (!m_takesCallbacks) return;
    const bool want =
        m_awoken && m_enabled && !IsBeingDestroyed() && m_gameObject != nullptr && m_gameObject->activeInHierarchy();
    if (want != m_enableState) {
        // Stored before the callback: if OnEnable disables its own component, the nested refresh
        // sees the enabled state and calls OnDisable once.
        m_enableState = want;
        if (want) {
            if (!m_started) internal::QueueStart(this);
            Guarded(*this, "OnEnable", [this] { OnEnable(); });
        } else {
            // Cleared first, so frame callbacks are already off while OnDisable runs.
            m_dispatch = false;
            Guarded(*this, "OnDisable", [this] { OnDisable(); });
        }
    }
    // Reads the members rather than the local result, since a callback may have changed the state
    // through a nested refresh.
    m_dispatch = m_enableState && m_started;
}

// Order matters: OnDisable if enabled, then OnDestroy if awoken, so a component that never awoke
// gets neither. Routines and dispatch entries go after the callbacks, which also covers those the
// callbacks add.
void Component::DestroyNow() {
    MarkDestroying();
    if (m_enableState) {
        m_enableState = false;
        m_dispatch = false;
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
    if (m_awoken) {
        m_awoken = false;
        Guarded(*this, "OnDestroy", [this] { OnDestroy(); });
    }
    internal::StopRoutinesOf(this);
    internal::UnregisterFromDispatch(this);
    if (m_gameObject != nullptr) {
        auto& list = m_gameObject->m_components;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this) {
                // Erasing invalidates the iterator, so the loop must end here.
                list.erase(it);
                break;
            }
    }
    Release();
}

} // namespace engine

namespace engine {

void ComponentAccess::RoutineStarted(Component& component) noexcept {
    ++component.m_routineCount;
}
void ComponentAccess::RoutineEnded(Component& component) noexcept {
    // The count is unsigned; without the check an extra call at zero would wrap to a huge number
    // and HasRoutines would stay true.
    if (component.m_routineCount > 0) --component.m_routineCount;
}
bool ComponentAccess::HasRoutines(const Component& component) noexcept {
    return component.m_routineCount > 0;
}
// Changes the flag without RefreshActivity, so OnEnable or OnDisable waits until something else
// triggers a refresh.
void ComponentAccess::SetEnabledQuietly(Component& component, bool enabled) noexcept {
    if (component.m_takesCallbacks) component.m_enabled = enabled;
}

} // namespace engine
