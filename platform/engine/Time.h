// Engine time. The host drives it frame by frame: with a fixed frame time a run is reproducible.
#pragma once

namespace engine {

class Time {
public:
    // Scaled by timeScale and capped by maximumDeltaTime; inside FixedUpdate, the fixed step.
    [[nodiscard]] static float deltaTime() noexcept;
    [[nodiscard]] static float unscaledDeltaTime() noexcept;
    [[nodiscard]] static float time() noexcept;
    [[nodiscard]] static double timeAsDouble() noexcept;
    [[nodiscard]] static float unscaledTime() noexcept;
    [[nodiscard]] static double unscaledTimeAsDouble() noexcept;
    // Unscaled time given by the host since start-up, frame time included.
    [[nodiscard]] static float realtimeSinceStartup() noexcept;
    [[nodiscard]] static double realtimeSinceStartupAsDouble() noexcept;
    [[nodiscard]] static int frameCount() noexcept;

    [[nodiscard]] static float timeScale() noexcept;
    static void set_timeScale(float value) noexcept; // negative values are taken as 0

    [[nodiscard]] static float fixedDeltaTime() noexcept;
    static void set_fixedDeltaTime(float value) noexcept; // ignored unless positive
    [[nodiscard]] static float fixedTime() noexcept;
    [[nodiscard]] static bool inFixedTimeStep() noexcept;

    [[nodiscard]] static float maximumDeltaTime() noexcept;
    static void set_maximumDeltaTime(float value) noexcept; // ignored unless positive

    static void Reset() noexcept;
};

} // namespace engine
