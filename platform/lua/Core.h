// Internals shared by the binding's templates: per-state data, class records and object boxes.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace luabind {

class State;

// Conversions between C++ values and the Lua stack; specialised in Stack.h and beyond.
template <class T, class Enable = void> struct Stack;

namespace internal {

// A bad argument or result. Conversions throw it; the binding turns it into Lua's wording
// ("bad argument #2 to 'AddTimer' (number expected, got nil)") before raising it in Lua.
struct ArgError {
    int index = 0;        // stack index of the value
    std::string expected; // what the conversion wanted
    std::string got;      // what it found
    std::string message;  // replaces "x expected, got y" when set
};

// Lua's name for the value at idx, with host classes by name ("Foo", "destroyed Foo").
[[nodiscard]] std::string TypeNameAt(lua_State* L, int idx);
[[noreturn]] void ThrowArg(lua_State* L, int idx, const char* expected);
// "bad argument #n to 'name' (...)", or "calling 'name' on bad self (...)" for index 0.
[[nodiscard]] std::string FormatArgError(const ArgError& e, int shift, const char* name);

struct ClassInfo;

// One object held by Lua. The payload (BoxOf<H>) keeps the holder: a shared_ptr or an engine
// handle. `resolve` is null when `ptr` stays valid as long as the box lives.
struct Box {
    void* ptr = nullptr;
    void* (*resolve)(Box*) = nullptr;
    void (*destroy)(Box*) = nullptr;
    const ClassInfo* cls = nullptr;
    const void* identity = nullptr; // the complete object, so two boxes of one target compare equal

    [[nodiscard]] void* Get() { return resolve != nullptr ? resolve(this) : ptr; }
};
template <class H> struct BoxOf : Box { H holder; };
static_assert(alignof(BoxOf<std::shared_ptr<int>>) <= 8, "Lua userdata are 8-byte aligned");

// The overloads bound under one name, tried in registration order.
struct FnHeader;
struct Overloads {
    std::string name;
    std::vector<const FnHeader*> fns;
};

struct BaseLink {
    ClassInfo* base;
    void* (*cast)(void*);
};

// What a class's registration owns on the C++ side. The Lua side (metatable, member tables,
// class table) lives in the registry under the refs.
struct ClassInfo {
    explicit ClassInfo(std::type_index t) : type(t) {}
    std::string name; // empty until the class is registered under a name
    std::type_index type;
    int metatableRef = LUA_NOREF;
    int methodsRef = LUA_NOREF;
    int gettersRef = LUA_NOREF;
    int settersRef = LUA_NOREF;
    int staticGettersRef = LUA_NOREF;
    int staticSettersRef = LUA_NOREF;
    int classTableRef = LUA_NOREF;
    int classBasesRef = LUA_NOREF;
    std::vector<BaseLink> bases;
    // For classes with a virtual table: pushes the most-derived object `complete`, shared with
    // `owner` when set, else as an engine handle.
    void (*pushDynamic)(lua_State* L, void* complete, const std::shared_ptr<void>* owner) = nullptr;
    std::map<std::string, Overloads*, std::less<>> members; // "kind:name"
};

// Finds `want` among the bases of `have` and adjusts p; null when `have` is not a `want`.
[[nodiscard]] void* CastTo(const ClassInfo* have, const ClassInfo* want, void* p);

enum class ObjectStatus { Ok, NotObject, Dead, WrongClass };
// The object at idx as a `want`. `mtIndex`, when not 0, is a stack index holding want's
// metatable, which makes the common exact-class case a single comparison.
[[nodiscard]] void* ToObject(lua_State* L, int idx, const ClassInfo* want, int mtIndex, ObjectStatus* status);
[[nodiscard]] Box* ToBox(lua_State* L, int idx);

// ToObject with its common case inline: an object of exactly the class whose metatable is at
// mtIndex, alive.
[[nodiscard]] inline void* ToSelf(lua_State* L, int idx, const ClassInfo* want, int mtIndex, ObjectStatus* status) {
    if (auto* box = static_cast<Box*>(lua_touserdata(L, idx)); box != nullptr && lua_getmetatable(L, idx) != 0) {
        const bool exact = lua_rawequal(L, -1, mtIndex) != 0;
        lua_pop(L, 1);
        if (exact) {
            if (void* p = box->Get()) {
                *status = ObjectStatus::Ok;
                return p;
            }
        }
    }
    return ToObject(L, idx, want, 0, status);
}

// A bound C++ callable. Owned by the state; closures reach it through a light userdata.
struct FnHeader {
    virtual ~FnHeader() = default;
    std::string name;
    const ClassInfo* cls = nullptr; // class of self for methods, null for static functions
    int (*invoke)(lua_State* L, const FnHeader* fn, int mtIndex) = nullptr; // -1: message on top
    bool (*match)(lua_State* L, const FnHeader* fn) = nullptr;              // overload test
    bool variadic = false; // ends in a Varargs tail: tried after the fixed overloads
};
template <class F> struct FnData final : FnHeader {
    explicit FnData(F f) : fn(std::move(f)) {}
    F fn;
};

struct HandleCell;

struct StateData {
    lua_State* L = nullptr; // the main thread
    State* owner = nullptr;
    int tracebackRef = LUA_NOREF;
    int cacheRef = LUA_NOREF;   // weak-valued: object address -> box
    int helpersRef = LUA_NOREF; // Lua-side factories for member lookup
    int gcRef = LUA_NOREF;
    int eqRef = LUA_NOREF;
    int tostringRef = LUA_NOREF;
    int getterRef = LUA_NOREF; // (t, k) -> t[k]
    int setterRef = LUA_NOREF; // (t, k, v) -> t[k] = v
    int findRef = LUA_NOREF;   // dotted name -> value
    int depth = 0;             // calls from C++ into Lua in progress
    bool closePending = false; // Close asked while depth > 0
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<FnHeader>> functions;
    std::vector<std::unique_ptr<Overloads>> overloads;
    std::map<std::string, Overloads*, std::less<>> globals; // free functions by dotted name
    HandleCell* handles = nullptr;                          // live registry handles, made inert when the state closes
    struct DelegateKey {
        const void* function;
        const void* self;
        std::type_index signature;
        bool operator<(const DelegateKey& o) const {
            if (function != o.function) return function < o.function;
            if (self != o.self) return self < o.self;
            return signature < o.signature;
        }
    };
    std::map<DelegateKey, std::weak_ptr<void>> delegates;

