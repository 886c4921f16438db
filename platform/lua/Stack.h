// Conversions between C++ values and Lua values: numbers, texts, byte strings, containers,
// and host objects of registered classes.
#pragma once

#include "platform/engine/Ref.h"
#include "platform/lua/Core.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace luabind {
namespace internal {

// Depends on a template parameter, so a static_assert on it fires only when its branch is
// instantiated.
template <class> inline constexpr bool kAlwaysFalse = false;

// Lua numbers are doubles. Integers come back truncated toward zero; NaN gives 0 and values
// out of range saturate, so no conversion is undefined.
template <class T> [[nodiscard]] T NumberTo(double d) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) < sizeof(double)) {
            // Narrowing to float: 1e300 becomes infinity, -1e300 minus infinity. NaN fails both
            // comparisons and passes through the cast.
            constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
            if (d > kMax) return std::numeric_limits<T>::infinity();
            if (d < -kMax) return -std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(d);
    } else {
        if (std::isnan(d)) return 0;
        constexpr double kLo = static_cast<double>(std::numeric_limits<T>::min());
        // For 64-bit integers the maximum rounds up as a double, to 2^63 for the signed type,
        // which the cast could not hold; the >= below catches that value first. For int8_t, 300
        // gives 127, -200 gives -128 and 3.9 gives 3.
        constexpr double kHi = static_cast<double>(std::numeric_limits<T>::max());
        if (d <= kLo) return std::numeric_limits<T>::min();
        if (d >= kHi) return std::numeric_limits<T>::max();
        return static_cast<T>(d);
    }
}

// Engine objects are held through handles, so Lua sees them go when the engine destroys them.
template <class T>
concept EngineObject = std::is_base_of_v<engine::Object, T>;

// Objects Lua may share rather than copy: owned by a shared_ptr that knows them.
template <class T>
concept SharesFromThis = requires(T& t) {
    {t.weak_from_this().lock()};
};

// Names the class for error messages, so a missing state or an unregistered class yields a generic
// word instead of a failure.
template <class T> [[nodiscard]] const char* ClassNameOr(lua_State* L) noexcept {
    if (StateData* sd = StateData::From(L)) {
        if (const ClassInfo* ci = sd->FindClass(typeid(T)); ci != nullptr && !ci->name.empty()) return ci->name.c_str();
    }
    return "object";
}

template <class T> [[nodiscard]] const ClassInfo& ClassOf(lua_State* L) {
    return RequireClass(L, typeid(T), typeid(T).name());
}

// Pushes a box that shares ownership of the object. With `cache` on, an object already known to
// Lua comes back as the same value; `exact` skips the search for a more derived registered class.
template <class T> void PushShared(lua_State* L, std::shared_ptr<T> sp, bool cache = true, bool exact = false) {
    if (!sp) {
        lua_pushnil(L);
        return;
    }
    using U = std::remove_const_t<T>;
    // Lua values carry no const, so it is dropped here.
    U* p = const_cast<U*>(sp.get());
    const void* identity = p;
    if constexpr (std::is_polymorphic_v<U>) {
        // The address of the complete object: a base pointer and a derived pointer to one object
        // may differ, yet must find the same cache entry.
        identity = dynamic_cast<const void*>(p);
        if (!exact && typeid(*p) != typeid(U)) {
            StateData* sd = StateData::From(L);
            if (const ClassInfo* dyn = sd != nullptr ? sd->FindClass(typeid(*p)) : nullptr;
                dyn != nullptr && dyn->pushDynamic != nullptr && !dyn->name.empty()) {
                // Shares the count of `sp` but points at the complete object, the address that is
                // passed along with it to the derived class's pusher.
                const std::shared_ptr<void> owner(std::move(sp), dynamic_cast<void*>(p));
                dyn->pushDynamic(L, const_cast<void*>(identity), &owner);
                return;
            }
        }
    }
    const ClassInfo& cls = ClassOf<U>(L);
    if (cache && PushCached(L, identity, &cls)) return;
    // `p` was read before `sp` is moved from, and the moved-in owner keeps it valid for as long as
    // the box holds it.
    auto* box = NewBox<std::shared_ptr<void>>(L, std::shared_ptr<void>(std::move(sp), p), cls);
    box->ptr = p;
    box->identity = identity;
    if (cache) CacheTop(L, identity);
}

// Looks the object up through the handle at each use, so a destroyed one is noticed. The cast is
// right only for a box created with a Ref of exactly this T, as PushEngineObject does.
template <class T> void* ResolveHandle(Box* b) {
    return static_cast<BoxOf<engine::Ref<T>>*>(b)->holder.get();
}

