// Process-wide single instance of a manager that is an engine component.
#pragma once

#include "foundation/ComponentBase.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <string>
#include <typeinfo>

namespace rpg {

namespace internal {
// The root object's engine object (GameMgr's), or null when there is none.
engine::GameObject* RootGameObject();
// The unqualified C++ name of a type: "UIMgr" for rpg::UIMgr.
std::string ShortTypeName(const char* mangled);
// Records how to forget each component singleton's instance once it has been used,
// so tests can start from a clean engine.
void RegisterComponentSingletonForget(void (*forget)());
void ForgetAllComponentSingletons();
} // namespace internal

// A manager type may declare `static constexpr bool kOwnChildObject = true;` to live
// on a child object of the root object, named after the type, instead of on the root.
template <class T>
concept OwnsChildObject = requires {
    requires T::kOwnChildObject;
};

// T is a component deriving from SingletonComponent<T>. Instance() takes or adds the
// component on the root object; without a root object it makes a new engine object
// named after T (not kept across scene loads). InitMgr is never called by Instance:
// the manager's owner calls it. Main thread only, as all components.
template <class T> class SingletonComponent : public ComponentBase {
public:
    [[nodiscard]] static T* Instance() {
        if (HasInstance()) {
            return s_instance.get();
        }
        T* created = nullptr;
        if (engine::GameObject* root = internal::RootGameObject()) {
            if constexpr (OwnsChildObject<T>) {
                engine::GameObject* own = engine::GameObject::Create(TypeName());
                own->transform()->set_parent(root->transform());
                created = own->AddComponent<T>();
            } else {
                created = root->GetComponent<T>();
                if (created == nullptr) {
                    created = root->AddComponent<T>();
                }
            }
        } else {
            created = engine::GameObject::Create(TypeName())->template AddComponent<T>();
        }
        Store(created);
        return created;
    }

    // True while the stored component exists and its engine object has not been destroyed.
    [[nodiscard]] static bool HasInstance() {
        T* current = s_instance.get();
        return current != nullptr && current->gameObject() != nullptr;
    }

    // The stored component, without creating one.
    [[nodiscard]] static engine::Ref<T> instance() { return s_instance; }

    virtual void InitMgr() {}
    // Forgets the stored instance; an override calls this base.
    virtual void Dispose() { s_instance.reset(); }

    void OnApplicationQuit() override { s_instance.reset(); }
    void OnDestroy() override { Dispose(); }

protected:
    // For a manager that registers itself when it wakes (the root object does).
    static void set_instance(T* value) { Store(value); }

private:
    static void Store(T* value) {
        static const bool registered = (internal::RegisterComponentSingletonForget([] { s_instance.reset(); }), true);
        (void)registered;
        s_instance = value;
    }

    static std::string TypeName() { return internal::ShortTypeName(typeid(T).name()); }

    static inline engine::Ref<T> s_instance;
};

} // namespace rpg
