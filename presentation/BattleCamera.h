// The battle camera's layer numbers that scene code shares.
#pragma once

namespace rpg {

class BattleCamera {
public:
    // The layer named "Hide", which the battle camera does not draw; culled decoration goes there.
    [[nodiscard]] static int hideLayer();
    // The layer named "Default".
    [[nodiscard]] static int defalutLayer();
};

} // namespace rpg
