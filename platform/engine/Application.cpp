/*
 * Holds the process-wide application and quality settings in two static records behind one mutex.
 * Plain getters and setters pass a member pointer to four small templates, which lock, copy one
 * field in or out and unlock. Methods that touch several fields at once, such as Quit and the two
 * Reset methods, take the lock themselves and must not call those templates while holding it,
 * because the mutex is not recursive. A quit request is only stored here; readers poll for it with
 * IsQuitRequested and QuitExitCode.
 */
#include "platform/engine/Application.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// The member initializers are the defaults that Application::Reset restores, so a new field needs
// its default here and no change in Reset.
struct AppState {
    std::string persistentDataPath;
    std::string dataPath;
    std::string streamingAssetsPath; // empty: derived from dataPath
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string version = "1.0.0";
    std::string identifier = "com.rpg.headless";
    std::string engineVersion = "headless-1.0";
    bool isPlaying = true;
    bool runInBackground = false;
    int targetFrameRate = -1;
    ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool quitRequested = false;
    int quitExitCode = 0;
};

struct QualityState {
    int vSyncCount = 1;
    // An index into kQualityNames: 3 is "High".
    int level = 3;
    int asyncUploadBufferSize = 16;
    int asyncUploadTimeSlice = 2;
};

// Paths may be read from worker threads (file logging), so the state is guarded.
std::mutex g_lock;
AppState g_app;
QualityState g_quality;

// Never changes after start-up, which is why names() can return it by reference without taking the
// lock.
const std::vector<std::string> kQualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};

// Returns a copy made while the lock is held. A reference to a string field would let the caller
// read it while another thread replaces it.
template <typename T> T Read(T AppState::*field) {
    std::lock_guard lock(g_lock);
    return g_app.*field;
}

// T is deduced from both arguments, so the value must have exactly the field's type. The string is
// built before the lock is taken and only moved in under it.
template <typename T> void Write(T AppState::*field, T value) {
    std::lock_guard lock(g_lock);
    g_app.*field = std::move(value);
}

template <typename T> T ReadQ(T QualityState::*field) {
    std::lock_guard lock(g_lock);
    return g_quality.*field;
}

// Stores what it is given; range limits are applied by the callers that have them.
template <typename T> void WriteQ(T QualityState::*field, T value) {
    std::lock_guard lock(g_lock);
    g_quality.*field = value;
}

} // namespace

std::string Application::persistentDataPath() {
    return Read(&AppState::persistentDataPath);
}
void Application::set_persistentDataPath(std::string path) {
    Write(&AppState::persistentDataPath, std::move(path));
}
std::string Application::dataPath() {
    return Read(&AppState::dataPath);
}
void Application::set_dataPath(std::string path) {
    Write(&AppState::dataPath, std::move(path));
}

std::string Application::streamingAssetsPath() {
    // Locks directly because the result depends on two fields that must come from the same moment.
    // Calling Read from here would lock the mutex a second time on the same thread.
    std::lock_guard lock(g_lock);
    if (!g_app.streamingAssetsPath.empty()) return g_app.streamingAssetsPath;
    return "jar:file://" + g_app.dataPath + "!/assets";
}
// Setting an empty path brings back the one derived from dataPath.
void Application::set_streamingAssetsPath(std::string path) {
    Write(&AppState::streamingAssetsPath, std::move(path));
}

RuntimePlatform Application::platform() {
    return Read(&AppState::platform);
}
void Application::set_platform(RuntimePlatform p) {
    Write(&AppState::platform, p);
}

bool Application::isEditor() {
    // Read once, so that the comparisons see one value even if another thread changes the platform
    // in between.
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::version() {
    return Read(&AppState::version);
}
void Application::set_version(std::string v) {
    Write(&AppState::version, std::move(v));
}
std::string Application::identifier() {
    return Read(&AppState::identifier);
}
void Application::set_identifier(std::string id) {
    Write(&AppState::identifier, std::move(id));
}
std::string Application::engineVersion() {
    return Read(&AppState::engineVersion);
}
void Application::set_engineVersion(std::string v) {
    Write(&AppState::engineVersion, std::move(v));
}

bool Application::isPlaying() {
    return Read(&AppState::isPlaying);
}
void Application::set_isPlaying(bool playing) {
    Write(&AppState::isPlaying, playing);
}
bool Application::runInBackground() {
    return Read(&AppState::runInBackground);
}
void Application::set_runInBackground(bool on) {
    Write(&AppState::runInBackground, on);
}
int Application::targetFrameRate() {
    return Read(&AppState::targetFrameRate);
}
void Application::set_targetFrameRate(int fps) {
    Write(&AppState::targetFrameRate, fps);
}
ThreadPriority Application::backgroundLoadingPriority() {
    return Read(&AppState::backgroundLoadingPriority);
}
void Application::set_backgroundLoadingPriority(ThreadPriority p) {
    Write(&AppState::backgroundLoadingPriority, p);
}
NetworkReachability Application::internetReachability() {
    return Read(&AppState::internetReachability);
}
void Application::set_internetReachability(NetworkReachability r) {
    Write(&AppState::internetReachability, r);
}

void Application::Quit(int exitCode) {
    std::lock_guard lock(g_lock);
    // The first request decides the exit code.
    if (g_app.quitRequested) return;
    // The test and both writes happen under one lock, so a reader that sees the request also finds
    // its exit code. After Quit(3) and then Quit(0) the code stays 3.
    g_app.quitRequested = true;
    g_app.quitExitCode = exitCode;
}
bool Application::IsQuitRequested() {
    return Read(&AppState::quitRequested);
}
// Returns 0 both before a request and after Quit(0); IsQuitRequested tells the two apart.
int Application::QuitExitCode() {
    return Read(&AppState::quitExitCode);
}

void Application::Reset() {
    std::lock_guard lock(g_lock);
    // Replaces the paths and identifiers the host has set as well, leaving the paths empty. The
    // quality settings have their own Reset.
    g_app = AppState{};
}

int QualitySettings::vSyncCount() {
    return ReadQ(&QualityState::vSyncCount);
}
void QualitySettings::set_vSyncCount(int count) {
    // Clamped before storing: -1 becomes 0 and 7 becomes 4.
    WriteQ(&QualityState::vSyncCount, count < 0 ? 0 : (count > 4 ? 4 : count));
}
int QualitySettings::GetQualityLevel() {
    return ReadQ(&QualityState::level);
}
// The second argument is accepted but ignored.
void QualitySettings::SetQualityLevel(int level, bool) {
    // Taken from the list, so adding a name widens the range. Six names give a last index of 5,
    // and a level of 9 is stored as 5.
    const int last = static_cast<int>(kQualityNames.size()) - 1;
    WriteQ(&QualityState::level, level < 0 ? 0 : (level > last ? last : level));
}
const std::vector<std::string>& QualitySettings::names() {
    return kQualityNames;
}
int QualitySettings::asyncUploadBufferSize() {
    return ReadQ(&QualityState::asyncUploadBufferSize);
}
void QualitySettings::set_asyncUploadBufferSize(int megabytes) {
    WriteQ(&QualityState::asyncUploadBufferSize, megabytes);
}
int QualitySettings::asyncUploadTimeSlice() {
    return ReadQ(&QualityState::asyncUploadTimeSlice);
}
void QualitySettings::set_asyncUploadTimeSlice(int milliseconds) {
    WriteQ(&QualityState::asyncUploadTimeSlice, milliseconds);
}

void QualitySettings::Reset() {
    std::lock_guard lock(g_lock);
    g_quality = QualityState{};
}

} // namespace engine
