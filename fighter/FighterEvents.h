// The payloads of the fighters' combat events, one type per id for senders and listeners alike:
// the bus reaches a listener only when the types match, so a sender of another type reaches none.
//
//   100                          FighterHurtEvent   the hurt record
//   101 heal, 123 SP added       FighterValueEvent  the fighter and the amount
//   112 negative function        FighterTextEvent   the fighter and a text
//   118, 119, 121, 122, 124-126  FighterSkillEvent  the fighter and the skill (may be none)
//   99, 102-111, 113-117, 120, 127, 333, 334       FighterEvent  the fighter
#pragma once

#include "fighter/UIEventParamFighterHurt.h"
#include "foundation/EventMgr.h"

#include <memory>
#include <string>

namespace rpg {

class BaseSkill;
class Fighter;

using FighterEvent = CoreEvent<std::shared_ptr<Fighter>>;
using FighterValueEvent = CoreEvent<std::shared_ptr<Fighter>, int>;
using FighterTextEvent = CoreEvent<std::shared_ptr<Fighter>, std::string>;
using FighterSkillEvent = CoreEvent<std::shared_ptr<Fighter>, std::shared_ptr<BaseSkill>>;
using FighterHurtEvent = CoreEvent<UIEventParamFighterHurt>;

} // namespace rpg
