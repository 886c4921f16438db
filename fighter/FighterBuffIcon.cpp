// The HUD icons of a fighter's point buffs and marks, told through events 320 and 321.
#include "fighter/Fighter.h"
#include "fighter/stBuffParam.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"

namespace rpg {

namespace {

bool ShowsIcons(const Fighter& fighter) {
    return fighter.IsBoss() || fighter.IsPlayer();
}

} // namespace

void Fighter::ShowBuffIcon(const std::string& icon, int num) {
    if (!ShowsIcons(*this)) {
        return;
    }
    EventMgr::DispatchEvent(
        CoreEvent<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON, stBuffParam(TeamSide(), Id(), IsBoss(), icon, num)));
}

void Fighter::RemoveBuffIcon(const std::string& icon) {
    if (!ShowsIcons(*this)) {
        return;
    }
    EventMgr::DispatchEvent(
        CoreEvent<stBuffParam>(ECoreEventType::EID_REMOVE_BUFF_ICON, stBuffParam(TeamSide(), Id(), IsBoss(), icon, 0)));
}

} // namespace rpg
