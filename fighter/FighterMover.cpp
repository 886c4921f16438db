#include "fighter/FighterMover.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"

namespace rpg {

Fix64 FighterMover::PositionHeight() const {
    return Fix64(mFighter->Position().y);
}

std::shared_ptr<BattleField> FighterMover::Field() const {
    return mFighter->CurrentBattleField();
}

bool FighterMover::IsGround() const {
    const std::shared_ptr<BattleField> field = Field();
    return field == nullptr || PositionHeight() <= Fix64(field->FloorY());
}

} // namespace rpg
