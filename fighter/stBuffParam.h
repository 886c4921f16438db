// The payload of events 320 and 321 (a buff icon shown or removed), and the fixed-word position
// record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace rpg {

struct stBuffParam {
    int teamSide = 0;
    std::int64_t actorId = 0;
    bool isBoss = false;
    std::string buffIcon;
    int pointNum = 0;

    stBuffParam() = default;
    stBuffParam(int side, std::int64_t id, bool boss, std::string icon, int points)
        : teamSide(side), actorId(id), isBoss(boss), buffIcon(std::move(icon)), pointNum(points) {}
};

struct UIFixWordInfo {
    int x = 0;
    int y = 0;
    int randomX = 0;
    int randomY = 0;

    UIFixWordInfo() = default;
    UIFixWordInfo(int vx, int vy, int vRandomX, int vRandomY) : x(vx), y(vy), randomX(vRandomX), randomY(vRandomY) {}
};

} // namespace rpg