    [[nodiscard]] static StateData* From(lua_State* L) noexcept;
    [[nodiscard]] ClassInfo* FindClass(std::type_index type) const noexcept;
    ClassInfo& ClassFor(std::type_index type);
};

// The registered class of T in L's state; throws std::runtime_error when there is none.
[[nodiscard]] const ClassInfo& RequireClass(lua_State* L, std::type_index type, const char* what);

// Object cache: the same target gives the same Lua value while Lua keeps it.
bool PushCached(lua_State* L, const void* identity, const ClassInfo* cls);
void CacheTop(lua_State* L, const void* identity);
void SetBoxMetatable(lua_State* L, const ClassInfo& cls);
// Stores the value on top of the stack under a dotted name from the globals (and pops it).
void PublishTop(lua_State* L, std::string_view dottedName);
// Makes every handle inert, closes the Lua state and frees its data.
void CloseState(StateData* sd) noexcept;
// Registers sd in the state and installs the shared metamethods and the `luabind` library.
void InstallCore(lua_State* L, StateData& sd);
// The key under which every class metatable holds its ClassInfo.
[[nodiscard]] void* ClassKey() noexcept;

template <class H> void DestroyBox(Box* b) {
    static_cast<BoxOf<H>*>(b)->holder.~H();
}

// Places a new box holding `holder` on the stack.
template <class H> BoxOf<H>* NewBox(lua_State* L, H holder, const ClassInfo& cls) {
    void* mem = lua_newuserdata(L, sizeof(BoxOf<H>));
    auto* box = new (mem) BoxOf<H>{Box{}, std::move(holder)};
    box->destroy = &DestroyBox<H>;
    box->cls = &cls;
    SetBoxMetatable(L, cls);
    return box;
}

} // namespace internal
} // namespace luabind
