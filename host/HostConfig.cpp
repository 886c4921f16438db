#include "host/HostConfig.h"

#include "platform/engine/Asset.h"
#include "platform/engine/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace host {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct ConfigError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& key, const std::string& what) {
    throw ConfigError{"\"" + key + "\": " + what};
}

void CheckKeys(const Json& object, const std::string& where, const std::set<std::string>& allowed) {
    for (const auto& [key, value] : object.items())
        if (!allowed.contains(key)) Fail(where.empty() ? key : where + "." + key, "unknown key");
}

const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

std::string Text(const Json& value, const std::string& key) {
    if (!value.is_string() || value.get<std::string>().empty()) Fail(key, "expected a non-empty text");
    return value.get<std::string>();
}

double Number(const Json& value, const std::string& key, double min, double max) {
    if (!value.is_number()) Fail(key, "expected a number");
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
        std::ostringstream range;
        range << "must lie in " << min << " .. " << max;
        Fail(key, range.str());
    }
    return v;
}

std::int64_t Integer(const Json& value, const std::string& key, std::int64_t min, std::int64_t max) {
    if (!value.is_number_integer()) Fail(key, "expected an integer");
    // An unsigned value above the signed range must not wrap round to a negative one.
    const std::optional<std::int64_t> v = engine::JsonInteger(value);
    const std::string range = "must lie in " + std::to_string(min) + " .. " + std::to_string(max);
    if (!v) Fail(key, "out of range: " + range);
    if (*v < min || *v > max) Fail(key, range);
    return *v;
}

fs::path Folder(const Json& value, const std::string& key, const fs::path& base, bool mustExist) {
    const fs::path path = (base / Text(value, key)).lexically_normal();
    std::error_code ec;
    if (mustExist && !fs::is_directory(path, ec)) Fail(key, "no such folder: " + path.string());
    return path;
}

engine::ScreenOrientation Orientation(const Json& value, const std::string& key) {
    static const std::pair<const char*, engine::ScreenOrientation> names[] = {
        {"Portrait", engine::ScreenOrientation::Portrait},
        {"PortraitUpsideDown", engine::ScreenOrientation::PortraitUpsideDown},
        {"LandscapeLeft", engine::ScreenOrientation::LandscapeLeft},
        {"LandscapeRight", engine::ScreenOrientation::LandscapeRight},
        {"AutoRotation", engine::ScreenOrientation::AutoRotation},
    };
    const std::string text = Text(value, key);
    for (const auto& [name, orientation] : names)
        if (text == name) return orientation;
    Fail(key, "expected Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight or AutoRotation");
}

void ReadScreen(const Json& screen, HostConfig& config) {
    if (!screen.is_object()) Fail("screen", "expected an object");
    CheckKeys(screen, "screen", {"width", "height", "dpi", "orientation", "safeArea"});
    if (auto* v = Find(screen, "width")) config.screenWidth = static_cast<int>(Integer(*v, "screen.width", 1, 16384));
    if (auto* v = Find(screen, "height"))
        config.screenHeight = static_cast<int>(Integer(*v, "screen.height", 1, 16384));
    if (auto* v = Find(screen, "dpi")) config.screenDpi = static_cast<float>(Number(*v, "screen.dpi", 1, 2000));
    if (auto* v = Find(screen, "orientation")) config.orientation = Orientation(*v, "screen.orientation");
    if (auto* v = Find(screen, "safeArea")) {
        if (!v->is_array() || v->size() != 4) Fail("screen.safeArea", "expected [x, y, width, height]");
        float r[4];
        for (std::size_t i = 0; i < 4; ++i) r[i] = static_cast<float>(Number((*v)[i], "screen.safeArea", 0, 16384));
        config.safeArea = engine::Rect(r[0], r[1], r[2], r[3]);
    }
}

void ReadDevice(const Json& device, HostConfig& config) {
    if (!device.is_object()) Fail("device", "expected an object");
    CheckKeys(
        device, "device",
        {"model", "name", "uniqueIdentifier", "operatingSystem", "memorySize", "processorCount", "graphicsDeviceName"});
    auto& d = config.device;
    if (auto* v = Find(device, "model")) d.deviceModel = Text(*v, "device.model");
    if (auto* v = Find(device, "name")) d.deviceName = Text(*v, "device.name");
    if (auto* v = Find(device, "uniqueIdentifier")) d.deviceUniqueIdentifier = Text(*v, "device.uniqueIdentifier");
    if (auto* v = Find(device, "operatingSystem")) d.operatingSystem = Text(*v, "device.operatingSystem");
    if (auto* v = Find(device, "memorySize"))
        d.systemMemorySize = static_cast<int>(Integer(*v, "device.memorySize", 1, 1 << 24));
    if (auto* v = Find(device, "processorCount"))
        d.processorCount = static_cast<int>(Integer(*v, "device.processorCount", 1, 1024));
    if (auto* v = Find(device, "graphicsDeviceName")) d.graphicsDeviceName = Text(*v, "device.graphicsDeviceName");
}

