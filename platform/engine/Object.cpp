/*
 * Owns the engine's objects and controls when they die. Adoption gives an object a handle slot and
 * an ID; release empties the slot, raises its generation so old handles no longer match, and parks
 * the object on a list. Its memory goes only when the outermost busy scope closes or the list is
 * flushed. Delayed destruction waits in a queue in the same shared store, which has no locking.
 */
#include "platform/engine/Object.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace internal {
// Starts with one entry so that slot 0 is never handed out; index 0 means "no handle".
std::vector<HandleSlot> g_handleSlots(1);
} // namespace internal

namespace {

struct DeferredDestroy {
    // A handle rather than a pointer, because the object may be destroyed by other means before
    // its time comes.
    Ref<Object> target;
    double due;
};

struct ObjectStore {
    std::vector<std::uint32_t> freeSlots;
    std::vector<Object*> released; // destroyed, waiting until no callback can still use them
    std::vector<DeferredDestroy> deferred;
    // Number of open busy scopes; they nest when a destroy callback destroys something else.
    int busy = 0;
    int nextInstanceId = 1;
};

ObjectStore& Store() {
    static ObjectStore store;
    return store;
}

} // namespace

namespace internal {

Object* AdoptObject(std::unique_ptr<Object> object) {
    ObjectStore& store = Store();
    std::uint32_t index;
    if (!store.freeSlots.empty()) {
        index = store.freeSlots.back();
        store.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(g_handleSlots.size());
        g_handleSlots.emplace_back();
    }
    Object* raw = object.release();
    // The slot's generation is left alone; it was already raised when the previous occupant went.
    g_handleSlots[index].object = raw;
    raw->m_handleIndex = index;
    // IDs count upward and do not follow the slot, so a reused slot still gets a new ID.
    raw->m_instanceId = store.nextInstanceId++;
    return raw;
}

BusyScope::BusyScope() noexcept {
    ++Store().busy;
}

BusyScope::~BusyScope() {
    // Inner scopes free nothing, so code further up the stack can still touch objects released
    // meanwhile.
    if (--Store().busy == 0) FreeReleasedObjects();
}

void FreeReleasedObjects() {
    ObjectStore& store = Store();
    // Destructors do not call back into the engine, but a flush may find more to free
    // only after the first batch is gone; swap so the list can be refilled safely.
    while (!store.released.empty()) {
        std::vector<Object*> batch;
        batch.swap(store.released);
        for (Object* object : batch) delete object;
    }
}

// Deletes directly instead of through DestroyNow, so destroy callbacks do not run.
void DestroyAllObjectsSilently() {
    ObjectStore& store = Store();
    for (std::uint32_t i = 1; i < g_handleSlots.size(); ++i) {
        HandleSlot& slot = g_handleSlots[i];
        if (slot.object == nullptr) continue;
        Object* object = slot.object;
        slot.object = nullptr;
        // A counter that wraps skips 0 and continues at 1.
        if (++slot.generation == 0) slot.generation = 1;
        store.freeSlots.push_back(i);
        delete object;
    }
    // Objects released earlier have left their slots, so the loop above cannot reach them.
    FreeReleasedObjects();
    store.deferred.clear();
}

void ResetObjectStore() {
    ObjectStore& store = Store();
    store.deferred.clear();
    // Numbering restarts, so objects still alive at this point could end up sharing IDs with new
    // ones.
    store.nextInstanceId = 1;
    // Hand out low slots first again; generations keep counting so old refs stay null.
    std::sort(store.freeSlots.begin(), store.freeSlots.end(), std::greater<>());
}

void QueueDeferredDestroy(Object* object, float delay) {
    // Negative delays count as 0. Queued at time 10.5 with delay 2, the object is due at 12.5.
    Store().deferred.push_back({Ref<Object>(object), Time::timeAsDouble() + std::max(0.0f, delay)});
}

// The limit of 64 rounds stops callbacks that keep queueing immediate destroys from looping
// forever; what remains waits for the next call.
void RunDueDeferredDestroys() {
    ObjectStore& store = Store();
    // A destroy callback may queue more; run rounds until nothing due is left.
    for (int round = 0; round < 64 && !store.deferred.empty(); ++round) {
        const double now = Time::timeAsDouble();
        std::vector<Object*> due;
        std::vector<DeferredDestroy> later;
        // Sorts entries into due and later before any callback runs, so callbacks can append to
        // the queue without disturbing this loop. Entries whose target is gone are dropped.
        for (DeferredDestroy& entry : store.deferred) {
            if (entry.due <= now) {
                if (Object* target = entry.target.get()) due.push_back(target);
            } else if (entry.target) {
                later.push_back(std::move(entry));
            }
        }
        store.deferred.swap(later);
        if (due.empty()) break;
        BusyScope busy;
        for (Object* object : due) {
            // An earlier destroy in this batch may have taken it already (a parent, say);
            // its memory is still held by the busy scope.
            if (!object->IsBeingDestroyed()) Object::DestroyImmediate(object);
        }
    }
}

void ForEachLiveObject(void (*visit)(Object*, void*), void* context) {
    // Goes by index and rereads the size, because a visitor that creates objects may make the slot
    // vector reallocate.
    for (std::uint32_t i = 1; i < g_handleSlots.size(); ++i)
        if (Object* object = g_handleSlots[i].object) visit(object, context);
}

} // namespace internal

Object::Object() : m_name() {}
Object::Object(std::string name) : m_name(std::move(name)) {}
Object::~Object() = default;

void Object::Release() {
    m_destroying = true;
    // A second call stops here; otherwise the object would be listed, and deleted, twice.
    if (m_handleIndex == 0) return;
    ObjectStore& store = Store();
    internal::HandleSlot& slot = internal::g_handleSlots[m_handleIndex];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    store.freeSlots.push_back(m_handleIndex);
    m_handleIndex = 0;
    // Deletion has to wait because member functions of this object may still be on the stack.
    store.released.push_back(this);
}

void Object::DestroyNow() {
    m_destroying = true;
    Release();
}

void Object::Destroy(Object* object, float delay) {
    // Queueing does not set the flag, so an object can be queued twice; the earliest entry
    // destroys it.
    if (object == nullptr || object->m_destroying) return;
    internal::QueueDeferredDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || object->m_destroying) return;
    // Keeps the memory valid until DestroyNow returns. If this is the outermost scope, the object
    // is freed on leaving, so the caller's pointer then dangles.
    internal::BusyScope busy;
    object->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for its game object; objects of other kinds are ignored.
    if (go == nullptr)
        if (auto* component = dynamic_cast<Component*>(object)) go = component->gameObject();
    if (go == nullptr || go->IsBeingDestroyed() || go->isPrefabAsset()) return;
    Transform* root = go->transform()->root();
    if (root != go->transform())
        Debug::LogWarning("DontDestroyOnLoad applies to root objects; marking the root of '" + go->name() + "'");
    // Moves the root, so the whole hierarchy changes scene together.
    GameObjectAccess::MoveToScene(root->gameObject(), internal::DontDestroyOnLoadSceneHandle());
}

} // namespace engine
