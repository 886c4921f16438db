// The host's configuration file, read beside the folders the sample configuration names.
#include "fuzz/support/FuzzSupport.h"

#include "host/HostConfig.h"

#include <string>

// Writes the input as host.json inside a scratch content tree and runs the loader on it, ignoring
// the outcome. The scene file and package folder are laid out once per process, and the
// configuration is written again for each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    const std::filesystem::path& root = rpgfuzz::ScratchFolder();
    // A static initialiser runs once, so later inputs skip this disk work.
    static const bool laidOut = [&root] {
        rpgfuzz::WriteFile(root / "content" / "sample" / "Assets" / "Scenes" / "Sample.scene", "{\"objects\": []}");
        std::filesystem::create_directories(root / "build" / "default" / "sample-package");
        return true;
    }();
    (void)laidOut;
    const std::filesystem::path file = root / "content" / "sample" / "host.json";
    rpgfuzz::WriteFile(file, rpgfuzz::AsText(data, size));
    std::string error;
    (void)host::LoadHostConfig(file, &error);
    rpgfuzz::ResetAll();
    return 0;
}
