// Localised texts as Lua sees them.
//
//     label.text = I18N.T("GameLogin17")
//     label.text = I18N.SetLanguageValue("LevelTip", { name, tostring(level) })
#include "foundation/LuaRegistrations.h"
#include "foundation/I18N.h"
#include "platform/lua/Class.h"

#include <optional>
#include <string>
#include <vector>

namespace rpg {

void RegisterI18NLua(luabind::State& state) {
    luabind::Class<I18N>(state, "I18N")
        .Static("T", [](const std::optional<std::string>& key) { return I18N::T(key); })
        .Static("SetLanguageValue",
                [](const std::optional<std::string>& key, const std::optional<std::vector<std::string>>& param) {
                    // An absent param becomes an empty list, so the call gets a valid span either
                    // way. The temporary vector lives until the call has returned, which is long
                    // enough because the result is a string of its own.
                    return I18N::SetLanguageValue(key, param ? *param : std::vector<std::string>{});
                });
}

} // namespace rpg