void ReadLimits(const Json& limits, HostConfig& config) {
    if (!limits.is_object()) Fail("limits", "expected an object");
    CheckKeys(limits, "limits", {"frames", "seconds"});
    // Without a limit the run would only end when the application quits.
    if (limits.empty()) Fail("limits", "give \"frames\" or \"seconds\"");
    if (auto* v = Find(limits, "frames")) config.frameLimit = Integer(*v, "limits.frames", 1, std::int64_t{1} << 40);
    if (auto* v = Find(limits, "seconds")) config.secondsLimit = Number(*v, "limits.seconds", 1e-6, 1e9);
}

void ReadNetwork(const Json& network, const fs::path& base, HostConfig& config) {
    if (!network.is_object()) Fail("network", "expected an object");
    CheckKeys(network, "network",
              {"ipEchoUrl", "localIpProbe", "gameServerHost", "gameServerPort", "gameServerPeer", "gameServerKeyFile"});
    if (auto* v = Find(network, "ipEchoUrl")) config.ipEchoUrl = Text(*v, "network.ipEchoUrl");
    if (auto* v = Find(network, "localIpProbe")) config.localIpProbe = Text(*v, "network.localIpProbe");
    // An empty host leaves the game server out of the run.
    if (auto* v = Find(network, "gameServerHost")) {
        if (!v->is_string()) Fail("network.gameServerHost", "expected a text");
        config.gameServerHost = v->get<std::string>();
    }
    if (auto* v = Find(network, "gameServerPort"))
        config.gameServerPort = static_cast<int>(Integer(*v, "network.gameServerPort", 0, 65535));
    if (auto* v = Find(network, "gameServerPeer"))
        config.gameServerPeer = (base / Text(*v, "network.gameServerPeer")).lexically_normal();
    if (auto* v = Find(network, "gameServerKeyFile"))
        config.gameServerKeyFile = (base / Text(*v, "network.gameServerKeyFile")).lexically_normal();
}

void ReadPreferences(const Json& prefs, HostConfig& config) {
    if (!prefs.is_object()) Fail("preferences", "expected an object of keys and values");
    for (const auto& [key, value] : prefs.items()) {
        StoredPreference pref;
        pref.key = key;
        if (value.is_number_integer()) {
            pref.intValue = static_cast<int>(Integer(value, "preferences." + key, INT32_MIN, INT32_MAX));
        } else if (value.is_number()) {
            pref.kind = StoredPreference::Kind::Float;
            pref.floatValue = static_cast<float>(Number(value, "preferences." + key, -3.4e38, 3.4e38));
        } else if (value.is_string()) {
            pref.kind = StoredPreference::Kind::Text;
            pref.textValue = value.get<std::string>();
        } else {
            Fail("preferences." + key, "expected an integer, a number or a text");
        }
        config.preferences.push_back(std::move(pref));
    }
}

void ReadLayers(const Json& layers, HostConfig& config) {
    if (!layers.is_object()) Fail("layers", "expected an object of layer numbers and names");
    for (const auto& [key, value] : layers.items()) {
        const std::string where = "layers." + key;
        int layer = -1;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
        if (ec != std::errc() || end != key.data() + key.size() || layer < 0 || layer > 31)
            Fail(where, "expected a layer number 0 .. 31");
        config.layers.emplace_back(layer, Text(value, where));
    }
}

