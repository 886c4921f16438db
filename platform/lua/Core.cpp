/*
 * Does the untemplated half of the Lua binding: it builds the tables behind each C++ class, checks
 * and casts objects coming back from Lua, and words the error messages. InstallCore has to come
 * first, since it stores the StateData pointer that the other functions look up and the shared
 * metamethods that ClassFor puts in each metatable. ClassFor also calls Lua helpers through
 * helpersRef, so that must be set before the first class is made. OpenClass, LinkBase and
 * AddMember then fill the member tables. Lua holds the C++ records as bare light userdata, so
 * StateData must outlive the closures and metatables that point into it.
 */
#include "platform/lua/Class.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace luabind::internal {
namespace {

// Only the addresses of these two variables matter: as light userdata they are keys that no script
// string or other library's key can equal.
char g_classKey;
char g_stateKey;

std::string Demangle(const char* name) {
    int status = 0;
    // The result comes from malloc, hence std::free, which accepts null. If demangling fails, the
    // raw name is used.
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out != nullptr ? out : name;
    std::free(out);
    return result;
}

const ClassInfo* ClassOfMetatable(lua_State* L, int mtIndex) {
    lua_pushlightuserdata(L, &g_classKey);
    // The key just pushed moved everything one place down, so a relative index has to drop by one:
    // -1 becomes -2. Raw access keeps metamethods out of the lookup.
    lua_rawget(L, mtIndex < 0 ? mtIndex - 1 : mtIndex);
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return cls;
}

// Searches the base links depth first; a class counts as deriving from itself.
bool Derives(const ClassInfo* have, const ClassInfo* want) {
    if (have == want) return true;
    for (const BaseLink& b : have->bases)
        if (Derives(b.base, want)) return true;
    return false;
}

// Becomes the resolve function of a finalised box, so a handle that is still reachable finds no
// target.
void* DeadResolve(Box*) {
    return nullptr;
}

// Finalizer shared by the class metatables. It marks the box dead before running destroy, so a
// second call does nothing and code run by the destructor cannot reach the object through this
// box.
int GcBox(lua_State* L) {
    if (Box* b = ToBox(L, 1); b != nullptr && b->destroy != nullptr) {
        auto destroy = b->destroy;
        b->destroy = nullptr;
        b->ptr = nullptr;
        b->resolve = &DeadResolve;
        destroy(b);
    }
    return 0;
}

// Reduces a value to an address for comparison. Nil and dead handles both give null; isTarget
// tells those apart from values that are not objects at all, such as numbers.
const void* TargetOf(lua_State* L, int idx, bool* isTarget) {
    if (lua_isnoneornil(L, idx)) {
        *isTarget = true;
        // Nil counts as a target that reaches nothing, which is what makes it equal to a destroyed
        // object.
        return nullptr;
    }
    Box* b = ToBox(L, idx);
    *isTarget = b != nullptr;
    return b != nullptr && b->Get() != nullptr ? b->identity : nullptr;
}

// Two handles are equal when they reach the same target; destroyed ones reach none.
int EqBox(lua_State* L) {
    bool a = false;
    bool b = false;
    // Compares identities, not boxes, so two handles made separately for one object are equal,
    // even if they carry different classes.
    lua_pushboolean(L, TargetOf(L, 1, &a) == TargetOf(L, 2, &b) ? 1 : 0);
    return 1;
}

int TostringBox(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (b == nullptr) {
        lua_pushstring(L, "object");
    } else if (b->Get() == nullptr) {
        lua_pushfstring(L, "%s (destroyed)", b->cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->identity);
    }
    return 1;
}

// Swallows exceptions from the logger, since none may cross into the Lua code that called
// LibLogError.
void LogNoThrow(std::string_view text) noexcept {
    try {
        LogError(text);
    } catch (...) {
        // Nothing better to do with a log line that cannot be logged.
    }
}

// luabind.LogError(text): the binding's log hook, for the base script's failures.
int LibLogError(lua_State* L) {
    std::size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    LogNoThrow(std::string_view(text, len));
    return 0;
}

} // namespace

