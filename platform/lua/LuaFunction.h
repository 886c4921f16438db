// Lua functions and tables held by C++: copyable handles sharing one registry reference, inert
// once their state closes.
#pragma once

#include "platform/lua/Error.h"
#include "platform/lua/Stack.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace luabind {

class LuaFunction;
class LuaTable;

namespace internal {

// One registry reference shared by every copy of a handle. The state keeps a list of its
// live cells and clears `state` in each when it closes.
struct HandleCell {
    HandleCell(StateData* sd, int r) noexcept;
    ~HandleCell();
    HandleCell(const HandleCell&) = delete;
    HandleCell& operator=(const HandleCell&) = delete;

    StateData* state;
    int ref;
    HandleCell* prev = nullptr;
    HandleCell* next = nullptr;
};

// A reference to the value at idx; null for nil or none.
[[nodiscard]] std::shared_ptr<HandleCell> MakeHandle(lua_State* L, int idx);
// Pushes the referenced value; nil when the handle is inert or belongs to another state.
void PushHandle(lua_State* L, const HandleCell* cell);
[[nodiscard]] bool SameValue(const HandleCell* a, const HandleCell* b) noexcept;
// Push the state's protected table access helpers: (t, k) -> t[k] and (t, k, v) -> t[k] = v.
void PushGetter(lua_State* L);
void PushSetter(lua_State* L);

// One entry into Lua from C++: the stack is restored and the call counted out when it ends,
// so a state asked to close during the call closes after it.
class CallFrame {
public:
    explicit CallFrame(StateData* sd) noexcept : m_sd(sd) {
        if (sd == nullptr) return;
        L = sd->L;
        m_base = lua_gettop(L);
        ++sd->depth;
        lua_rawgeti(L, LUA_REGISTRYINDEX, sd->tracebackRef);
    }
    ~CallFrame() {
        if (m_sd == nullptr) return;
        lua_settop(L, m_base);
        if (--m_sd->depth == 0 && m_sd->closePending) CloseState(m_sd);
    }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // False (with `error` set and logged) when there is no open state.
    [[nodiscard]] bool Live() { return m_sd != nullptr || Inert(); }
    // Each pushes one callable on success, or sets `error` (logged) and returns false.
    [[nodiscard]] bool PushFunction(const HandleCell* cell) {
        if (m_sd == nullptr || cell == nullptr) return Inert();
        lua_rawgeti(L, LUA_REGISTRYINDEX, cell->ref);
        return true;
    }
    [[nodiscard]] bool PushField(const HandleCell* table, std::string_view name);
    [[nodiscard]] bool Load(std::string_view code, const std::string& chunkName);
    [[nodiscard]] bool LoadFile(std::string_view name);
    // Protected call of the callable pushed first, with the nargs values after it as arguments.
    [[nodiscard]] bool Call(int nargs, int nresults) {
        return lua_pcall(L, nargs, nresults, m_base + 1) == 0 || Failed();
    }
    bool Fail(std::string message); // logs, keeps the message, returns false
    // Results of the last Call start here, where the callable was.
    [[nodiscard]] int first() const noexcept { return m_base + 2; }

    lua_State* L = nullptr;
    std::string error;

private:
    bool Inert();
    bool Failed(); // takes the error of a failed lua_pcall off the stack
    StateData* m_sd;
    int m_base = 0;
};

template <class R> [[nodiscard]] R ReadValue(lua_State* L, int idx) {
    using D = std::remove_cvref_t<R>;
    static_assert(!std::is_same_v<D, std::string_view> && !std::is_same_v<D, const char*>,
                  "luabind: a borrowed text would outlive its Lua value; ask for std::string");
    if constexpr (std::is_same_v<typename Stack<D>::Stored, D>)
        return Stack<D>::Get(L, idx);
    else
        return *Stack<D>::Get(L, idx);
}

template <class R> [[nodiscard]] Result<R> ReadResults(CallFrame& frame) {
    if constexpr (std::is_void_v<R>) {
        return {};
    } else {
        try {
            if constexpr (kIsTuple<R>) {
                return [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return R{ReadValue<std::tuple_element_t<I, R>>(frame.L, frame.first() + static_cast<int>(I))...};
                }
                (std::make_index_sequence<std::tuple_size_v<R>>{});
            } else {
                return ReadValue<R>(frame.L, frame.first());
            }
        } catch (const ArgError& e) {
            frame.Fail("bad result #" + std::to_string(e.index - frame.first() + 1) + " (" +
                       (e.message.empty() ? e.expected + " expected, got " + e.got : e.message) + ")");
            return Result<R>::Failure(frame.error);
        }
    }
}

// Pushes the arguments after the callable (and `pushed` values already there) and runs it.
template <class R, class... A> [[nodiscard]] Result<R> Run(CallFrame& frame, int pushed, const A&... args) {
    try {
        (Push(frame.L, args), ...);
    } catch (const std::exception& e) {
        frame.Fail(std::string("cannot pass an argument to Lua: ") + e.what());
        return Result<R>::Failure(frame.error);
    }
    if (!frame.Call(pushed + static_cast<int>(sizeof...(A)), ResultCount<R>())) return Result<R>::Failure(frame.error);
    return ReadResults<R>(frame);
}

} // namespace internal

