// The static, synchronous event bus: listeners by integer event id (and, unused, by Lua function name).
//
// One id carries one payload type: its listeners form one ordered list of one delegate type.
// Lists are immutable values; every add or remove stores a new list, so a dispatch walks the
// list as it stood when the dispatch began (a listener removed during a dispatch is still
// called in it, unless it is bound to a weak owner that is gone by then). Main thread only.
#pragma once

#include "platform/engine/Ref.h"

#include <any>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace rpg {

template <typename... T> class CoreEvent;

// An event record with one payload; it belongs to its sender, who may reuse it.
template <typename T> class CoreEvent<T> {
public:
    CoreEvent(int type, T data) : m_EventType(type), m_Data(std::move(data)) {}

    [[nodiscard]] int EventType() const noexcept { return m_EventType; }
    [[nodiscard]] const T& Data() const noexcept { return m_Data; }
    void SetData(T data) { m_Data = std::move(data); }
    [[nodiscard]] const std::any& Param() const noexcept { return mParam; }
    void set_Param(std::any value) { mParam = std::move(value); }
    [[nodiscard]] const std::any& Param2() const noexcept { return mParam2; }
    void set_Param2(std::any value) { mParam2 = std::move(value); }

    int m_EventType;
    T m_Data;
    std::any mParam;
    std::any mParam2;
};

// An event record with two payloads.
template <typename T1, typename T2> class CoreEvent<T1, T2> {
public:
    CoreEvent(int type, T1 data, T2 data1) : m_EventType(type), m_Data(std::move(data)), m_Data1(std::move(data1)) {}

    [[nodiscard]] int EventType() const noexcept { return m_EventType; }
    [[nodiscard]] const T1& Data() const noexcept { return m_Data; }
    [[nodiscard]] const T2& Data1() const noexcept { return m_Data1; }

    int m_EventType;
    T1 m_Data;
    T2 m_Data1;
};

template <typename... T> class LuaCoreEvent;

// An event of the Lua-name channel: the Lua function name, optionally with a payload.
template <> class LuaCoreEvent<> {
public:
    explicit LuaCoreEvent(std::string luaFunc) : m_Func(std::move(luaFunc)) {}
    [[nodiscard]] const std::string& Func() const noexcept { return m_Func; }
    std::string m_Func;
};

template <typename T> class LuaCoreEvent<T> {
public:
    LuaCoreEvent(std::string luaFunc, T data) : m_Func(std::move(luaFunc)), m_Data(std::move(data)) {}
    [[nodiscard]] const std::string& Func() const noexcept { return m_Func; }
    [[nodiscard]] const T& Data() const noexcept { return m_Data; }
    std::string m_Func;
    T m_Data;
};