// luabind.Equals(a, b): like ==, except that nil equals a destroyed object.
int EqualsFunction(lua_State* L) {
    // Pads missing arguments with nil and drops extra ones, so that indices 1 and 2 both exist for
    // lua_equal.
    lua_settop(L, 2);
    bool a = false;
    bool b = false;
    const void* ta = TargetOf(L, 1, &a);
    const void* tb = TargetOf(L, 2, &b);
    // lua_equal handles pairs where a side is neither nil nor a bound object, so strings, numbers
    // and foreign tables follow Lua's own rules.
    lua_pushboolean(L, a && b ? ta == tb : lua_equal(L, 1, 2));
    return 1;
}

namespace {

// luabind.IsNull(v): nil, or an object whose target is gone.
int LibIsNull(lua_State* L) {
    bool target = false;
    const void* t = TargetOf(L, 1, &target);
    lua_pushboolean(L, target && t == nullptr ? 1 : 0);
    return 1;
}

// Leaves exactly one string on the stack for lua_error, with a fixed text if building the detailed
// one throws.
void PushNoOverload(lua_State* L, const Overloads& o) noexcept {
    try {
        const bool method = !o.fns.empty() && o.fns.front()->cls != nullptr;
        std::string kinds;
        // Skips self at index 1 for methods, so the list shows only what the script wrote between
        // the brackets.
        for (int i = method ? 2 : 1; i <= lua_gettop(L); ++i) {
            if (!kinds.empty()) kinds += ", ";
            kinds += TypeNameAt(L, i);
        }
        const std::string text = "no overload of '" + o.name + "' takes (" + kinds + ")";
        lua_pushlstring(L, text.data(), text.size());
    } catch (...) {
        lua_pushstring(L, "no matching overload");
    }
}

// Calls the first overload whose match succeeds, so registration order decides when several would
// fit. The record is read at call time, so overloads added later are seen by copies of this
// closure already held in scripts.
int OverloadThunk(lua_State* L) {
    const auto* o = static_cast<const Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
    for (const FnHeader* h : o->fns) {
        if (h->match(L, h)) {
            // Passes 0 because this closure carries no metatable upvalue; self is then checked
            // through the class key.
            const int n = h->invoke(L, h, 0);
            return n >= 0 ? n : lua_error(L);
        }
    }
    PushNoOverload(L, *o);
    return lua_error(L);
}

// Overloads are tried in order of registration, those with a variadic tail after all others.
void AddOverload(Overloads& o, const FnHeader* fn) {
    if (fn->variadic) {
        o.fns.push_back(fn);
        return;
    }
    const auto firstVariadic =
        std::find_if(o.fns.begin(), o.fns.end(), [](const FnHeader* other) { return other->variadic; });
    // Keeps the fixed-arity functions in front: adding a, then variadic v, then b gives a, b, v.
    o.fns.insert(firstVariadic, fn);
}

// luaL_ref pops the new table and returns the registry number that keeps it alive.
int TableRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// helpers[fn](args...) with nargs arguments on the stack; leaves one result.
void CallHelper(lua_State* L, StateData& sd, const char* fn, int nargs) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, sd.helpersRef);
    lua_getfield(L, -1, fn);
    lua_remove(L, -2);
    // Slides the function under its arguments, as lua_call expects; with two arguments it goes to
    // index -3. The call is unprotected, so an error in the helper goes on to whoever called.
    lua_insert(L, -(nargs + 1));
    lua_call(L, nargs, 1);
}

int MemberTableRef(const ClassInfo& cls, MemberKind kind) {
    switch (kind) {
    case MemberKind::Method: return cls.methodsRef;
    case MemberKind::Static: return cls.classTableRef;
    case MemberKind::Getter: return cls.gettersRef;
    case MemberKind::Setter: return cls.settersRef;
    case MemberKind::StaticGetter: return cls.staticGettersRef;
    case MemberKind::StaticSetter: return cls.staticSettersRef;
    }
    return cls.methodsRef;
}

// Finds or creates the record for a key. The records are owned through pointers in sd.overloads,
// so the address given to Lua stays put as the list grows.
Overloads& OverloadsFor(StateData& sd, std::map<std::string, Overloads*, std::less<>>& map, const std::string& key,
                        std::string_view name) {
    auto it = map.find(key);
    if (it != map.end()) return *it->second;
    auto o = std::make_unique<Overloads>();
    o->name = std::string(name);
    Overloads* raw = o.get();
    sd.overloads.push_back(std::move(o));
    map.emplace(key, raw);
    return *raw;
}

