// Comparable callbacks and multicast events, for callers that add a callback and later remove it.
//
// A delegate is equal to another when both bind the same member function of the same owner, or
// the same free function, or are copies of one stored callable, or were made with one comparer
// that says they are equal (the Lua side uses this for callbacks made from one Lua function).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace rpg {

// Thrown by a callback whose failure has been logged already (a failed Lua call logs its own
// traceback), so that the caller ends its walk without logging it a second time.
class CallbackFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Sig> class Delegate;

template <class R, class... A> class Delegate<R(A...)> {
public:
    using Function = std::function<R(A...)>;
    // Tells whether two callables made by the same source are the same callback.
    using Comparer = bool (*)(const Function& a, const Function& b);

    Delegate() noexcept = default;

    // A stored callable; its copies are equal to each other, separately made delegates are not.
    template <class F>
        requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Delegate>)
    explicit Delegate(F&& callable) : m_fn(std::make_shared<Function>(std::forward<F>(callable))) {
        m_target = m_fn.get();
    }

    // A member function of owner; owner must outlive every call.
    template <auto Method, class Owner> [[nodiscard]] static Delegate Bind(Owner* owner) {
        Delegate d;
        d.m_fn = std::make_shared<Function>(
            [owner](A... args) -> R { return std::invoke(Method, owner, std::forward<A>(args)...); });
        d.m_target = const_cast<void*>(static_cast<const void*>(owner));
        d.m_method = &Tag<Method>::id;
        return d;
    }

    // A free function.
    template <auto Fn> [[nodiscard]] static Delegate Bind() {
        Delegate d;
        d.m_fn = std::make_shared<Function>([](A... args) -> R { return Fn(std::forward<A>(args)...); });
        d.m_method = &Tag<Fn>::id;
        return d;
    }

    // A callable whose identity the comparer decides; delegates with different comparers differ.
    [[nodiscard]] static Delegate Compared(Function fn, Comparer comparer) {
        Delegate d;
        if (fn) {
            d.m_fn = std::make_shared<Function>(std::move(fn));
            d.m_comparer = comparer;
        }
        return d;
    }

    [[nodiscard]] explicit operator bool() const noexcept { return m_fn != nullptr && *m_fn; }

    R operator()(A... args) const { return (*m_fn)(std::forward<A>(args)...); }

    // The wrapped callable (empty for an empty delegate).
    [[nodiscard]] const Function& function() const noexcept {
        static const Function none;
        return m_fn ? *m_fn : none;
    }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        if (a.m_comparer != nullptr || b.m_comparer != nullptr) {
            return a.m_comparer == b.m_comparer && a.m_fn && b.m_fn && a.m_comparer(*a.m_fn, *b.m_fn);
        }
        if (a.m_method != nullptr || b.m_method != nullptr) {
            return a.m_method == b.m_method && a.m_target == b.m_target;
        }
        return a.m_target == b.m_target;
    }

private:
    // One distinct address per bound function, whatever the linker folds.
    template <auto F> struct Tag { static inline char id = 0; };

    std::shared_ptr<Function> m_fn;
    const void* m_target = nullptr;
    const void* m_method = nullptr;
    Comparer m_comparer = nullptr;
};

// A list of delegates called in order of adding. Adding twice calls twice; removing takes the
// last equal one. A call walks the list as it stood when the call began.
template <class... A> class MulticastDelegate {
public:
    using Handler = Delegate<void(A...)>;

    void Add(const Handler& handler) {
        if (!handler) {
            return;
        }
        auto next = std::make_shared<List>(m_list ? *m_list : List{});
        next->push_back(handler);
        m_list = std::move(next);
    }

    void Remove(const Handler& handler) {
        if (!m_list) {
            return;
        }
        for (std::size_t i = m_list->size(); i-- > 0;) {
            if ((*m_list)[i] == handler) {
                auto next = std::make_shared<List>(*m_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_list = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    void Clear() noexcept { m_list.reset(); }

    [[nodiscard]] bool HasListeners() const noexcept { return m_list != nullptr; }
    [[nodiscard]] std::size_t Count() const noexcept { return m_list ? m_list->size() : 0; }

    // Calls every handler with the same arguments; onError(std::exception_ptr) receives what a
    // handler throws, and the rest still run.
    template <class OnError> void Invoke(OnError&& onError, const A&... args) const {
        const std::shared_ptr<const List> snapshot = m_list;
        if (!snapshot) {
            return;
        }
        for (const Handler& handler : *snapshot) {
            try {
                handler(args...);
            } catch (...) {
                onError(std::current_exception());
            }
        }
    }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> m_list;
};

} // namespace rpg
