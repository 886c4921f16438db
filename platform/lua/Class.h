// Exposing C++ classes and functions to Lua: one fluent registration per class, a line per member.
//
//   luabind::Class<Timer>(state, "Timer")
//       .Base<Object>()
//       .Constructor<int>()
//       .Method("Add", &Timer::Add)        // a second Method("Add", ...) adds an overload
//       .Property("total", &Timer::total, &Timer::set_total)
//       .Field("loop", &Timer::loop)
//       .ReadOnlyField("id", &Timer::id)
//       .Static("Create", &Timer::Create);
#pragma once

#include "platform/lua/Delegate.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/State.h"

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace luabind {
namespace internal {

// Carries a parameter pack as one type, so that partial specialisations such as MakeBinder can
// unpack it again.
template <class... T> struct TypeList {};

// Result, parameters and owning class (void for plain callables) of a callable.
template <class F> struct Signature : Signature<decltype(&F::operator())> {
    using Owner = void; // a functor's own class is not a self
};
// Qualifiers and noexcept are part of a function's type, so each combination needs its own
// specialisation. A callable whose combination is not listed fails to compile here.
#define LUABIND_FN_SIGNATURE(QUALS)                                                                                    \
    template <class R, class... A> struct Signature<R (*)(A...) QUALS> {                                               \
        using Ret = R;                                                                                                 \
        using Params = TypeList<A...>;                                                                                 \
        using Owner = void;                                                                                            \
    };
LUABIND_FN_SIGNATURE()
LUABIND_FN_SIGNATURE(noexcept)
#undef LUABIND_FN_SIGNATURE
#define LUABIND_MEMBER_SIGNATURE(QUALS)                                                                                \
    template <class C, class R, class... A> struct Signature<R (C::*)(A...) QUALS> {                                   \
        using Ret = R;                                                                                                 \
        using Params = TypeList<A...>;                                                                                 \
        using Owner = C;                                                                                               \
    };
LUABIND_MEMBER_SIGNATURE()
LUABIND_MEMBER_SIGNATURE(const)
LUABIND_MEMBER_SIGNATURE(noexcept)
LUABIND_MEMBER_SIGNATURE(const noexcept)
LUABIND_MEMBER_SIGNATURE(&)
LUABIND_MEMBER_SIGNATURE(const&)
#undef LUABIND_MEMBER_SIGNATURE

// One C++ parameter: how many Lua values it takes, how it is checked, read and passed on.
// A non-const reference to a plain value (number, text, list) is in/out: it takes a Lua value
// (nil meaning the default) and comes back as an extra result.
template <class T> inline constexpr bool kIsVarargs = false;
template <class T> inline constexpr bool kIsVarargs<Varargs<T>> = true;

template <class A> struct Param {
    using D = std::remove_cvref_t<A>;
    // A lua_State* parameter is filled with the calling state and uses up no Lua argument.
    static constexpr bool kState = std::is_same_v<D, lua_State*>;
    // A variadic tail takes every value from its place on, so it counts no fixed slot.
    static constexpr bool kVariadic = kIsVarargs<D>;
    // int& is in/out, while const int& and int are inputs only. A reference to an ObjectType is
    // left out because the callee changes the object itself, so there is nothing to send back.
    static constexpr bool kOut = !kState && !kVariadic && std::is_lvalue_reference_v<A> &&
                                 !std::is_const_v<std::remove_reference_t<A>> && !ObjectType<D>;
    static constexpr int kSlots = kState || kVariadic ? 0 : 1;
    // Lua keeps its handle after the call, so a parameter that could empty the object is refused
    // at compile time.
    static_assert(!(ObjectType<D> && std::is_rvalue_reference_v<A>), "luabind: cannot move from an object Lua holds");
    using Stored = std::conditional_t<kState, lua_State*, typename Stack<std::conditional_t<kState, int, D>>::Stored>;

    static Stored Get(lua_State* L, int idx) {
        if constexpr (kState) {
            return L;
        } else if constexpr (kOut) {
            // A missing or nil value starts as a value-initialised Stored, which lets a script
            // leave out a pure output parameter.
            if (lua_isnoneornil(L, idx)) return Stored{};
            return Stack<D>::Get(L, idx);
        } else {
            return Stack<D>::Get(L, idx);
        }
    }
    // Must accept just what Get can read, including nil for in/out parameters. Binder::Match picks
    // an overload by this answer, and Get then runs on the same values.
    static bool Is(lua_State* L, int idx) noexcept {
        if constexpr (kState)
            return true;
        else if constexpr (kOut)
            return lua_isnoneornil(L, idx) || Stack<D>::Is(L, idx);
        else
            return Stack<D>::Is(L, idx);
    }
    // In/out parameters get a reference to the stored value itself, so what the callee writes is
    // still there for Call to push. Objects are stored as something to dereference, and other
    // values are moved out, which leaves s spent.
    static decltype(auto) Pass(Stored& s) {
        if constexpr (kOut || kState)
            return static_cast<A>(s);
        else if constexpr (ObjectType<D>)
            return static_cast<A>(*s);
        else
            return static_cast<A>(std::move(s));
    }
};

// Tells Binder where the object goes: nowhere, as the target of a member function pointer, or as
// the first parameter of a callable.
enum class SelfMode { None, Member, FirstParam };

void PushArgError(lua_State* L, const ArgError& e, int shift, const std::string& name);
void PushException(lua_State* L, const std::string& name, const char* what);
[[noreturn]] void ThrowBadSelf(lua_State* L, const ClassInfo* cls);

// The C side of one bound callable. Lua arguments start after self; results are the return
// value (a tuple gives several) followed by the in/out parameters.
template <class Self, SelfMode M, class F, class R, class... A> struct Binder {
    // With a self at stack index 1 the arguments begin at 2, otherwise at 1.
    static constexpr int kFirst = M == SelfMode::None ? 1 : 2;
    // Counts Lua arguments, not C++ parameters: (int, lua_State*, float) needs 2.
    static constexpr int kSlots = (0 + ... + Param<A>::kSlots);
    static constexpr bool kVariadic = (false || ... || Param<A>::kVariadic);
    static_assert((0 + ... + (Param<A>::kVariadic ? 1 : 0)) <= 1, "luabind: one Varargs parameter at most");
    // A variadic tail takes all values from its place on, so a parameter after it would have no
    // index of its own.
    static_assert(
        !kVariadic ||
            [] {
                if constexpr (sizeof...(A) == 0) {
                    return true;
                } else {
                    return Param<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::kVariadic;
                }
            }(),
        "luabind: a Varargs parameter comes last");
    // Stack index for each parameter, plus one past the last fixed slot. For a method taking (int,
    // lua_State*, float) this is {2, 3, 3, 4}: the state shares index 3 with the float because it
    // advances next by 0.
    static constexpr std::array<int, sizeof...(A) + 1> kIndex = [] {
        std::array<int, sizeof...(A) + 1> at{};
        int i = 0;
        int next = kFirst;
        ((at[i++] = next, next += Param<A>::kSlots), ...);
        at[i] = next;
        return at;
    }();

    // A real function whose address MakeFn stores for the overload dispatcher. Thunk calls
    // InvokeInline instead and so saves the indirect call.
    static int Invoke(lua_State* L, const FnHeader* h, int mtIndex) noexcept { return InvokeInline(L, h, mtIndex); }

    // Runs the call and returns the number of results, or -1 with an error message on top of the
    // stack. It leaves raising the error to its caller, so the C++ objects of the call are gone
    // before Lua unwinds.
    [[gnu::always_inline]] static int InvokeInline(lua_State* L, const FnHeader* h, int mtIndex) noexcept {
        try {
            // The cast holds only if h was made by MakeFn for this same F. Class::Add and Function
            // keep the pair together by passing one B to both MakeFn and Thunk.
            return Call(L, static_cast<const FnData<F>*>(h)->fn, SelfOf(L, h, mtIndex),
                        std::index_sequence_for<A...>{});
        } catch (const ArgError& e) {
            // The shift takes self out of the numbering: a bad value at stack index 2 of a method
            // is reported as argument 1.
            PushArgError(L, e, M == SelfMode::None ? 0 : 1, h->name);
        } catch (const std::exception& e) {
            PushException(L, h->name, e.what());
        } catch (...) {
            PushException(L, h->name, nullptr);
        }
        return -1;
    }

    // Decides whether this overload fits the values on the stack, without calling it. A name with
    // a single function skips this test, so there surplus arguments are ignored and missing ones
    // are left to Param::Get.
    static bool Match(lua_State* L, const FnHeader* h) noexcept {
        const int given = lua_gettop(L);
        // The count must be exact unless there is a variadic tail. A method with two slots needs 3
        // values including self; with a tail added, 3 or more will do.
        if (kVariadic ? given < kFirst - 1 + kSlots : given != kFirst - 1 + kSlots) return false;
        if constexpr (M != SelfMode::None) {
            ObjectStatus status = ObjectStatus::NotObject;
            (void)ToObject(L, 1, h->cls, 0, &status);
            // A destroyed object still matches, so that Invoke can report the dead self instead of
            // a misleading complaint about overloads.
            if (status != ObjectStatus::Ok && status != ObjectStatus::Dead) return false;
        }
        // The fold stops at the first parameter that does not fit and is true when there are none.
        return [L]<std::size_t... I>(std::index_sequence<I...>) {
            return (true && ... && Param<A>::Is(L, kIndex[I]));
        }
        (std::index_sequence_for<A...>{});
    }

private:
    static Self* SelfOf(lua_State* L, const FnHeader* h, int mtIndex) {
        if constexpr (M == SelfMode::None) {
            return nullptr;
        } else {
            ObjectStatus status = ObjectStatus::NotObject;
            // A nonzero mtIndex is the upvalue holding the class's metatable. The overload
            // dispatcher has no such upvalue and passes 0, which takes the route through ToObject.
            void* p = mtIndex != 0 ? ToSelf(L, 1, h->cls, mtIndex, &status) : ToObject(L, 1, h->cls, 0, &status);
            if (status != ObjectStatus::Ok) ThrowBadSelf(L, h->cls);
            return static_cast<Self*>(p);
        }
    }

    // Passes the object in the form the callable asks for: std::invoke takes a pointer for member
    // functions, while a free callable gets a pointer or a reference according to its first
    // parameter.
    template <class... P> static decltype(auto) Apply(const F& f, Self* self, P&&... p) {
        if constexpr (M == SelfMode::None)
            return std::invoke(f, std::forward<P>(p)...);
        else if constexpr (M == SelfMode::Member)
            return std::invoke(f, self, std::forward<P>(p)...);
        else if constexpr (std::is_pointer_v<typename FirstOf<typename Signature<F>::Params>::type>)
            return std::invoke(f, self, std::forward<P>(p)...);
        else
            return std::invoke(f, *self, std::forward<P>(p)...);
    }

    template <class List> struct FirstOf;
    template <class P0, class... P> struct FirstOf<TypeList<P0, P...>> { using type = P0; };

    template <std::size_t... I> static int Call(lua_State* L, const F& f, Self* self, std::index_sequence<I...>) {
        // Braces evaluate the elements from left to right, so the leftmost bad argument is the one
        // reported, and the callable does not run unless all conversions succeed. The tuple must
        // outlive the call, as in/out references point into it.
        std::tuple<typename Param<A>::Stored...> args{Param<A>::Get(L, kIndex[I])...};
        if constexpr (std::is_void_v<R>) {
            Apply(f, self, Param<A>::Pass(std::get<I>(args))...);
        } else {
            // decltype(auto) keeps a returned reference a reference, so no copy is made before
            // PushResult sees it.
            decltype(auto) r = Apply(f, self, Param<A>::Pass(std::get<I>(args))...);
            PushResult<R>(L, std::forward<decltype(r)>(r));
        }
        int n = ResultCount<R>();
        (
            [&] {
                // In/out values follow the return value in parameter order. With one return value
                // and one in/out parameter, n goes from 1 to 2, and Lua writes: local r, out =
                // f(x).
                if constexpr (Param<A>::kOut) {
                    Stack<typename Param<A>::D>::Push(L, std::get<I>(args));
                    ++n;
                }
            }(),
            ...);
        return n;
    }
};

// The function Lua calls for a name without overloads. Upvalue 1 is the FnHeader and upvalue 2 the
// class metatable, or nil for functions without self, in the order PushMemberClosure pushes them.
template <class B> int Thunk(lua_State* L) {
    const auto* h = static_cast<const FnHeader*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int n = B::InvokeInline(L, h, lua_upvalueindex(2));
    // lua_error does not return and may jump over this frame, so it is called only here, where no
    // local needs a destructor.
    return n >= 0 ? n : lua_error(L);
}

template <class Self, SelfMode M, class F, class S, class P> struct MakeBinder;
template <class Self, SelfMode M, class F, class S, class... A> struct MakeBinder<Self, M, F, S, TypeList<A...>> {
    using type = Binder<Self, M, F, typename S::Ret, A...>;
};

// A method of T: a member function of T or a base, or a callable taking the object first.
template <class T, class F, class S = Signature<F>, class P = typename S::Params> struct MethodBinder {
    static_assert(std::is_void_v<typename S::Owner> || std::is_base_of_v<typename S::Owner, T>,
                  "luabind: member function of another class");
    using type = typename MakeBinder<T, SelfMode::Member, F, S, P>::type;
};
template <class T, class F, class S, class P0, class... A>
    requires std::is_void_v<typename S::Owner>
struct MethodBinder<T, F, S, TypeList<P0, A...>> {
    using Self0 = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<P0>>>;
    // self reaches the callable as a T, so its first parameter may name T or a base of T but not
    // an unrelated class.
    static_assert(std::is_base_of_v<Self0, T>, "luabind: a method's first parameter must be the object");
    using type = Binder<T, SelfMode::FirstParam, F, typename S::Ret, A...>;
};

template <class F>
using StaticBinder = typename MakeBinder<void, SelfMode::None, F, Signature<F>, typename Signature<F>::Params>::type;

// Each kind has its own table in ClassInfo, and its number becomes part of the key AddMember uses.
// Methods and statics gather overloads; the other four hold one function per name.
enum class MemberKind { Method, Static, Getter, Setter, StaticGetter, StaticSetter };

// Stores the callable behind a type-erased header. The two function pointers let the dispatcher
// test and call it without knowing F; name and cls are still to be set by AddMember or
// AddFunction.
template <class B, class F> std::unique_ptr<FnHeader> MakeFn(F f) {
    auto fn = std::make_unique<FnData<F>>(std::move(f));
    fn->invoke = &B::Invoke;
    fn->match = &B::Match;
    fn->variadic = B::kVariadic;
    return fn;
}

ClassInfo& OpenClass(lua_State* L, std::type_index type, std::string_view name);
void LinkBase(lua_State* L, ClassInfo& derived, std::type_index base, void* (*cast)(void*));
void AddMember(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name, std::unique_ptr<FnHeader> fn,
               lua_CFunction thunk);
void MarkReadOnly(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name);
// Stores the value on top of the stack in one of the class's member tables (and pops it).
void SetMemberValue(lua_State* L, ClassInfo& cls, MemberKind kind, std::string_view name);
// luabind.Equals(a, b).
int EqualsFunction(lua_State* L);
void AddFunction(lua_State* L, std::string_view dottedName, std::unique_ptr<FnHeader> fn, lua_CFunction thunk);

template <class T, class... A> struct Construct {
    // The cast passes by-value arguments on as rvalues and keeps reference parameters as
    // references.
    std::shared_ptr<T> operator()(A... args) const { return std::make_shared<T>(static_cast<A&&>(args)...); }
};

// complete must point to an object whose complete type is T, because a static_cast from void*
// adjusts nothing. An object the engine does not manage needs an owner: the new shared_ptr shares
// its count while pointing at p, and without one nil is pushed.
template <class T> void PushDynamic(lua_State* L, void* complete, const std::shared_ptr<void>* owner) {
    T* p = static_cast<T*>(complete);
    if constexpr (EngineObject<T>)
        PushEngineObject<T>(L, p, true);
    else if (owner != nullptr)
        PushShared<T>(L, std::shared_ptr<T>(*owner, p), true, true);
    else
        lua_pushnil(L);
}

[[nodiscard]] lua_State* StateOf(State& state);

} // namespace internal

template <class T> class Class {
public:
    Class(State& state, std::string_view name) : Class(internal::StateOf(state), name) {}
    // Opens or reopens T's record; the builder itself owns nothing and can be dropped once the
    // chain ends. The lua_State must already be prepared, or OpenClass throws.
    Class(lua_State* L, std::string_view name) : m_L(L), m_cls(&internal::OpenClass(L, typeid(T), name)) {
        // Only a polymorphic class can be met through a base pointer with its real type still
        // discoverable.
        if constexpr (std::is_polymorphic_v<T>) m_cls->pushDynamic = &internal::PushDynamic<T>;
    }

    // Objects of T answer B's members and pass where a B is asked for.
    template <class B> Class& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "luabind: not a base class");
        // Going through T* first lets the compiler add the base's offset, which differs from 0 for
        // a second base under multiple inheritance. The unary plus turns the lambda into the plain
        // function pointer a BaseLink holds.
        internal::LinkBase(
            m_L, *m_cls, typeid(B), +[](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // T.New(...) and T(...): a new object held by a shared_ptr. Several make overloads.
    template <class... A> Class& Constructor() {
        static_assert(!internal::EngineObject<T>, "luabind: the engine creates its objects; bind a factory instead");
        static_assert(std::is_constructible_v<T, A...>, "luabind: no such constructor");
        using F = internal::Construct<T, A...>;
        // Each call adds another overload under the static name New, told apart by argument count
        // and types.
        return Add<internal::StaticBinder<F>>(internal::MemberKind::Static, "New", F{});
    }

    template <class F> Class& Method(std::string_view name, F f) {
        return Add<typename internal::MethodBinder<T, F>::type>(internal::MemberKind::Method, name, std::move(f));
    }
    template <class F> Class& Static(std::string_view name, F f) {
        return Add<internal::StaticBinder<F>>(internal::MemberKind::Static, name, std::move(f));
    }

    // obj.name reads through get and, when set is given, writes through set; else read-only.
    template <class G> Class& Property(std::string_view name, G get) {
        Add<typename internal::MethodBinder<T, G>::type>(internal::MemberKind::Getter, name, std::move(get));
        // Puts a marker in the setter table, but only if the name is still free there: a setter
        // registered earlier stays in force.
        internal::MarkReadOnly(m_L, *m_cls, internal::MemberKind::Setter, name);
        return *this;
    }
    template <class G, class S> Class& Property(std::string_view name, G get, S set) {
        Add<typename internal::MethodBinder<T, G>::type>(internal::MemberKind::Getter, name, std::move(get));
        return Add<typename internal::MethodBinder<T, S>::type>(internal::MemberKind::Setter, name, std::move(set));
    }

    // A data member, read-only when const.
    template <class C, class M> Class& Field(std::string_view name, M C::*member) {
        static_assert(!std::is_function_v<M> && std::is_base_of_v<C, T>, "luabind: not a data member of this class");
        // The explicit return type stops the lambda from copying the member. The const self lets
        // the same getter shape serve const and non-const members.
        auto get = [member](const T& self) -> const M& { return self.*member; };
        Add<typename internal::MethodBinder<T, decltype(get)>::type>(internal::MemberKind::Getter, name, get);
        if constexpr (std::is_const_v<M>) {
            internal::MarkReadOnly(m_L, *m_cls, internal::MemberKind::Setter, name);
        } else {
            // The value comes in as const M&; a plain M& would count as in/out and make each
            // assignment return an extra result.
            auto set = [member](T& self, const M& v) { self.*member = v; };
            Add<typename internal::MethodBinder<T, decltype(set)>::type>(internal::MemberKind::Setter, name, set);
        }
        return *this;
    }

    // A data member Lua reads but may not write, whether or not C++ may.
    template <class C, class M> Class& ReadOnlyField(std::string_view name, M C::*member) {
        static_assert(!std::is_function_v<M> && std::is_base_of_v<C, T>, "luabind: not a data member of this class");
        auto get = [member](const T& self) -> const M& { return self.*member; };
        Add<typename internal::MethodBinder<T, decltype(get)>::type>(internal::MemberKind::Getter, name, get);
        internal::MarkReadOnly(m_L, *m_cls, internal::MemberKind::Setter, name);
        return *this;
    }

    // T.name, read through get (and written through set): singletons' Instance and the like.
    template <class G> Class& StaticProperty(std::string_view name, G get) {
        Add<internal::StaticBinder<G>>(internal::MemberKind::StaticGetter, name, std::move(get));
        internal::MarkReadOnly(m_L, *m_cls, internal::MemberKind::StaticSetter, name);
        return *this;
    }
    template <class G, class S> Class& StaticProperty(std::string_view name, G get, S set) {
        Add<internal::StaticBinder<G>>(internal::MemberKind::StaticGetter, name, std::move(get));
        return Add<internal::StaticBinder<S>>(internal::MemberKind::StaticSetter, name, std::move(set));
    }
    template <class V> Class& StaticField(std::string_view name, V* variable) {
        // Keeps the pointer and reads through it on each access, so Lua sees later changes from
        // C++, and the variable must live as long as scripts can reach the class.
        auto get = [variable]() -> const V& { return *variable; };
        Add<internal::StaticBinder<decltype(get)>>(internal::MemberKind::StaticGetter, name, get);
        if constexpr (std::is_const_v<V>) {
            internal::MarkReadOnly(m_L, *m_cls, internal::MemberKind::StaticSetter, name);
        } else {
            auto set = [variable](const V& v) { *variable = v; };
            Add<internal::StaticBinder<decltype(set)>>(internal::MemberKind::StaticSetter, name, set);
        }
        return *this;
    }

    // obj:Equals(other): like ==, except that a destroyed object equals nil.
    Class& Equality() {
        // Registered as a plain C function, outside the overload records: a later Method("Equals",
        // ...) would replace it rather than extend it.
        lua_pushcfunction(m_L, &internal::EqualsFunction);
        internal::SetMemberValue(m_L, *m_cls, internal::MemberKind::Method, "Equals");
        return *this;
    }

    // T.name = value, fixed at registration.
    template <class V> Class& Constant(std::string_view name, const V& value) {
        Push(m_L, value);
        internal::SetMemberValue(m_L, *m_cls, internal::MemberKind::Static, name);
        return *this;
    }
    // T.name = {A = 0, B = 1, ...}: an enumeration's values as numbers.
    template <class E> Class& Enum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E> || std::is_arithmetic_v<E>, "luabind: enumerations are numbers");
        // Sizes the hash part in advance, as the keys are names and the array part stays empty.
        lua_createtable(m_L, 0, static_cast<int>(values.size()));
        for (const auto& [key, v] : values) {
            Stack<E>::Push(m_L, v);
            lua_setfield(m_L, -2, key);
        }
        internal::SetMemberValue(m_L, *m_cls, internal::MemberKind::Static, name);
        return *this;
    }

private:
    // All callable members pass through here. One B supplies the stored header and the thunk,
    // which is what keeps the cast in InvokeInline valid.
    template <class B, class F> Class& Add(internal::MemberKind kind, std::string_view name, F f) {
        internal::AddMember(m_L, *m_cls, kind, name, internal::MakeFn<B>(std::move(f)), &internal::Thunk<B>);
        return *this;
    }

    // Borrowed, like m_cls, which belongs to the StateData of this state.
    lua_State* m_L;
    internal::ClassInfo* m_cls;
};

// A free function under a dotted name ("util.Clamp"); registering a name again adds an overload.
template <class F> void Function(State& state, std::string_view dottedName, F f) {
    using B = internal::StaticBinder<F>;
    // The new header joins any earlier ones under the same full dotted name, and the published
    // closure is replaced to suit.
    internal::AddFunction(internal::StateOf(state), dottedName, internal::MakeFn<B>(std::move(f)), &internal::Thunk<B>);
}

// A global table of an enumeration's values as numbers, under a dotted name.
template <class E>
void Enum(State& state, std::string_view dottedName, std::initializer_list<std::pair<const char*, E>> values) {
    lua_State* L = internal::StateOf(state);
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [key, v] : values) {
        Stack<E>::Push(L, v);
        lua_setfield(L, -2, key);
    }
    // Takes the finished table off the stack and creates the tables named before the last dot if
    // they are absent.
    internal::PublishTop(L, dottedName);
}

} // namespace luabind