// Pushes the closure for one name: the single function directly, or the overload dispatcher.
void PushMemberClosure(lua_State* L, const Overloads& o, const ClassInfo* cls, lua_CFunction thunk) {
    if (o.fns.size() == 1) {
        lua_pushlightuserdata(L, const_cast<FnHeader*>(o.fns.front()));
        if (cls != nullptr)
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
        else
            lua_pushnil(L);
        lua_pushcclosure(L, thunk, 2);
    } else {
        lua_pushlightuserdata(L, const_cast<Overloads*>(&o));
        lua_pushcclosure(L, &OverloadThunk, 1);
    }
}

} // namespace

void* ClassKey() noexcept {
    return &g_classKey;
}

// Describes a value for error messages, using the C++ class name for bound objects and a
// "destroyed" prefix for dead ones. Other userdata get Lua's plain type name.
std::string TypeNameAt(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    if (t == LUA_TNONE) return "no value";
    if (t == LUA_TUSERDATA) {
        if (Box* b = ToBox(L, idx)) {
            const std::string& name = b->cls->name.empty() ? std::string("object") : b->cls->name;
            return b->Get() == nullptr ? "destroyed " + name : name;
        }
    }
    return lua_typename(L, t);
}

void ThrowArg(lua_State* L, int idx, const char* expected) {
    // The empty message tells FormatArgError to compose its text from the expected and actual
    // types.
    throw ArgError{idx, expected, TypeNameAt(L, idx), {}};
}

std::string FormatArgError(const ArgError& e, int shift, const char* name) {
    const std::string detail = e.message.empty() ? e.expected + " expected, got " + e.got : e.message;
    // With shift 1, index 3 is argument 2: "bad argument #2 to 'Add' (number expected, got nil)".
    // Index 1 comes to 0 and is reported as a bad self.
    const int n = e.index - shift;
    if (n <= 0) return "calling '" + std::string(name) + "' on bad self (" + detail + ")";
    return "bad argument #" + std::to_string(n) + " to '" + name + "' (" + detail + ")";
}

void PushArgError(lua_State* L, const ArgError& e, int shift, const std::string& name) {
    const std::string text = FormatArgError(e, shift, name.c_str());
    lua_pushlstring(L, text.data(), text.size());
}

// A null what stands for a thrown value that is not a std::exception.
void PushException(lua_State* L, const std::string& name, const char* what) {
    const std::string text =
        what != nullptr ? "C++ exception in '" + name + "': " + what : "unknown C++ exception in '" + name + "'";
    lua_pushlstring(L, text.data(), text.size());
}

void ThrowBadSelf(lua_State* L, const ClassInfo* cls) {
    throw ArgError{1, cls->name.empty() ? "object" : cls->name, TypeNameAt(L, 1), {}};
}

// Accepts strings and numbers. lua_tolstring turns a number into a string in its stack slot, and
// the view points into Lua's memory, so it lasts only while that string stays on the stack or is
// otherwise referenced.
std::string_view CheckText(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowArg(L, idx, "string");
    std::size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    return {s, len};
}

// Applies each link's cast on the way from have to want, so offsets add up over several levels. A
// null means this branch does not lead to want; where two paths do, the base linked first wins.
void* CastTo(const ClassInfo* have, const ClassInfo* want, void* p) {
    if (have == want) return p;
    for (const BaseLink& b : have->bases)
        if (void* q = CastTo(b.base, want, b.cast(p))) return q;
    return nullptr;
}

// Recognises a bound object by the class key in its metatable, which keeps userdata of other
// libraries from being read as a Box. A dead box is still returned, so callers check Get
// themselves.
Box* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_getmetatable(L, idx) == 0) return nullptr;
    const ClassInfo* cls = ClassOfMetatable(L, -1);
    lua_pop(L, 1);
    return cls != nullptr ? static_cast<Box*>(lua_touserdata(L, idx)) : nullptr;
}

