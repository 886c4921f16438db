// Process-wide single instance of a plain manager, reached through a static accessor.
#pragma once

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>

namespace rpg {

namespace internal {
// Records how to destroy each singleton type once it has been created, so that
// tests can start every case from a clean process state and a host can tear the
// managers down in order before static destruction.
void RegisterSingletonDestroyer(void (*destroy)());
// Destroys every singleton created so far, the most recently first created first.
void DestroyAllSingletons();
} // namespace internal

// T derives from Singleton<T> and has a public parameterless constructor.
//
// Creation is safe from any thread: the first caller creates and initialises the
// object under a per-type lock while others wait. The object is stored before
// Init runs, so Instance() inside Init (on the creating thread) returns it.
template <class T> class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    // The instance, created first when there is none.
    static T& Instance() { return *Acquire(); }
    static T& GetInstance() { return *Acquire(); }

    // The instance as a shared handle, for holders that may outlive DestroyInstance
    // (another thread, the Lua side).
    [[nodiscard]] static std::shared_ptr<T> SharedInstance() {
        std::lock_guard lock(s_lock);
        Create();
        return s_instance;
    }

    [[nodiscard]] static bool HasInstance() {
        std::lock_guard lock(s_lock);
        return s_instance != nullptr;
    }

    static void CreateInstance() { Acquire(); }

    // Calls UnInit on the instance, then forgets it. A later Instance() creates a fresh one.
    static void DestroyInstance() {
        std::lock_guard lock(s_lock);
        if (!s_instance) {
            return;
        }
        s_ready.store(nullptr, std::memory_order_release);
        // Keep the object alive through UnInit even if UnInit recreates or destroys.
        const std::shared_ptr<T> dying = s_instance;
        dying->UnInit();
        if (s_instance == dying) {
            s_instance.reset();
        }
    }

    virtual void Init() {}
    virtual void UnInit() {}

protected:
    Singleton() = default;

private:
    static T* Acquire() {
        if (T* ready = s_ready.load(std::memory_order_acquire)) {
            return ready;
        }
        std::lock_guard lock(s_lock);
        return Create();
    }

    // Caller holds s_lock.
    static T* Create() {
        static_assert(std::derived_from<T, Singleton<T>>, "T must derive from Singleton<T>");
        static_assert(std::default_initializable<T>, "T needs a public parameterless constructor");
        if (s_instance) {
            return s_instance.get();
        }
        static const bool registered = (internal::RegisterSingletonDestroyer(&Singleton::DestroyInstance), true);
        (void)registered;
        s_instance = std::make_shared<T>();
        const std::shared_ptr<T> created = s_instance;
        created->Init();
        if (s_instance == created) {
            s_ready.store(created.get(), std::memory_order_release);
        }
        return created.get();
    }

    static inline std::recursive_mutex s_lock;
    static inline std::shared_ptr<T> s_instance;
    // Set once Init has finished: lets other threads skip the lock.
    static inline std::atomic<T*> s_ready{nullptr};
};

} // namespace rpg