// A live engine object as a handle box of its most-derived registered class; nil once destroyed.
template <class T> void PushEngineObject(lua_State* L, T* p, bool exact = false) {
    // Checked first: the dynamic_cast and typeid below read the object, which must still be alive.
    const engine::Ref<T> ref(p);
    if (!ref) {
        lua_pushnil(L);
        return;
    }
    void* complete = dynamic_cast<void*>(p);
    if (!exact && typeid(*p) != typeid(T)) {
        StateData* sd = StateData::From(L);
        if (const ClassInfo* dyn = sd != nullptr ? sd->FindClass(typeid(*p)) : nullptr;
            dyn != nullptr && dyn->pushDynamic != nullptr && !dyn->name.empty()) {
            // No owner is passed, since engine objects are held by handle and not by a shared
            // count.
            dyn->pushDynamic(L, complete, nullptr);
            return;
        }
    }
    const ClassInfo& cls = ClassOf<T>(L);
    if (PushCached(L, complete, &cls)) return;
    auto* box = NewBox<engine::Ref<T>>(L, ref, cls);
    // A set `resolve` also marks the box as a handle; the shared_ptr conversion below relies on
    // that to refuse it.
    box->resolve = &ResolveHandle<T>;
    box->identity = complete;
    CacheTop(L, complete);
}

// A pointer to a host object: an engine handle for engine objects, shared when its owner is
// known, else copied when const.
template <class T> void PushObjectPtr(lua_State* L, T* p) {
    using U = std::remove_const_t<T>;
    if (p == nullptr) {
        lua_pushnil(L);
    } else if constexpr (EngineObject<U>) {
        PushEngineObject<U>(L, const_cast<U*>(p));
    } else if constexpr (SharesFromThis<U>) {
        U* q = const_cast<U*>(p);
        auto owner = q->weak_from_this().lock();
        // Without an owner Lua could be left with a dangling pointer, so this throws; Run turns
        // the exception into a failed result.
        if (!owner) throw std::runtime_error(std::string(ClassNameOr<U>(L)) + " object is not held by a shared_ptr");
        // The owner may be typed as a base of U; pairing it with `q` gives a U pointer without a
        // downcast.
        PushShared<U>(L, std::shared_ptr<U>(std::move(owner), q));
    } else if constexpr (std::is_const_v<T> && std::is_copy_constructible_v<U>) {
        // Not cached: the copy is new, so no earlier Lua value can stand for it.
        PushShared<U>(L, std::make_shared<U>(*p), false);
    } else {
        static_assert(kAlwaysFalse<T>, "luabind: Lua can hold this object only through a shared_ptr, an engine "
                                       "handle, enable_shared_from_this, or as a const copy");
    }
}

// Host object at idx as a T; `allowNull` accepts nil, none and destroyed objects as null.
template <class T> [[nodiscard]] T* CheckObject(lua_State* L, int idx, bool allowNull) {
    StateData* sd = StateData::From(L);
    const ClassInfo* cls = sd != nullptr ? sd->FindClass(typeid(T)) : nullptr;
    // Stays NotObject when the class is not registered, which leads to the error below unless nil
    // is allowed.
    ObjectStatus status = ObjectStatus::NotObject;
    void* p = cls != nullptr ? ToObject(L, idx, cls, 0, &status) : nullptr;
    if (status == ObjectStatus::Ok) return static_cast<T*>(p);
    // A destroyed object counts as null only where null is allowed; elsewhere it is reported like
    // a wrong type.
    if (allowNull && (status == ObjectStatus::Dead || lua_isnoneornil(L, idx))) return nullptr;
    ThrowArg(L, idx, ClassNameOr<T>(L));
}

template <class T> [[nodiscard]] bool IsObject(lua_State* L, int idx) noexcept {
    StateData* sd = StateData::From(L);
    const ClassInfo* cls = sd != nullptr ? sd->FindClass(typeid(T)) : nullptr;
    if (cls == nullptr) return false;
    ObjectStatus status = ObjectStatus::NotObject;
    (void)ToObject(L, idx, cls, 0, &status);
    // A destroyed object still matches by type. Whether it then reads as null or raises an error
    // is left to CheckObject.
    return status == ObjectStatus::Ok || status == ObjectStatus::Dead;
}

} // namespace internal