std::vector<fs::path> DefaultScenes(const fs::path& content) {
    std::vector<fs::path> scenes;
    std::error_code ec;
    for (fs::directory_iterator it(content / "Assets" / "Scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".scene") scenes.push_back(it->path());
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

HostConfig Read(const Json& j, const fs::path& base) {
    if (!j.is_object()) throw ConfigError{"expected a JSON object"};
    CheckKeys(j, "",
              {"content", "package", "persistentRoot", "resources", "frameTime", "fixedStep", "limits", "screen",
               "device", "scenes", "firstScene", "randomSeed", "logLevel", "logFolderMiB", "network", "preferences",
               "layers", "sampleBattle"});
    HostConfig config;
    const Json* content = Find(j, "content");
    if (content == nullptr) Fail("content", "missing");
    config.content = Folder(*content, "content", base, true);
    const Json* package = Find(j, "package");
    if (package == nullptr) Fail("package", "missing");
    config.package = Folder(*package, "package", base, false);
    const Json* persistent = Find(j, "persistentRoot");
    if (persistent == nullptr) Fail("persistentRoot", "missing");
    config.persistentRoot = Folder(*persistent, "persistentRoot", base, false);
    config.resources = config.content / "Resources";
    if (auto* v = Find(j, "resources")) config.resources = Folder(*v, "resources", config.content, false);

    if (auto* v = Find(j, "frameTime")) config.frameTime = static_cast<float>(Number(*v, "frameTime", 1e-4, 10));
    if (auto* v = Find(j, "fixedStep")) config.fixedStep = static_cast<float>(Number(*v, "fixedStep", 1e-4, 10));
    if (auto* v = Find(j, "limits")) ReadLimits(*v, config);
    if (auto* v = Find(j, "screen")) ReadScreen(*v, config);
    if (auto* v = Find(j, "device")) ReadDevice(*v, config);
    if (auto* v = Find(j, "randomSeed"))
        config.randomSeed = static_cast<int>(Integer(*v, "randomSeed", INT32_MIN, INT32_MAX));
    if (auto* v = Find(j, "network")) ReadNetwork(*v, base, config);
    if (auto* v = Find(j, "logLevel")) config.logLevel = static_cast<int>(Integer(*v, "logLevel", 0, 2));
    if (auto* v = Find(j, "logFolderMiB")) config.logFolderMiB = Integer(*v, "logFolderMiB", 1, 1 << 20);
    if (auto* v = Find(j, "preferences")) ReadPreferences(*v, config);
    if (auto* v = Find(j, "layers")) ReadLayers(*v, config);
    if (auto* v = Find(j, "sampleBattle")) {
        config.sampleBattle = Text(*v, "sampleBattle");
        if (config.sampleBattle != "normal" && config.sampleBattle != "skirmish")
            Fail("sampleBattle", "expected \"normal\" or \"skirmish\"");
    }

    if (auto* v = Find(j, "scenes")) {
        if (!v->is_array() || v->empty()) Fail("scenes", "expected a non-empty array of scene files");
        for (std::size_t i = 0; i < v->size(); ++i) {
            const std::string key = "scenes[" + std::to_string(i) + "]";
            const fs::path file = (config.content / Text((*v)[i], key)).lexically_normal();
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) Fail(key, "no such scene file: " + file.string());
            config.scenes.push_back(file);
        }
    } else {
        config.scenes = DefaultScenes(config.content);
        if (config.scenes.empty())
            Fail("scenes", "missing, and no .scene file in " + (config.content / "Assets" / "Scenes").string());
    }
    if (auto* v = Find(j, "firstScene")) {
        config.firstScene = Text(*v, "firstScene");
        const bool listed = std::any_of(config.scenes.begin(), config.scenes.end(), [&](const fs::path& p) {
            return engine::internal::AssetNameOf(p.string()) == config.firstScene;
        });
        if (!listed) Fail("firstScene", "'" + config.firstScene + "' is not among the scenes");
    } else {
        config.firstScene = engine::internal::AssetNameOf(config.scenes.front().string());
    }
    return config;
}

} // namespace

std::optional<HostConfig> LoadHostConfig(const fs::path& file, std::string* error) {
    const auto fail = [&](const std::string& message) {
        if (error != nullptr) *error = file.string() + ": " + message;
        return std::nullopt;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) return fail("is a folder, not a configuration file");
    if (fs::exists(status) && !fs::is_regular_file(status)) return fail("is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(ec ? "cannot read the file (" + ec.message() + ")" : "cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("cannot read the file");
    std::string parseError;
    const std::optional<Json> json = engine::ParseJsonText(text.str(), file.string(), &parseError);
    if (!json) {
        if (error != nullptr) *error = parseError;
        return std::nullopt;
    }
    try {
        return Read(*json, file.parent_path());
    } catch (const ConfigError& e) {
        return fail(e.message);
    } catch (const Json::exception& e) {
        // A check missed above must still fail this read, not the program.
        return fail(engine::JsonExceptionText(e));
    }
}

} // namespace host
