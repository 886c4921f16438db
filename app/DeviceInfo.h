// The device tier, rated once at start-up and read by the player settings and the presentation.
#pragma once

#include <cstdint>

namespace rpg {

enum eDeviceState : std::int32_t {
    BAD_DEVICE = 1,
    NORMAL_DEVICE = 2,
    GOOD_DEVICE = 3,
};

class DeviceInfo {
public:
    // Reads as good until the device has been rated.
    static inline std::int32_t m_DeviceState = GOOD_DEVICE;
    // Back to not rated.
    static void ResetStatics() noexcept { m_DeviceState = GOOD_DEVICE; }
};

} // namespace rpg