// Returns the object as a want pointer, or null with the reason in status, and leaves the stack as
// it was. The metatable is pushed before mtIndex is used, so mtIndex must be an absolute or
// pseudo-index, or 0 for none.
void* ToObject(lua_State* L, int idx, const ClassInfo* want, int mtIndex, ObjectStatus* status) {
    *status = ObjectStatus::NotObject;
    // The metatable goes on the stack below, so a relative index must be made absolute first.
    if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
    // Light userdata have no metatable of their own, so the metatable test rules them out too.
    auto* box = static_cast<Box*>(lua_touserdata(L, idx));
    if (box == nullptr || lua_getmetatable(L, idx) == 0) return nullptr;
    const ClassInfo* have = want;
    // If the value's metatable is the one at mtIndex, its class is taken to be want and the key
    // lookup is skipped. This relies on the caller supplying want's own metatable.
    if (mtIndex == 0 || lua_rawequal(L, -1, mtIndex) == 0) {
        have = ClassOfMetatable(L, -1);
        if (have == nullptr || lua_type(L, idx) != LUA_TUSERDATA) {
            lua_pop(L, 1);
            return nullptr;
        }
    }
    lua_pop(L, 1);
    // The class is tested before the target, so a destroyed object of an unrelated class is
    // reported as the wrong class, not as dead.
    if (have != want && !Derives(have, want)) {
        *status = ObjectStatus::WrongClass;
        return nullptr;
    }
    void* p = box->Get();
    if (p == nullptr) {
        *status = ObjectStatus::Dead;
        return nullptr;
    }
    *status = ObjectStatus::Ok;
    return have == want ? p : CastTo(have, want, p);
}

// Gives null for a state InstallCore has not prepared.
StateData* StateData::From(lua_State* L) noexcept {
    lua_pushlightuserdata(L, &g_stateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* sd = static_cast<StateData*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return sd;
}

ClassInfo* StateData::FindClass(std::type_index type) const noexcept {
    auto it = classes.find(type);
    return it != classes.end() ? it->second.get() : nullptr;
}

// Returns the record for a type, building its tables on first use. The name stays empty until
// OpenClass sets it, which allows a base to be linked before it is registered itself.
ClassInfo& StateData::ClassFor(std::type_index type) {
    if (ClassInfo* found = FindClass(type)) return *found;
    auto owned = std::make_unique<ClassInfo>(type);
    ClassInfo& ci = *owned;
    classes.emplace(type, std::move(owned));

    // Remembered so that lua_settop below can discard everything the construction leaves on the
    // stack.
    const int top = lua_gettop(L);
    ci.methodsRef = TableRef(L);
    ci.gettersRef = TableRef(L);
    ci.settersRef = TableRef(L);
    ci.staticGettersRef = TableRef(L);
    ci.staticSettersRef = TableRef(L);
    ci.classBasesRef = TableRef(L);

    // Instance metatable: member lookup runs in Lua, so the JIT compiles it into the caller.
    lua_newtable(L);
    const int mt = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.methodsRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.gettersRef);
    // The helper receives the member tables themselves and returns the function to store, so
    // members registered afterwards land in the same tables it was given.
    CallHelper(L, *this, "instance_index", 2);
    lua_setfield(L, mt, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.settersRef);
    lua_pushvalue(L, mt);
    CallHelper(L, *this, "instance_newindex", 2);
    lua_setfield(L, mt, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, gcRef);
    lua_setfield(L, mt, "__gc");
    lua_rawgeti(L, LUA_REGISTRYINDEX, eqRef);
    lua_setfield(L, mt, "__eq");
    lua_rawgeti(L, LUA_REGISTRYINDEX, tostringRef);
    lua_setfield(L, mt, "__tostring");
    lua_pushlightuserdata(L, &g_classKey);
    // The metatable leads back to this record by address, which holds because classes owns each
    // ClassInfo through a pointer.
    lua_pushlightuserdata(L, &ci);
    lua_rawset(L, mt);
    // luaL_ref pops what it stores, so a copy is given; mt is needed again for class_newindex.
    lua_pushvalue(L, mt);
    ci.metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Class table: statics, constructors, constants; instance methods reachable too.
    lua_newtable(L);
    const int ct = lua_gettop(L);
    lua_newtable(L);
    const int ctmt = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.staticGettersRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.methodsRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.classBasesRef);
    CallHelper(L, *this, "class_index", 3);
    lua_setfield(L, ctmt, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.staticSettersRef);
    lua_pushvalue(L, mt);
    CallHelper(L, *this, "class_newindex", 2);
    lua_setfield(L, ctmt, "__newindex");
    lua_rawgeti(L, LUA_REGISTRYINDEX, helpersRef);
    lua_getfield(L, -1, "class_call");
    lua_setfield(L, ctmt, "__call");
    lua_pop(L, 1);
    // Pops ctmt and attaches it to the class table, which leaves ct on top.
    lua_setmetatable(L, ct);
    lua_pushvalue(L, ct);
    ci.classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    return ci;
}