class LuaFunction {
public:
    LuaFunction() = default;
    explicit LuaFunction(std::shared_ptr<internal::HandleCell> cell) : m_cell(std::move(cell)) {}

    // True while the handle refers to a function of an open state.
    [[nodiscard]] bool IsValid() const noexcept { return m_cell && m_cell->state != nullptr; }
    explicit operator bool() const noexcept { return IsValid(); }
    // Drops this handle's share of the reference.
    void Release() noexcept { m_cell.reset(); }

    // Protected calls; a failure is logged with its traceback and returned.
    template <class... A> Result<void> Call(const A&... args) const { return Invoke<void>(args...); }
    // The first result converted to R (a std::tuple takes several).
    template <class R, class... A> Result<R> Invoke(const A&... args) const {
        internal::CallFrame frame(m_cell ? m_cell->state : nullptr);
        if (!frame.PushFunction(m_cell.get())) return Result<R>::Failure(frame.error);
        return internal::Run<R>(frame, 0, args...);
    }

    // Same Lua function (not merely equal handles).
    friend bool operator==(const LuaFunction& a, const LuaFunction& b) noexcept {
        return internal::SameValue(a.m_cell.get(), b.m_cell.get());
    }
    [[nodiscard]] const internal::HandleCell* cell() const noexcept { return m_cell.get(); }

private:
    std::shared_ptr<internal::HandleCell> m_cell;
};

class LuaTable {
public:
    LuaTable() = default;
    explicit LuaTable(std::shared_ptr<internal::HandleCell> cell) : m_cell(std::move(cell)) {}

    // True while the handle refers to a table of an open state.
    [[nodiscard]] bool IsValid() const noexcept { return m_cell && m_cell->state != nullptr; }
    explicit operator bool() const noexcept { return IsValid(); }
    void Release() noexcept { m_cell.reset(); }

    // table[key], metamethods included.
    template <class V, class K> Result<V> Get(const K& key) const {
        internal::CallFrame frame(state());
        if (!frame.Live()) return Result<V>::Failure(frame.error);
        internal::PushGetter(frame.L);
        internal::PushHandle(frame.L, m_cell.get());
        return internal::Run<V>(frame, 1, key);
    }
    // table[key] = value, metamethods included.
    template <class K, class V> Result<void> Set(const K& key, const V& value) const {
        internal::CallFrame frame(state());
        if (!frame.Live()) return Result<void>::Failure(frame.error);
        internal::PushSetter(frame.L);
        internal::PushHandle(frame.L, m_cell.get());
        return internal::Run<void>(frame, 1, key, value);
    }
    // The function stored under name; a failure when it is nil or not a function.
    [[nodiscard]] Result<LuaFunction> GetFunction(std::string_view name) const;
    // Method-style calls: the function stored under name, with the table as first argument.
    template <class... A> Result<void> Call(std::string_view name, const A&... args) const {
        return Invoke<void>(name, args...);
    }
    template <class R, class... A> Result<R> Invoke(std::string_view name, const A&... args) const {
        internal::CallFrame frame(state());
        if (!frame.PushField(m_cell.get(), name)) return Result<R>::Failure(frame.error);
        internal::PushHandle(frame.L, m_cell.get());
        return internal::Run<R>(frame, 1, args...);
    }
    // Length of the array part, without metamethods.
    [[nodiscard]] std::size_t Length() const noexcept;

    friend bool operator==(const LuaTable& a, const LuaTable& b) noexcept {
        return internal::SameValue(a.m_cell.get(), b.m_cell.get());
    }
    [[nodiscard]] const internal::HandleCell* cell() const noexcept { return m_cell.get(); }

private:
    [[nodiscard]] internal::StateData* state() const noexcept { return m_cell ? m_cell->state : nullptr; }
    std::shared_ptr<internal::HandleCell> m_cell;
};

template <> struct Stack<LuaFunction> {
    using Stored = LuaFunction;
    static bool Is(lua_State* L, int idx) noexcept { return lua_isnoneornil(L, idx) || lua_isfunction(L, idx); }
    static LuaFunction Get(lua_State* L, int idx) {
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "function");
        return LuaFunction(internal::MakeHandle(L, idx));
    }
    static void Push(lua_State* L, const LuaFunction& f) { internal::PushHandle(L, f.cell()); }
};

template <> struct Stack<LuaTable> {
    using Stored = LuaTable;
    static bool Is(lua_State* L, int idx) noexcept { return lua_isnoneornil(L, idx) || lua_istable(L, idx); }
    static LuaTable Get(lua_State* L, int idx) {
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "table");
        return LuaTable(internal::MakeHandle(L, idx));
    }
    static void Push(lua_State* L, const LuaTable& t) { internal::PushHandle(L, t.cell()); }
};

} // namespace luabind
