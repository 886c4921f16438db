#include "actors/ActorData.h"

#include "skills/SkillManager.h"

namespace rpg {

ActorData::ActorData() = default;

ActorData::~ActorData() = default;

} // namespace rpg