const ClassInfo& RequireClass(lua_State* L, std::type_index type, const char* what) {
    StateData* sd = StateData::From(L);
    const ClassInfo* ci = sd != nullptr ? sd->FindClass(type) : nullptr;
    // A nameless record was only created as someone's base, so it counts as unregistered. The
    // exception becomes a Lua error when a bound call is running.
    if (ci == nullptr || ci->name.empty())
        throw std::runtime_error("class " + Demangle(what) + " is not registered with Lua");
    return *ci;
}

// Pushes the existing handle for an address and returns true, or leaves the stack unchanged and
// returns false.
bool PushCached(lua_State* L, const void* identity, const ClassInfo* cls) {
    StateData* sd = StateData::From(L);
    if (sd == nullptr) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, sd->cacheRef);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    // The address alone is not enough: an object and its first member can share one, and memory
    // may be reused after a target dies. A hit must therefore have the same class and a live
    // target.
    if (Box* b = ToBox(L, -1); b != nullptr && b->cls == cls && b->Get() != nullptr) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    return false;
}

// Records the handle on top of the stack and leaves it there; an older entry for the same address
// is overwritten.
void CacheTop(lua_State* L, const void* identity) {
    StateData* sd = StateData::From(L);
    if (sd == nullptr) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, sd->cacheRef);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void SetBoxMetatable(lua_State* L, const ClassInfo& cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
    lua_setmetatable(L, -2);
}

// Stores the top value under a global path and pops it. For "util.Clamp" the loop finds or creates
// the table util, and the remaining "Clamp" becomes the key. Raw access means a class table can
// serve as a parent without its __newindex running.
void PublishTop(lua_State* L, std::string_view dottedName) {
    const int value = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::string_view rest = dottedName;
    for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        const std::string_view part = rest.substr(0, dot);
        rest.remove_prefix(dot + 1);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Anything under this name that is not a table is replaced by a new one.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
    }
    lua_pushlstring(L, rest.data(), rest.size());
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_settop(L, value - 1);
}

lua_State* StateOf(State& state) {
    return state.L();
}

// May be called again for the same type to add members. The first name stays as the one shown in
// messages, here "Timer" for "game.Timer", while the class table is published under each name
// given.
ClassInfo& OpenClass(lua_State* L, std::type_index type, std::string_view name) {
    StateData* sd = StateData::From(L);
    if (sd == nullptr) throw std::logic_error("luabind: not a binding state");
    ClassInfo& ci = sd->ClassFor(type);
    if (ci.name.empty()) {
        const auto dot = name.rfind('.');
        ci.name = std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
        lua_rawgeti(L, LUA_REGISTRYINDEX, ci.metatableRef);
        lua_pushlstring(L, ci.name.data(), ci.name.size());
        lua_setfield(L, -2, "__name");
        lua_pop(L, 1);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, ci.classTableRef);
    PublishTop(L, name);
    return ci;
}

void LinkBase(lua_State* L, ClassInfo& derived, std::type_index base, void* (*cast)(void*)) {
    StateData* sd = StateData::From(L);
    ClassInfo& b = sd->ClassFor(base);
    // Linking the same base again is ignored, so the helper runs once for each pair of tables.
    for (const BaseLink& link : derived.bases)
        if (link.base == &b) return;
    derived.bases.push_back({&b, cast});
    // Pairs each member table with the base's counterpart. The last pair differs: the derived
    // class's list of bases is joined to the base's class table itself.
    const std::pair<int, int> tables[] = {
        {derived.methodsRef, b.methodsRef},
        {derived.gettersRef, b.gettersRef},
        {derived.settersRef, b.settersRef},
        {derived.staticGettersRef, b.staticGettersRef},
        {derived.staticSettersRef, b.staticSettersRef},
        {derived.classBasesRef, b.classTableRef},
    };
    for (const auto& [mine, theirs] : tables) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, mine);
        lua_rawgeti(L, LUA_REGISTRYINDEX, theirs);
        CallHelper(L, *sd, "link", 2);
        lua_pop(L, 1);
    }
}

