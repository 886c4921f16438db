/*
 * Keeps a single set of screen values behind one mutex, filled by setters and copied out by
 * getters. Size and refresh rate are shared inputs: the current resolution, the fallback
 * resolution list and the default safe area are built from them at each read, so they follow a
 * size change at once. A single call sees consistent values, but two calls in a row, such as width
 * then height, may have a change between them.
 */
#include "platform/engine/Screen.h"

#include <mutex>
#include <optional>
#include <utility>

namespace engine {
namespace {

struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 320.0f;
    bool fullScreen = true;
    int refreshRate = 60;
    std::vector<Resolution> resolutions; // empty: the current resolution only
    std::optional<Rect> safeArea;        // empty: the whole screen
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

std::mutex g_lock;
ScreenState g_screen;

} // namespace

int Screen::width() {
    std::lock_guard lock(g_lock);
    return g_screen.width;
}

int Screen::height() {
    std::lock_guard lock(g_lock);
    return g_screen.height;
}

float Screen::dpi() {
    std::lock_guard lock(g_lock);
    return g_screen.dpi;
}

void Screen::set_dpi(float dpi) {
    std::lock_guard lock(g_lock);
    g_screen.dpi = dpi;
}

void Screen::SetSize(int width, int height) {
    std::lock_guard lock(g_lock);
    // Both sides are raised to at least 1, so SetSize(0, -5) stores 1 x 1.
    g_screen.width = width < 1 ? 1 : width;
    g_screen.height = height < 1 ? 1 : height;
}

void Screen::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
    std::lock_guard lock(g_lock);
    g_screen.width = width < 1 ? 1 : width;
    g_screen.height = height < 1 ? 1 : height;
    g_screen.fullScreen = fullScreen;
    // A rate of zero or less keeps the stored one: with the defaults, SetResolution(1280, 720,
    // true) leaves 60.
    if (refreshRate > 0) g_screen.refreshRate = refreshRate;
}

bool Screen::fullScreen() {
    std::lock_guard lock(g_lock);
    return g_screen.fullScreen;
}

void Screen::set_fullScreen(bool on) {
    std::lock_guard lock(g_lock);
    g_screen.fullScreen = on;
}

Resolution Screen::currentResolution() {
    std::lock_guard lock(g_lock);
    // Reads the fields directly under one lock; calling width() here would lock the non-recursive
    // mutex twice.
    return {g_screen.width, g_screen.height, g_screen.refreshRate};
}

std::vector<Resolution> Screen::resolutions() {
    std::lock_guard lock(g_lock);
    // The list returned has at least one entry, and storing an empty list brings this fallback
    // back.
    if (g_screen.resolutions.empty()) return {{g_screen.width, g_screen.height, g_screen.refreshRate}};
    return g_screen.resolutions;
}

void Screen::set_resolutions(std::vector<Resolution> list) {
    std::lock_guard lock(g_lock);
    g_screen.resolutions = std::move(list);
}

Rect Screen::safeArea() {
    std::lock_guard lock(g_lock);
    // An area that was set is returned unchanged even after the screen is resized; Reset goes back
    // to the whole screen.
    if (g_screen.safeArea) return *g_screen.safeArea;
    return {0.0f, 0.0f, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
}

void Screen::set_safeArea(Rect area) {
    std::lock_guard lock(g_lock);
    g_screen.safeArea = area;
}

ScreenOrientation Screen::orientation() {
    std::lock_guard lock(g_lock);
    return g_screen.orientation;
}

void Screen::set_orientation(ScreenOrientation o) {
    std::lock_guard lock(g_lock);
    g_screen.orientation = o;
}

int Screen::sleepTimeout() {
    std::lock_guard lock(g_lock);
    return g_screen.sleepTimeout;
}

void Screen::set_sleepTimeout(int value) {
    std::lock_guard lock(g_lock);
    g_screen.sleepTimeout = value;
}

void Screen::Reset() {
    std::lock_guard lock(g_lock);
    g_screen = ScreenState{};
}

} // namespace engine