// A comparable listener of one event record type. Two delegates are equal when they bind the
// same method of the same owner (or the same free function), or are copies of one stored callable.
//
// Components and records that listen bind themselves weakly: Bind(engine::Ref<T>, &T::Method) or
// Bind(std::weak_ptr<T>, &T::Method). Each call checks the owner first, so a listener whose owner
// is gone (destroyed by an earlier listener of the same dispatch, say) is skipped, and the bus
// drops it. A weak_ptr owner is held for the length of its call.
template <typename Event> class EventDelegate {
public:
    EventDelegate() noexcept = default;

    // A stored callable; its copies are equal to each other, separately made delegates are not.
    template <typename F>
        requires(std::is_invocable_v<F&, const Event&> && !std::is_same_v<std::decay_t<F>, EventDelegate>)
    explicit EventDelegate(F&& callable)
        : m_binding(std::make_shared<CallableBinding<std::decay_t<F>>>(std::forward<F>(callable))) {}

    // A method of an engine object (a component, say), skipped once the object is destroyed.
    template <typename Owner>
    [[nodiscard]] static EventDelegate Bind(engine::Ref<Owner> owner, void (Owner::*method)(const Event&)) {
        static_assert(std::is_base_of_v<engine::Object, Owner>, "an engine object is bound by its engine::Ref");
        if (!owner || method == nullptr) {
            return {};
        }
        return EventDelegate(std::make_shared<RefBinding<Owner>>(owner, method));
    }

    // A method of a shared record, skipped once the record is gone.
    template <typename Owner>
    [[nodiscard]] static EventDelegate Bind(std::weak_ptr<Owner> owner, void (Owner::*method)(const Event&)) {
        if (owner.expired() || method == nullptr) {
            return {};
        }
        return EventDelegate(std::make_shared<WeakBinding<Owner>>(std::move(owner), method));
    }

    // A member function `void Owner::Method(const Event&)` of an owner that removes the
    // listener before it goes (a scoped helper); components and records bind weakly instead.
    template <auto Method, typename Owner> [[nodiscard]] static EventDelegate Bind(Owner* owner) {
        return EventDelegate(std::make_shared<RawBinding<Method, Owner>>(owner));
    }

    // A free function `void Function(const Event&)`.
    template <auto Function> [[nodiscard]] static EventDelegate Bind() {
        return EventDelegate(std::make_shared<FunctionBinding<Function>>());
    }

    [[nodiscard]] explicit operator bool() const noexcept { return m_binding != nullptr; }

    // False once a weak owner is gone; such a listener is never called again.
    [[nodiscard]] bool IsAlive() const noexcept { return m_binding != nullptr && m_binding->Alive(); }

    void operator()(const Event& e) const { m_binding->Call(e); }

    friend bool operator==(const EventDelegate& a, const EventDelegate& b) noexcept {
        if (a.m_binding == b.m_binding) {
            return true;
        }
        return a.m_binding != nullptr && b.m_binding != nullptr && a.m_binding->Same(*b.m_binding);
    }

private:
    struct Binding {
        virtual ~Binding() = default;
        virtual void Call(const Event& e) const = 0;
        [[nodiscard]] virtual bool Alive() const noexcept { return true; }
        // The same owner and method; a callable is only itself.
        [[nodiscard]] virtual bool Same(const Binding& other) const noexcept { return this == &other; }
    };

    template <typename F> struct CallableBinding final : Binding {
        template <typename G> explicit CallableBinding(G&& g) : callable(std::forward<G>(g)) {}
        void Call(const Event& e) const override { std::invoke(callable, e); }
        mutable F callable;
    };

    template <typename Owner> struct RefBinding final : Binding {
        RefBinding(engine::Ref<Owner> o, void (Owner::*m)(const Event&)) : owner(o), method(m) {}
        void Call(const Event& e) const override {
            if (Owner* target = owner.get()) {
                (target->*method)(e);
            }
        }
        [[nodiscard]] bool Alive() const noexcept override { return static_cast<bool>(owner); }
        [[nodiscard]] bool Same(const Binding& other) const noexcept override {
            const auto* o = dynamic_cast<const RefBinding*>(&other);
            return o != nullptr && o->method == method && o->owner.index() == owner.index() &&
                   o->owner.generation() == owner.generation();
        }
        engine::Ref<Owner> owner;
        void (Owner::*method)(const Event&);
    };

    template <typename Owner> struct WeakBinding final : Binding {
        WeakBinding(std::weak_ptr<Owner> o, void (Owner::*m)(const Event&)) : owner(std::move(o)), method(m) {}
        void Call(const Event& e) const override {
            if (const std::shared_ptr<Owner> target = owner.lock()) {
                (target.get()->*method)(e);
            }
        }
        [[nodiscard]] bool Alive() const noexcept override { return !owner.expired(); }
        [[nodiscard]] bool Same(const Binding& other) const noexcept override {
            const auto* o = dynamic_cast<const WeakBinding*>(&other);
            return o != nullptr && o->method == method && !o->owner.owner_before(owner) &&
                   !owner.owner_before(o->owner);
        }
        std::weak_ptr<Owner> owner;
        void (Owner::*method)(const Event&);
    };

    template <auto Method, typename Owner> struct RawBinding final : Binding {
        explicit RawBinding(Owner* o) : owner(o) {}
        void Call(const Event& e) const override { (owner->*Method)(e); }
        [[nodiscard]] bool Same(const Binding& other) const noexcept override {
            const auto* o = dynamic_cast<const RawBinding*>(&other);
            return o != nullptr && o->owner == owner;
        }
        Owner* owner;
    };

    template <auto Function> struct FunctionBinding final : Binding {
        void Call(const Event& e) const override { Function(e); }
        [[nodiscard]] bool Same(const Binding& other) const noexcept override {
            return dynamic_cast<const FunctionBinding*>(&other) != nullptr;
        }
    };

    explicit EventDelegate(std::shared_ptr<const Binding> binding) noexcept : m_binding(std::move(binding)) {}

    std::shared_ptr<const Binding> m_binding;
};