void AddMember(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name, std::unique_ptr<FnHeader> fn,
               lua_CFunction thunk) {
    StateData* sd = StateData::From(L);
    // Decides whether calls check a self and whether the closure carries the metatable; static
    // kinds leave cls null, which PushNoOverload also relies on.
    const bool hasSelf = kind == MemberKind::Method || kind == MemberKind::Getter || kind == MemberKind::Setter;
    fn->name = std::string(name);
    fn->cls = hasSelf ? &cls : nullptr;
    const FnHeader* raw = fn.get();
    // StateData keeps each header for good, because closures already handed to Lua hold its raw
    // address.
    sd->functions.push_back(std::move(fn));

    // The kind keeps equal names apart: a method Add has the key "0:Add", a static one "1:Add".
    const std::string key = std::to_string(static_cast<int>(kind)) + ":" + std::string(name);
    Overloads& o = OverloadsFor(*sd, cls.members, key, name);
    const bool overloadable = kind == MemberKind::Method || kind == MemberKind::Static;
    // Registering a property again replaces its function. The old header stays in sd->functions
    // for closures that still use it.
    if (!overloadable) o.fns.clear();
    AddOverload(o, raw);

    lua_rawgeti(L, LUA_REGISTRYINDEX, MemberTableRef(cls, kind));
    lua_pushlstring(L, name.data(), name.size());
    PushMemberClosure(L, o, hasSelf ? &cls : nullptr, thunk);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void MarkReadOnly(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, MemberTableRef(cls, kind));
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    const bool free = lua_isnil(L, -1);
    lua_pop(L, 1);
    // false is not nil, so the name now has an entry without a function, distinct from a name
    // nobody registered. A setter already present is left as it is.
    if (free) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushboolean(L, 0);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void SetMemberValue(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, MemberTableRef(cls, kind));
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    // Removes the member table and the original value, of which the table now holds a copy.
    lua_pop(L, 2);
}

void AddFunction(lua_State* L, std::string_view dottedName, std::unique_ptr<FnHeader> fn, lua_CFunction thunk) {
    StateData* sd = StateData::From(L);
    const auto dot = dottedName.rfind('.');
    fn->name = std::string(dot == std::string_view::npos ? dottedName : dottedName.substr(dot + 1));
    const FnHeader* raw = fn.get();
    sd->functions.push_back(std::move(fn));
    // Keyed by the full dotted name, so "a.Run" and "b.Run" do not become overloads of each other
    // although both are called Run in messages.
    Overloads& o = OverloadsFor(*sd, sd->globals, std::string(dottedName), raw->name);
    AddOverload(o, raw);
    PushMemberClosure(L, o, nullptr, thunk);
    PublishTop(L, dottedName);
}

// Shared pieces every state gets once.
void InstallCore(lua_State* L, StateData& sd) {
    // From here on StateData::From finds sd in this state; the registry holds only its address,
    // not ownership.
    lua_pushlightuserdata(L, &g_stateKey);
    lua_pushlightuserdata(L, &sd);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_newtable(L);
    lua_newtable(L);
    // Weak values let the collector take a handle that nothing but the cache refers to.
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    sd.cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // One closure per metamethod is shared by all classes. In Lua 5.1 __eq runs for two operands
    // only when both metatables hold the same function, so sharing EqBox is what lets handles of
    // different classes compare.
    lua_pushcfunction(L, &GcBox);
    sd.gcRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &EqBox);
    sd.eqRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &TostringBox);
    sd.tostringRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);
    lua_pushcfunction(L, &EqualsFunction);
    lua_setfield(L, -2, "Equals");
    lua_pushcfunction(L, &LibLogError);
    lua_setfield(L, -2, "LogError");
    lua_pushcfunction(L, &LibIsNull);
    lua_setfield(L, -2, "IsNull");
    lua_setglobal(L, "luabind");
}

} // namespace luabind::internal
