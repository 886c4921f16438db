// Application-wide settings of the engine. The host sets them from its configuration;
// the system reads them. Quit only records the request: the frame loop acts on it.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The usual engine's platform numbering; the headless host plays an Android phone by default.
enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
public:
    // Writable root of the application's own files (preferences, logs, downloads).
    [[nodiscard]] static std::string persistentDataPath();
    static void set_persistentDataPath(std::string path);
    // The package: on the phone the application archive, here a folder holding "assets/".
    [[nodiscard]] static std::string dataPath();
    static void set_dataPath(std::string path);
    // "jar:file://" + dataPath + "!/assets" unless the host sets another value.
    [[nodiscard]] static std::string streamingAssetsPath();
    static void set_streamingAssetsPath(std::string path);

    [[nodiscard]] static RuntimePlatform platform();
    static void set_platform(RuntimePlatform p);
    [[nodiscard]] static bool isEditor();
    [[nodiscard]] static bool isMobilePlatform();
    [[nodiscard]] static std::string version();
    static void set_version(std::string v);
    [[nodiscard]] static std::string identifier();
    static void set_identifier(std::string id);
    [[nodiscard]] static std::string engineVersion();
    static void set_engineVersion(std::string v);

    [[nodiscard]] static bool isPlaying();
    static void set_isPlaying(bool playing);
    [[nodiscard]] static bool runInBackground();
    static void set_runInBackground(bool on);
    // Kept for readers; the headless frame loop does not pace itself by it.
    [[nodiscard]] static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    [[nodiscard]] static ThreadPriority backgroundLoadingPriority();
    static void set_backgroundLoadingPriority(ThreadPriority p);
    [[nodiscard]] static NetworkReachability internetReachability();
    static void set_internetReachability(NetworkReachability r);

    // Records a quit request; the frame loop runs the quit callbacks and ends.
    static void Quit(int exitCode = 0);
    [[nodiscard]] static bool IsQuitRequested();
    [[nodiscard]] static int QuitExitCode();

    // Back to the defaults; clears a quit request.
    static void Reset();
};

// Quality settings: kept, no effect on the headless engine.
class QualitySettings {
public:
    // 0 (off) to 4; other values are clamped.
    [[nodiscard]] static int vSyncCount();
    static void set_vSyncCount(int count);
    // Clamped to the range of the quality names.
    [[nodiscard]] static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    [[nodiscard]] static const std::vector<std::string>& names();
    [[nodiscard]] static int asyncUploadBufferSize();
    static void set_asyncUploadBufferSize(int megabytes);
    [[nodiscard]] static int asyncUploadTimeSlice();
    static void set_asyncUploadTimeSlice(int milliseconds);

    static void Reset();
};

} // namespace engine