namespace internal {

// One key's listener list, of one delegate type: a const std::vector<EventDelegate<E>>.
struct ListenerList {
    std::type_index type;
    std::shared_ptr<const void> list;
};

// The one place where the bus logs.
void LogEventError(std::string_view message);
std::string KeyText(int key);
std::string KeyText(const std::string& key);

} // namespace internal

class EventMgr {
public:
    template <typename... T> using CoreEventDelegate = EventDelegate<CoreEvent<T...>>;
    template <typename... T> using LuaCoreEventDelegate = EventDelegate<LuaCoreEvent<T...>>;

    // Appends the listener (a second add calls it twice). False, logged, when the id holds
    // listeners of another payload type; the list then stays as it was.
    template <typename... T> static bool AddEventListener(int type, const CoreEventDelegate<T...>& listener) {
        return Add(Delegates(), type, listener, "AddEventListener");
    }

    // Removes the last equal occurrence; an emptied id is dropped. False, logged, on a type mismatch.
    template <typename... T> static bool RemoveEventListener(int type, const CoreEventDelegate<T...>& listener) {
        return Remove(Delegates(), type, listener, "RemoveEventListener");
    }

    // The weak-owner forms: AddEventListener(id, this, &MyComponent::OnEvent) for an engine
    // object, AddEventListener(id, weak_from_this(), &MyRecord::OnEvent) for a shared record.
    // The listener is skipped once its owner is gone; removing it is the same call.
    template <typename Owner, typename... T>
    static bool AddEventListener(int type, std::type_identity_t<engine::Ref<Owner>> owner,
                                 void (Owner::*method)(const CoreEvent<T...>&)) {
        return AddEventListener(type, CoreEventDelegate<T...>::Bind(owner, method));
    }
    template <typename Owner, typename... T>
    static bool AddEventListener(int type, std::type_identity_t<std::weak_ptr<Owner>> owner,
                                 void (Owner::*method)(const CoreEvent<T...>&)) {
        return AddEventListener(type, CoreEventDelegate<T...>::Bind(std::move(owner), method));
    }
    template <typename Owner, typename... T>
    static bool RemoveEventListener(int type, std::type_identity_t<engine::Ref<Owner>> owner,
                                    void (Owner::*method)(const CoreEvent<T...>&)) {
        return RemoveEventListener(type, CoreEventDelegate<T...>::Bind(owner, method));
    }
    template <typename Owner, typename... T>
    static bool RemoveEventListener(int type, std::type_identity_t<std::weak_ptr<Owner>> owner,
                                    void (Owner::*method)(const CoreEvent<T...>&)) {
        return RemoveEventListener(type, CoreEventDelegate<T...>::Bind(std::move(owner), method));
    }

    // Calls the id's listeners, in order of adding, when their payload types equal the record's.
    // A listener that throws ends the dispatch: it is logged and the result is false.
    template <typename... T> static bool DispatchEvent(const CoreEvent<T...>& e) {
        return Dispatch(Delegates(), e.m_EventType, e);
    }

    // Drops every listener of the id, whatever their type.
    template <typename T = void> static void RemoveLuaEventListener(int type) { Delegates().erase(type); }

    static bool AddLuaEventListener(const std::string& luaFunction, const LuaCoreEventDelegate<>& listener) {
        return Add(LuaDelegates(), luaFunction, listener, "AddLuaEventListener");
    }
    template <typename T>
    static bool AddLuaEventListenerArgs(const std::string& luaFunction, const LuaCoreEventDelegate<T>& listener) {
        return Add(LuaDelegates(), luaFunction, listener, "AddLuaEventListenerArgs");
    }
    static bool RemoveLuaEventListener(const std::string& luaFunction, const LuaCoreEventDelegate<>& listener) {
        return Remove(LuaDelegates(), luaFunction, listener, "RemoveLuaEventListener");
    }
    template <typename T>
    static bool RemoveLuaEventListenerArgs(const std::string& luaFunction, const LuaCoreEventDelegate<T>& listener) {
        return Remove(LuaDelegates(), luaFunction, listener, "RemoveLuaEventListenerArgs");
    }
    template <typename... T> static bool LuaDispatchEvent(const LuaCoreEvent<T...>& e) {
        return Dispatch(LuaDelegates(), e.m_Func, e);
    }

