// The screen as the host describes it: size, density, safe area, orientation, resolutions.
// Nothing is drawn; a resolution change is only recorded.
#pragma once

#include <vector>

#include "platform/engine/Rect.h"

namespace engine {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static float dpi();
    static void set_dpi(float dpi);
    // Host: the size of the screen in pixels.
    static void SetSize(int width, int height);
    // Changes the size the system sees (width and height at least 1).
    static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);
    [[nodiscard]] static bool fullScreen();
    static void set_fullScreen(bool on);
    [[nodiscard]] static Resolution currentResolution();
    // The supported resolutions, in the device's order.
    [[nodiscard]] static std::vector<Resolution> resolutions();
    static void set_resolutions(std::vector<Resolution> list);

    // In pixels, origin at the bottom-left corner; the whole screen unless the host sets one.
    [[nodiscard]] static Rect safeArea();
    static void set_safeArea(Rect area);
    [[nodiscard]] static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation o);
    [[nodiscard]] static int sleepTimeout();
    static void set_sleepTimeout(int value);

    static void Reset();
};

} // namespace engine
