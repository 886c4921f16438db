#include "fighter/LogicTransform.h"

namespace rpg {

void LogicTransform::SetPosition(engine::Vector3 position) {
    mPosition = position;
    mMatrixDirty = true;
}

} // namespace rpg