    // Whether the id has an entry (a non-empty list).
    [[nodiscard]] static bool HasEventListeners(int type) { return Delegates().contains(type); }

    // Forgets every listener of both channels (start-up and tests).
    static void Clear();

private:
    using IdMap = std::map<int, internal::ListenerList>;
    using NameMap = std::map<std::string, internal::ListenerList, std::less<>>;

    static IdMap& Delegates();
    static NameMap& LuaDelegates();

    template <typename Event> using List = std::vector<EventDelegate<Event>>;

    template <typename Map, typename Key, typename Event>
    static bool Add(Map& map, const Key& key, const EventDelegate<Event>& listener, const char* operation) {
        if (!listener) {
            return true;
        }
        const auto it = map.find(key);
        if (it == map.end()) {
            map.emplace(key,
                        internal::ListenerList{typeid(List<Event>), std::make_shared<const List<Event>>(1, listener)});
            return true;
        }
        if (it->second.type != typeid(List<Event>)) {
            ReportIncompatible(operation, key);
            return false;
        }
        const auto& old = *static_cast<const List<Event>*>(it->second.list.get());
        auto next = std::make_shared<List<Event>>();
        next->reserve(old.size() + 1);
        next->assign(old.begin(), old.end());
        next->push_back(listener);
        it->second.list = std::move(next);
        return true;
    }

    template <typename Map, typename Key, typename Event>
    static bool Remove(Map& map, const Key& key, const EventDelegate<Event>& listener, const char* operation) {
        const auto it = map.find(key);
        if (it == map.end() || !listener) {
            return true;
        }
        if (it->second.type != typeid(List<Event>)) {
            ReportIncompatible(operation, key);
            return false;
        }
        const auto& old = *static_cast<const List<Event>*>(it->second.list.get());
        for (auto i = old.size(); i-- > 0;) {
            if (old[i] == listener) {
                if (old.size() == 1) {
                    map.erase(it);
                    return true;
                }
                auto next = std::make_shared<List<Event>>(old);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                it->second.list = std::move(next);
                return true;
            }
        }
        return true;
    }

    template <typename Map, typename Key, typename Event>
    static bool Dispatch(Map& map, const Key& key, const Event& e) {
        const auto it = map.find(key);
        if (it == map.end() || it->second.type != typeid(List<Event>)) {
            return true;
        }
        // The snapshot keeps this list alive while listeners add or remove.
        const std::shared_ptr<const void> snapshot = it->second.list;
        bool sawGone = false;
        for (const auto& listener : *static_cast<const List<Event>*>(snapshot.get())) {
            if (!listener.IsAlive()) {
                sawGone = true; // its owner went, maybe in this very dispatch
                continue;
            }
            try {
                listener(e);
            } catch (const std::exception& ex) {
                ReportListenerFailure(key, ex.what());
                return false;
            } catch (...) {
                ReportListenerFailure(key, "unknown error");
                return false;
            }
        }
        if (sawGone) {
            DropGone<Event>(map, key);
        }
        return true;
    }

    // Takes the listeners whose owners are gone off the key's current list.
    template <typename Event, typename Map, typename Key> static void DropGone(Map& map, const Key& key) {
        const auto it = map.find(key);
        if (it == map.end() || it->second.type != typeid(List<Event>)) {
            return;
        }
        const auto& old = *static_cast<const List<Event>*>(it->second.list.get());
        auto next = std::make_shared<List<Event>>();
        next->reserve(old.size());
        for (const auto& listener : old) {
            if (listener.IsAlive()) {
                next->push_back(listener);
            }
        }
        if (next->size() == old.size()) {
            return;
        }
        if (next->empty()) {
            map.erase(it);
        } else {
            it->second.list = std::move(next);
        }
    }

    template <typename Key> static void ReportIncompatible(const char* operation, const Key& key) {
        internal::LogEventError(std::string("EventMgr.") + operation + ": incompatible listener types for " +
                                internal::KeyText(key));
    }

    template <typename Key> static void ReportListenerFailure(const Key& key, std::string_view what) {
        internal::LogEventError("EventMgr: a listener of " + internal::KeyText(key) + " failed: " + std::string(what));
    }
};

} // namespace rpg
