// The delegate factory: Lua functions as std::function callbacks of a given signature.
#pragma once

#include "platform/lua/LuaFunction.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace luabind {
namespace internal {

struct DelegateCell {
    LuaFunction fn;
    LuaTable self; // passed first when valid
};

// The state's delegate table gives one cell per (function, self, signature) while any delegate
// holds it, so two delegates made from the same Lua function compare equal.
[[nodiscard]] std::shared_ptr<DelegateCell> FindOrMakeDelegate(const LuaFunction& fn, const LuaTable& self,
                                                               std::type_index signature);

template <class Sig> struct LuaDelegate;
template <class R, class... A> struct LuaDelegate<R(A...)> {
    static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>,
                  "luabind: a delegate's result needs a default for failed calls");
    std::shared_ptr<DelegateCell> cell;

    // A failed call has been logged; the caller gets the result type's default.
    R operator()(A... args) const {
        Result<R> r = cell->self.IsValid() ? cell->fn.template Invoke<R>(cell->self, args...)
                                           : cell->fn.template Invoke<R>(args...);
        if constexpr (!std::is_void_v<R>) return r.ok() ? std::move(r).value() : R{};
    }
};

} // namespace internal

// A callback that calls fn (with self first when given). Empty when fn is not valid.
template <class Sig> [[nodiscard]] std::function<Sig> MakeDelegate(const LuaFunction& fn, const LuaTable& self = {}) {
    if (!fn.IsValid()) return {};
    return internal::LuaDelegate<Sig>{internal::FindOrMakeDelegate(fn, self, typeid(Sig))};
}

// True when both callbacks came from the same Lua function (and self) through the factory.
template <class Sig>
[[nodiscard]] bool SameDelegate(const std::function<Sig>& a, const std::function<Sig>& b) noexcept {
    const auto* da = a.template target<internal::LuaDelegate<Sig>>();
    const auto* db = b.template target<internal::LuaDelegate<Sig>>();
    return da != nullptr && db != nullptr && da->cell == db->cell;
}

template <class R, class... A> struct Stack<std::function<R(A...)>> {
    using Stored = std::function<R(A...)>;
    static bool Is(lua_State* L, int idx) noexcept { return lua_isnoneornil(L, idx) || lua_isfunction(L, idx); }
    static Stored Get(lua_State* L, int idx) {
        if (!Is(L, idx)) internal::ThrowArg(L, idx, "function");
        return MakeDelegate<R(A...)>(Stack<LuaFunction>::Get(L, idx));
    }
    // Only callbacks made from Lua functions go back to Lua.
    static void Push(lua_State* L, const Stored& f) {
        if (!f) {
            lua_pushnil(L);
        } else if (const auto* d = f.template target<internal::LuaDelegate<R(A...)>>()) {
            internal::PushHandle(L, d->cell->fn.cell());
        } else {
            throw std::runtime_error("a host callback cannot be passed to Lua");
        }
    }
};

} // namespace luabind
