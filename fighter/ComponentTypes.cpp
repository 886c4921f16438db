/*
 * Ties the names used in stored scene and prefab data to members of the two path movers, so the
 * engine can fill those components by name. The keys are part of the data format: renaming one
 * cuts off existing data.
 */
#include "fighter/ComponentTypes.h"

#include "fighter/MoveFromToWithTransform.h"
#include "fighter/MovePath.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterFighterComponentTypes() {
    using engine::ComponentRegistry;
    using engine::RecordType;

    ComponentRegistry::Register<MoveFromToWithTransform>("MoveFromToWithTransform")
        .Field("from", &MoveFromToWithTransform::from)
        .Field("to", &MoveFromToWithTransform::to)
        .Field("speed", &MoveFromToWithTransform::speed)
        .Field("lookAt", &MoveFromToWithTransform::lookAt)
        .Field("offset", &MoveFromToWithTransform::offset)
        .Field("autoDestroy", &MoveFromToWithTransform::autoDestroy);

    // The element layout is built first because the points list below is registered with it. Its
    // keys repeat the member spellings exactly, bindTrasform included.
    RecordType<LinePointInfo> linePoint;
    linePoint.Field("point", &LinePointInfo::point)
        .Field("smoothIn", &LinePointInfo::smoothIn)
        .Field("smoothOut", &LinePointInfo::smoothOut)
        .Field("bindTrasform", &LinePointInfo::bindTrasform);
    ComponentRegistry::Register<MovePath>("MovePath")
        .Field("id", &MovePath::id)
        .Field("slices", &MovePath::slices)
        .List("points", &MovePath::points, linePoint)
        .List("approximateLengths", &MovePath::approximateLengths);
}

} // namespace rpg