// Host objects of registered classes (every class type without a conversion of its own).
template <class T, class> struct Stack {
    static_assert(std::is_class_v<T>, "luabind: no conversion for this type");
    // Marks types that use this general conversion; the ObjectType concept below looks for it.
    static constexpr bool kObject = true;
    using Stored = T*;
    static bool Is(lua_State* L, int idx) noexcept { return internal::IsObject<T>(L, idx); }
    // Nil and destroyed objects are refused, because callers dereference the pointer to get a T.
    static T* Get(lua_State* L, int idx) { return internal::CheckObject<T>(L, idx, false); }
    // Passing a const pointer allows the copy branch, so a plain value without a known owner can
    // still be pushed.
    static void Push(lua_State* L, const T& v) { internal::PushObjectPtr<const T>(L, &v); }
};

template <class T> struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using Stored = T*;
    static bool Is(lua_State* L, int idx) noexcept {
        // Nil passes the test because Get turns it into a null pointer.
        return lua_isnoneornil(L, idx) || internal::IsObject<std::remove_const_t<T>>(L, idx);
    }
    static T* Get(lua_State* L, int idx) { return internal::CheckObject<std::remove_const_t<T>>(L, idx, true); }
    static void Push(lua_State* L, T* p) { internal::PushObjectPtr<T>(L, p); }
};

template <class T> struct Stack<std::shared_ptr<T>> {
    using Stored = std::shared_ptr<T>;
    static bool Is(lua_State* L, int idx) noexcept { return Stack<T*>::Is(L, idx); }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        T* p = internal::CheckObject<std::remove_const_t<T>>(L, idx, true);
        if (p == nullptr) return nullptr;
        internal::Box* box = internal::ToBox(L, idx);
        // The holder may be read as a shared_ptr only if the box was made by PushShared; an engine
        // handle stores a Ref in that place.
        if (box == nullptr || box->resolve != nullptr) internal::ThrowArg(L, idx, "shared object");
        // Shares the box's owner but points at `p`, so the object outlives the Lua value if C++
        // keeps the result.
        return std::shared_ptr<T>(static_cast<internal::BoxOf<std::shared_ptr<void>>*>(box)->holder, p);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& sp) { internal::PushShared<T>(L, sp); }
};

template <class T> struct Stack<engine::Ref<T>> {
    using Stored = engine::Ref<T>;
    static bool Is(lua_State* L, int idx) noexcept { return Stack<T*>::Is(L, idx); }
    // Nil and destroyed objects become an empty handle instead of an error.
    static engine::Ref<T> Get(lua_State* L, int idx) { return engine::Ref<T>(internal::CheckObject<T>(L, idx, true)); }
    static void Push(lua_State* L, const engine::Ref<T>& ref) { internal::PushEngineObject<T>(L, ref.get()); }
};

template <> struct Stack<std::nullptr_t> {
    // Only pushing is defined, as there is nothing to read back.
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <> struct Stack<bool> {
    using Stored = bool;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int idx) {
        // Stricter than Lua's truth test: nil or a number is an error here, not false or true.
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "boolean");
        return lua_toboolean(L, idx) != 0;
    }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    using Stored = T;
    // Narrower than Get, which also takes numeric text: "12" fails this test but reads as 12. That
    // keeps text and numbers apart wherever a type test decides.
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Get(lua_State* L, int idx) {
        // Like Lua's own checks, a text that reads as a number is a number. lua_tonumber gives 0
        // for everything else, so only a 0 needs a second look.
        const lua_Number d = lua_tonumber(L, idx);
        if (d == 0 && lua_isnumber(L, idx) == 0) internal::ThrowArg(L, idx, "number");
        return internal::NumberTo<T>(d);
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <class T> struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Stored = T;
    using U = std::underlying_type_t<T>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TNUMBER; }
    // Converts through the underlying type, so fractions are cut and large values saturate as they
    // do there. A number that matches no enumerator is let through.
    static T Get(lua_State* L, int idx) { return static_cast<T>(Stack<U>::Get(L, idx)); }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
};

namespace internal {
// Text at idx (numbers become text, as in Lua); throws when it is neither.
[[nodiscard]] std::string_view CheckText(lua_State* L, int idx);
} // namespace internal

template <> struct Stack<std::string> {
    using Stored = std::string;
    // Only real strings match, although Get also accepts numbers and turns them into text.
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int idx) { return std::string(internal::CheckText(L, idx)); }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Borrowed from the Lua string; valid while that value stays on the stack.
template <> struct Stack<std::string_view> {
    using Stored = std::string_view;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int idx) { return internal::CheckText(L, idx); }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <> struct Stack<const char*> {
    using Stored = const char*;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TSTRING; }
    // Lua ends its strings with a zero byte, so the view's data serves as a C string; a text with
    // a zero inside appears cut short to such readers. The pointer is borrowed, like the view.
    static const char* Get(lua_State* L, int idx) { return internal::CheckText(L, idx).data(); }
    static void Push(lua_State* L, const char* v) {
        // Null becomes nil, so it stays distinct from an empty text.
        if (v == nullptr)
            lua_pushnil(L);
        else
            lua_pushstring(L, v);
    }
};
template <> struct Stack<char*> : Stack<const char*> {};

