/*
 * Holds one shared set of device values that the host replaces as a whole and callers read one by
 * one. Most getters hand a member pointer to a common reader, which copies the field under the
 * mutex. The processor count alone adds a step, asking the machine when no positive count is
 * stored.
 */
#include "platform/engine/SystemInfo.h"

#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

std::mutex g_lock;
SystemInfo::Values g_values;

// The member pointer picks the field and T follows from its type. The return value is copied while
// the lock is held, so a string stays valid after a later Set.
template <typename T> T Read(T SystemInfo::Values::*field) {
    std::lock_guard lock(g_lock);
    return g_values.*field;
}

} // namespace

std::string SystemInfo::deviceModel() {
    return Read(&Values::deviceModel);
}
std::string SystemInfo::deviceName() {
    return Read(&Values::deviceName);
}
std::string SystemInfo::deviceUniqueIdentifier() {
    return Read(&Values::deviceUniqueIdentifier);
}
std::string SystemInfo::operatingSystem() {
    return Read(&Values::operatingSystem);
}
SystemInfo::OperatingSystemFamily SystemInfo::operatingSystemFamily() {
    return Read(&Values::operatingSystemFamily);
}
int SystemInfo::systemMemorySize() {
    return Read(&Values::systemMemorySize);
}

int SystemInfo::processorCount() {
    const int set = Read(&Values::processorCount);
    if (set > 0) return set;
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library may report 0 when the count is unknown; 1 is returned then, so callers
    // can size a pool or divide by it.
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string SystemInfo::processorType() {
    return Read(&Values::processorType);
}
std::string SystemInfo::graphicsDeviceName() {
    return Read(&Values::graphicsDeviceName);
}
std::string SystemInfo::graphicsDeviceVendor() {
    return Read(&Values::graphicsDeviceVendor);
}
int SystemInfo::graphicsMemorySize() {
    return Read(&Values::graphicsMemorySize);
}
bool SystemInfo::supportsComputeShaders() {
    return Read(&Values::supportsComputeShaders);
}
bool SystemInfo::supportsInstancing() {
    return Read(&Values::supportsInstancing);
}
bool SystemInfo::supports32bitsIndexBuffer() {
    return Read(&Values::supports32bitsIndexBuffer);
}
int SystemInfo::supportedRenderTargetCount() {
    return Read(&Values::supportedRenderTargetCount);
}
int SystemInfo::supportsMultisampledTextures() {
    return Read(&Values::supportsMultisampledTextures);
}
int SystemInfo::maxTextureSize() {
    return Read(&Values::maxTextureSize);
}
bool SystemInfo::supportsVertexPrograms() {
    return Read(&Values::supportsVertexPrograms);
}

void SystemInfo::Set(Values values) {
    std::lock_guard lock(g_lock);
    // One assignment under the lock keeps readers from seeing a half-replaced set.
    g_values = std::move(values);
}

SystemInfo::Values SystemInfo::Get() {
    std::lock_guard lock(g_lock);
    return g_values;
}

void SystemInfo::Reset() {
    // Takes no lock itself because Set does, and the mutex is not recursive.
    Set(Values{});
}

} // namespace engine
