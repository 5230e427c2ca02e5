// Lanes, touch areas and the screen point of an osu! position.
#include "game/GameRules.h"

namespace rules {

// Holds the tables by speed and lane count, and the geometry that ties a point to a lane.
// touchAreas works across the screen and laneCentres across the playfield; both take the margin
// from laneMarginFactor and cut it and the lane width to whole points, so a change to one needs
// its match in the other or touches and notes drift apart. The x from screenPointOf can be looked
// up with laneOf in the areas that touchAreas returns.
float speedSec(int speed) {
    // 3.5 s over the multiplier the player sees, cut to these digits.
    switch (speed) {
        case 1: return 3.5f;
        case 2: return 2.33f;
        case 3: return 1.75f;
        case 4: return 1.16f;
        case 5: return 0.875f;
        case 6: return 0.7f;
        case 7: return 0.58f;
        case 8: return 0.5f;
        case 9: return 0.437f;
        default: return 0;
    }
}

float speedRate(int speed) {
    // 3.5 s over a travel time: speed 1 its own, speeds 2 to 6 that of the next speed up, 7 to 9 their own.
    switch (speed) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3.0172414f;
        case 4: return 4;
        case 5: return 5;
        case 6: return 6.034483f;
        case 7: return 7;
        case 8: return 8.009153f;
        case 9: return 9;
        default: return 1;
    }
}

double laneMarginFactor(int line) {
    if (line <= 5) return 0.123;
    if (line == 6) return 0.256;
    return 0.23;
}

std::map<int, TouchPosX> touchAreas(float winWidth, int line, float viewRate) {
    std::map<int, TouchPosX> areas;
    // Without lanes the map stays empty, which also keeps the division by `line` below from
    // meeting 0.
    if (line <= 0) return areas;
    const float half = winWidth * 0.5f;
    const int margin = int(double(int(half)) * laneMarginFactor(line));
    // The field is scaled about the screen's middle, so this is the strip left over on its left
    // side.
    const float left = half - half * viewRate;
    // On a screen 1000 wide with four lanes and a view rate of 1, the margin is 61 and a lane
    // (1000 - 122) / 4 = 219. Lane 0 then takes touches from 0 to 280, with its centre at 170.
    const int width = int(winWidth * viewRate - float(2 * margin)) / line;
    for (int lane = 0; lane < line; ++lane) {
        const int a = int(float(width * lane + margin) + left);
        TouchPosX area;
        area.center = float(width / 2 + a);
        area.x1 = lane == 0 ? 0 : float(a);
        area.x2 = lane == line - 1 ? winWidth : float(a + width);
        areas[lane] = area;
    }
    return areas;
}

std::map<int, float> laneCentres(float playWidth, int line) {
    std::map<int, float> centres;
    if (line <= 0) return centres;
    const float half = playWidth * 0.5f;
    const int margin = int(double(int(half)) * laneMarginFactor(line));
    const int size = int(playWidth - float(2 * margin));
    const int width = size / line;
    if (line % 2 == 1) {
        const int middle = line / 2;
        for (int lane = 0; lane < line; ++lane) centres[lane] = half + float(width * (lane - middle));
    } else {
        // An even count has no middle lane, so the centres stand half a lane off the field's
        // middle: four lanes of 219 on a width of 1000 give 171.5, 390.5, 609.5 and 828.5.
        const float middle = float(line) * 0.5f - 0.5f;
        for (int lane = 0; lane < line; ++lane) centres[lane] = half + float(width) * (float(lane) - middle);
    }
    return centres;
}

engine::Point screenPointOf(engine::Point osu, engine::Size win) {
    // The divisors are wider than the osu! field, so that its edges stay off the screen's edges.
    const float marginX = float(double(win.width) * 0.1);
    const float marginY = float(double(win.height) * 0.1);
    const float innerWidth = win.width - (marginX + marginX);
    const float innerHeight = win.height - (marginY + marginY);
    // osu! counts y down from the top and the screen up from the bottom, hence the subtraction. On
    // a screen 1000 wide, x 256 lands at 100 + 800 / 520 * 256, about 493.8.
    return {marginX + innerWidth / 520 * osu.x, innerHeight - innerHeight / 400 * osu.y};
}

int laneOf(const std::map<int, TouchPosX>& areas, float x) {
    for (const auto& [lane, area] : areas) {
        // The map runs in lane order, which is what gives a shared edge to the lower lane.
        if (area.x1 <= x && x <= area.x2) return lane;
    }
    return -1;
}

int highlightWidth(int line) {
    switch (line) {
        case 4: return 145;
        case 5: return 116;
        case 6: return 164;
        case 7: return 144;
        default: return 165;
    }
}

}  // namespace rules
