// The event bus's maps and its logging.
#include "foundation/EventMgr.h"

#include "foundation/DebugHelper.h"

namespace rpg {

namespace internal {

void LogEventError(std::string_view message) {
    DebugHelper::LogError(message);
}

std::string KeyText(int key) {
    return "event " + std::to_string(key);
}

std::string KeyText(const std::string& key) {
    return "Lua function \"" + key + "\"";
}

} // namespace internal

// Built on the first call, so listeners added during static initialisation find a constructed map.
EventMgr::IdMap& EventMgr::Delegates() {
    static IdMap m_Delegates;
    return m_Delegates;
}

EventMgr::NameMap& EventMgr::LuaDelegates() {
    static NameMap m_LuaDelegates;
    return m_LuaDelegates;
}

// A dispatch already running holds its own list, so it still calls its remaining live listeners
// after this.
void EventMgr::Clear() {
    Delegates().clear();
    LuaDelegates().clear();
}

} // namespace rpg