// Byte arrays travel as Lua strings, zero bytes included.
template <> struct Stack<std::vector<std::uint8_t>> {
    using Stored = std::vector<std::uint8_t>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TSTRING; }
    static Stored Get(lua_State* L, int idx) {
        const std::string_view s = internal::CheckText(L, idx);
        return Stored(s.begin(), s.end());
    }
    static void Push(lua_State* L, const Stored& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

// Other lists are Lua arrays (1-based tables).
template <class T> struct Stack<std::vector<T>> {
    using Stored = std::vector<T>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TTABLE; }
    static Stored Get(lua_State* L, int idx) {
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "table");
        // Pushing elements shifts negative indices, so the index is made absolute first: with 5
        // values on the stack, -1 becomes 5.
        const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        const int n = static_cast<int>(lua_objlen(L, abs));
        Stored out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, i);
            try {
                // For host objects Get returns a pointer, so the list receives a copy of the
                // object; other types come back by value.
                if constexpr (std::is_same_v<typename Stack<T>::Stored, T>)
                    out.push_back(Stack<T>::Get(L, -1));
                else
                    out.push_back(*Stack<T>::Get(L, -1));
            } catch (internal::ArgError& e) {
                // Adds the position to the message, as in "element 3: number expected, got nil". A
                // nested list has already filled in its message, so the prefixes add up from the
                // outside in.
                e.message = "element " + std::to_string(i) + ": " +
                            (e.message.empty() ? e.expected + " expected, got " + e.got : e.message);
                // Points the error at the list itself, because the element's own index means
                // nothing to the caller.
                e.index = abs;
                // Removes the element before rethrowing, so the stack is as it was on entry.
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const Stored& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int i = 0;
        for (const auto& e : v) {
            Stack<std::remove_cv_t<T>>::Push(L, e);
            // rawseti pops the element, leaving the table on top; the pre-increment makes the
            // first index 1.
            lua_rawseti(L, -2, ++i);
        }
    }
};

// The remaining arguments of a call, each read as a T: as the last parameter of a bound
// function it takes any number of Lua values, none included.
//
//     .Static("Log", [](const std::string& format, luabind::Varargs<double> args) { ... })
template <class T> struct Varargs {
    std::vector<T> values;

    [[nodiscard]] std::size_t size() const noexcept { return values.size(); }
    [[nodiscard]] bool empty() const noexcept { return values.empty(); }
    [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return values[i]; }
    [[nodiscard]] auto begin() const noexcept { return values.begin(); }
    [[nodiscard]] auto end() const noexcept { return values.end(); }
};

template <class T> struct Stack<Varargs<T>> {
    using Stored = Varargs<T>;
    static bool Is(lua_State* L, int idx) noexcept {
        // Counts upward to the top of the stack, so idx must be positive. With no arguments left
        // the loop does not run and the test passes.
        for (int i = idx; i <= lua_gettop(L); ++i) {
            if (!Stack<T>::Is(L, i)) return false;
        }
        return true;
    }
    static Stored Get(lua_State* L, int idx) {
        Stored out;
        const int top = lua_gettop(L);
        // With 5 values and idx 3 this reserves 3. If idx lies beyond the top the difference can
        // be negative, and max turns it into 0 before the unsigned cast.
        out.values.reserve(static_cast<std::size_t>(std::max(0, top - idx + 1)));
        for (int i = idx; i <= top; ++i) {
            if constexpr (std::is_same_v<typename Stack<T>::Stored, T>)
                out.values.push_back(Stack<T>::Get(L, i));
            else
                out.values.push_back(*Stack<T>::Get(L, i));
        }
        return out;
    }
};

