// Device and system values of the engine, set by the host.
#pragma once

#include <string>

namespace engine {

// Device and system values set by the host, with headless defaults.
class SystemInfo {
public:
    // The numbers are written out, so reordering the names does not change stored or compared
    // values. Zero is Other, while a default Values holds Linux, which is 3.
    enum class OperatingSystemFamily { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };

    // A default-constructed Values is also what Reset installs, so changing an initialiser here
    // changes both the start-up state and the state after a reset.
    struct Values {
        std::string deviceModel = "Headless";
        std::string deviceName = "headless";
        std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
        std::string operatingSystem = "Linux (headless)";
        OperatingSystemFamily operatingSystemFamily = OperatingSystemFamily::Linux;
        int systemMemorySize = 8192; // megabytes
        // A negative count is treated like 0. Get returns the stored number as it is, while
        // processorCount() returns the resolved one.
        int processorCount = 0;      // 0: the machine's count
        std::string processorType = "headless";
        std::string graphicsDeviceName = "Headless";
        std::string graphicsDeviceVendor = "none";
        int graphicsMemorySize = 2048; // megabytes
        bool supportsComputeShaders = true;
        bool supportsInstancing = true;
        bool supports32bitsIndexBuffer = true;
        int supportedRenderTargetCount = 8;
        // An int, unlike the neighbouring bool flags, so its getter returns a number as well.
        int supportsMultisampledTextures = 1;
        int maxTextureSize = 8192;
        bool supportsVertexPrograms = true;
    };

    [[nodiscard]] static std::string deviceModel();
    [[nodiscard]] static std::string deviceName();
    [[nodiscard]] static std::string deviceUniqueIdentifier();
    [[nodiscard]] static std::string operatingSystem();
    [[nodiscard]] static OperatingSystemFamily operatingSystemFamily();
    [[nodiscard]] static int systemMemorySize();
    // The result is at least 1, whatever is stored.
    [[nodiscard]] static int processorCount();
    [[nodiscard]] static std::string processorType();
    [[nodiscard]] static std::string graphicsDeviceName();
    [[nodiscard]] static std::string graphicsDeviceVendor();
    [[nodiscard]] static int graphicsMemorySize();
    [[nodiscard]] static bool supportsComputeShaders();
    [[nodiscard]] static bool supportsInstancing();
    [[nodiscard]] static bool supports32bitsIndexBuffer();
    [[nodiscard]] static int supportedRenderTargetCount();
    [[nodiscard]] static int supportsMultisampledTextures();
    [[nodiscard]] static int maxTextureSize();
    [[nodiscard]] static bool supportsVertexPrograms();

    // Host: replaces all values at once.
    static void Set(Values values);
    // Returns a copy, so editing it changes nothing until it is passed to Set. To change one
    // value, call Get, edit the field and call Set; a Set made by another thread in between would
    // be overwritten.
    [[nodiscard]] static Values Get();
    static void Reset();
};

} // namespace engine
