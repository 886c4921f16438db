// A stack of pooled engine objects of one asset, behind the resource cache's object pools.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rpg {

// Last in, first out. A recycle pushes while the stack holds no more than the limit, so a
// pool keeps at most limit + 1 objects. An object destroyed while pooled has left the stack:
// it is neither handed out nor counted, and it takes no place. Main thread only.
template <class T> class InstancePool {
public:
    static constexpr std::int32_t kDefaultMaxRecycledItem = 5;

    // The pooled objects that are still alive.
    [[nodiscard]] int Count() const noexcept {
        return static_cast<int>(std::count_if(m_GOStack.begin(), m_GOStack.end(),
                                              [](const engine::Ref<T>& obj) { return obj != nullptr; }));
    }

    void SetMaxCacheNum(std::int32_t num) noexcept { m_iMaxRecycledItem = num; }
    [[nodiscard]] std::int32_t MaxCacheNum() const noexcept { return m_iMaxRecycledItem; }

    // The most recently recycled live object, taken out of the pool; null when there is none.
    [[nodiscard]] engine::Ref<T> Spawn() {
        while (!m_GOStack.empty()) {
            const engine::Ref<T> top = m_GOStack.back();
            m_GOStack.pop_back();
            if (top != nullptr) {
                return top;
            }
        }
        return {};
    }

    // Pushes obj, or destroys it when the pool is full. An object already in the pool stays
    // there once: pushing it again would hand the same object to two takers.
    void Recycle(T* obj) {
        if (obj == nullptr || Contains(obj)) {
            return;
        }
        std::erase_if(m_GOStack, [](const engine::Ref<T>& pooled) { return pooled == nullptr; });
        if (static_cast<std::int64_t>(m_GOStack.size()) > m_iMaxRecycledItem) {
            engine::Object::Destroy(obj);
            return;
        }
        m_GOStack.emplace_back(obj);
    }

    [[nodiscard]] bool Contains(const T* obj) const noexcept {
        return obj != nullptr && std::find(m_GOStack.begin(), m_GOStack.end(), obj) != m_GOStack.end();
    }

    // Destroys every pooled object.
    void Dispose() {
        while (!m_GOStack.empty()) {
            const engine::Ref<T> top = m_GOStack.back();
            m_GOStack.pop_back();
            if (top != nullptr) {
                engine::Object::Destroy(top.get());
            }
        }
    }

private:
    std::vector<engine::Ref<T>> m_GOStack;
    std::int32_t m_iMaxRecycledItem = kDefaultMaxRecycledItem;
};

} // namespace rpg