// Maps are Lua tables of key = value; keys and values convert as their own types do.
template <class K, class V, class C, class A> struct Stack<std::map<K, V, C, A>> {
    using Stored = std::map<K, V, C, A>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TTABLE; }
    static Stored Get(lua_State* L, int idx) {
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "table");
        const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        // Room for the key, its value and the copy of the key.
        lua_checkstack(L, 3);
        Stored out;
        // A nil key starts the walk; from then on lua_next takes the previous key off the stack
        // and pushes the next pair.
        lua_pushnil(L);
        while (lua_next(L, abs) != 0) {
            // The key is read from a copy: converting it in place would derail the walk.
            lua_pushvalue(L, -2);
            try {
                K key = Value<K>(L, -1);
                // Different Lua keys can convert to one C++ key: 1.2 and 1.7 both become the int
                // 1. The entry visited last then wins, and Lua does not fix the order of the walk.
                out.insert_or_assign(std::move(key), Value<V>(L, -2));
            } catch (internal::ArgError& e) {
                // Takes off the key copy, the value and the key, since the walk is abandoned.
                lua_pop(L, 3);
                e.message = "entry: " + (e.message.empty() ? e.expected + " expected, got " + e.got : e.message);
                e.index = abs;
                throw;
            }
            // Leaves the original key on top, which lua_next needs to go on.
            lua_pop(L, 2);
        }
        return out;
    }
    static void Push(lua_State* L, const Stored& v) {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (const auto& [key, value] : v) {
            Stack<std::remove_cv_t<K>>::Push(L, key);
            Stack<std::remove_cv_t<V>>::Push(L, value);
            // Takes key and value off the stack, so the table is on top again for the next pair.
            lua_rawset(L, -3);
        }
    }

private:
    // Reads one key or value; host objects, which Get returns as pointers, are copied into the
    // map.
    template <class T> static T Value(lua_State* L, int idx) {
        if constexpr (std::is_same_v<typename Stack<T>::Stored, T>)
            return Stack<T>::Get(L, idx);
        else
            return *Stack<T>::Get(L, idx);
    }
};

template <class T> struct Stack<std::optional<T>> {
    using Stored = std::optional<T>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
    static Stored Get(lua_State* L, int idx) {
        // Only nil or a missing argument gives an empty optional; a value of the wrong type still
        // throws in the conversion below.
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        if constexpr (std::is_same_v<typename Stack<T>::Stored, T>)
            return Stack<T>::Get(L, idx);
        else
            return *Stack<T>::Get(L, idx);
    }
    static void Push(lua_State* L, const Stored& v) {
        if (v)
            Stack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
};

namespace internal {

template <class T> inline constexpr bool kIsTuple = false;
template <class... T> inline constexpr bool kIsTuple<std::tuple<T...>> = true;

// True for class types that fall back on the general Stack template. Types with a specialisation,
// such as std::string or a list, lack the marker and convert by their own rules.
template <class D>
concept ObjectType = std::is_class_v<D> && requires {
    Stack<D>::kObject;
};

// Number of Lua values a C++ result becomes.
template <class R> constexpr int ResultCount() {
    // Must agree with what PushResult pushes and ReadResults reads: void is 0 values, a tuple of
    // int and string is 2, anything else is 1, a list included.
    if constexpr (std::is_void_v<R>)
        return 0;
    else if constexpr (kIsTuple<std::remove_cvref_t<R>>)
        return static_cast<int>(std::tuple_size_v<std::remove_cvref_t<R>>);
    else
        return 1;
}

// Pushes a function's result, keeping what its declared type says about ownership: a
// reference or pointer to a host object shares it, a value is copied into Lua.
template <class R, class V> void PushResult(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<R>;
    if constexpr (kIsTuple<D>) {
        // Pushes the elements left to right, one Lua value each. decltype(e) hands on each
        // element's reference kind, so objects in a temporary tuple are moved into Lua instead of
        // being treated as references to share.
        std::apply([L](auto&&... e) { (PushResult<decltype(e)>(L, std::forward<decltype(e)>(e)), ...); },
                   std::forward<V>(v));
    } else if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
        PushObjectPtr<std::remove_pointer_t<D>>(L, v);
    } else if constexpr (ObjectType<D> && std::is_lvalue_reference_v<R>) {
        // The constness of R is kept, because PushObjectPtr makes a copy only for const objects
        // that have no known owner.
        PushObjectPtr<std::remove_reference_t<R>>(L, &v);
    } else if constexpr (std::is_array_v<D>) {
        // Character arrays, such as string literals, decay to a pointer and are read up to their
        // first zero byte.
        lua_pushstring(L, v);
    } else if constexpr (ObjectType<D>) {
        // A returned value has no other owner, so it moves into a shared_ptr of its own; being
        // new, it skips the cache.
        PushShared<D>(L, std::make_shared<D>(std::forward<V>(v)), false);
    } else {
        Stack<D>::Push(L, v);
    }
}

} // namespace internal

// Pushes any supported value.
template <class T> void Push(lua_State* L, const T& v) {
    // The explicit reference type selects the sharing rules: an engine object goes in as a handle
    // and one with a known owner is shared, while a plain object is copied.
    internal::PushResult<const T&>(L, v);
}

} // namespace luabind
