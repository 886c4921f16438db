// A list of handlers called in the order they were added.
#pragma once

#include "platform/engine/Log.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{m_nextId++, std::move(handler), false});
        m_entries.push_back(entry);
        return entry->id;
    }

    void Remove(int id) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                m_entries.erase(it);
                return;
            }
    }

    void Clear() {
        for (auto& entry : m_entries) entry->removed = true;
        m_entries.clear();
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_entries.size(); }

    // Handlers added during the call wait for the next one; handlers removed during it are
    // skipped. A throwing handler is logged and the others still run.
    void Invoke(Args... args) const {
        const auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            try {
                entry->handler(args...);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("Event handler failed: ") + e.what());
            } catch (...) {
                Debug::LogException("Event handler failed: unknown exception");
            }
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_nextId = 1;
};

} // namespace engine
