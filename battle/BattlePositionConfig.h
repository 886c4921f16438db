// Position and drop settings with fixed values; no battle operation reads them yet.
#pragma once

#include "platform/engine/Vector2.h"

#include <array>
#include <string>

namespace rpg {

// The defaults spread five slots over a block: x grows by 0.375 from slot to slot, from 0 to 1.5,
// while y takes five different values between -2.5 and 2.5, so no two slots share a row or a
// column.
struct BattlePositionConfig {
    std::array<engine::Vector2, 5> positionInBlock = {engine::Vector2(0.0f, -2.5f), engine::Vector2(0.375f, 0.0f),
                                                      engine::Vector2(0.75f, 2.5f), engine::Vector2(1.125f, -1.25f),
                                                      engine::Vector2(1.5f, 1.25f)};
    // The three distances rise in steps of 3, from 3.5 over 6.5 to 9.5.
    float attackDistanceFront = 3.5f;
    float attackDistanceMiddle = 6.5f;
    float attackDistanceBack = 9.5f;
    bool keepCenter = true;
};

struct ResourceBattlePositionConfig {
    // Five points on an arc of radius 2 on the negative x side: straight ahead, then 30 and 60
    // degrees to either side, as in (-1.732, 1.0).
    std::array<engine::Vector2, 5> front = {engine::Vector2(-2.0f, 0.0f), engine::Vector2(-1.732f, -1.0f),
                                            engine::Vector2(-1.732f, 1.0f), engine::Vector2(-1.0f, -1.732f),
                                            engine::Vector2(-1.0f, 1.732f)};
    // The front arc at twice the radius, with its points in the same order.
    std::array<engine::Vector2, 5> middle = {engine::Vector2(-4.0f, 0.0f), engine::Vector2(-3.464f, -2.0f),
                                             engine::Vector2(-3.464f, 2.0f), engine::Vector2(-2.0f, -3.464f),
                                             engine::Vector2(-2.0f, 3.464f)};
    std::array<engine::Vector2, 5> back = {engine::Vector2(-6.0f, 0.0f), engine::Vector2(-5.796f, -3.0f),
                                           engine::Vector2(-5.796f, 3.0f), engine::Vector2(-3.0f, -5.796f),
                                           engine::Vector2(-3.0f, 5.796f)};
    std::array<engine::Vector2, 5> enemy{};
};

// Of the three sound names only downFloorSound has a default; the other two start empty.
struct DropDownConfig {
    float downEffectSpeedThreshold = 20.0f;
    int downEffect = 0;
    std::string downSound;
    float downFloorEffectSpeedThreshold = 20.0f;
    int downFloorEffect = 0;
    std::string downFloorSound = "Audio_Tovani_Hit";
    std::string beHurtDownFloorSound;
    float shakeSpeedThreshold = 20.0f;
    float shakeRate = 0.015f;
    float shakeTime = 0.5f;
    float shakeCycle = 0.2f;
    float autoStartDownSpeed = 15.0f;
};

} // namespace rpg
