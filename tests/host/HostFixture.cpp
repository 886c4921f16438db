/*
 * Builds the JSON configurations of the host tests as text and runs the host on them in the
 * fixture's temporary folder. Each run through RunHost overwrites host.json but leaves the
 * persistent folder alone, so a second run in one test meets the state the first one stored.
 */
#include "tests/host/HostFixture.h"

#include "tests/fixtures/FileHelpers.h"

#include <nlohmann/json.hpp>

namespace rpgtest {

HostOutcome HostFixture::RunHost(const std::string& config) {
    HostProgram host(temp.Write("host.json", config), temp.path());
    return host.Run();
}

HostOutcome HostFixture::RunHostWith(std::vector<std::string> arguments) {
    HostProgram host(std::move(arguments), temp.path());
    return host.Run();
}

std::string HostFixture::Config(const std::string& extra) {
    // The extra text lands just before the closing brace, so it must start with a comma or be
    // empty.
    return R"({"content": "content", "package": "package", "persistentRoot": "persistent")" + extra + "}";
}

std::string HostFixture::SampleConfig(const std::string& package, const std::string& content) {
    // The game's layers as the sample configuration names them: culled decoration goes to "Hide".
    const std::string layers =
        nlohmann::json::parse(ReadFile(std::string(RPG_SOURCE_DIR) + "/content/sample/host.json")).at("layers").dump();
    // Tests search this text for "seconds": 4 and replace it, so its spelling and spacing must
    // stay as they are.
    return R"({"content": ")" + content + R"(", "package": ")" + package + R"(", "persistentRoot": "persistent",
        "frameTime": 0.033333335, "limits": {"seconds": 4}, "scenes": ["Assets/Scenes/Sample.scene"],
        "firstScene": "Sample", "logLevel": 2, "layers": )" +
           layers + "}";
}

void HostFixture::WriteIdleScene() const {
    temp.Write("content/Assets/Scenes/Idle.scene", R"({"objects": [{"name": "Root", "components": [
            {"type": "SampleTicker", "properties": {"message": "idle ticking"}}]}]})");
}

} // namespace rpgtest
