// The stored preferences file: loaded on first use, read, changed and saved back whole.
#include "fuzz/support/FuzzSupport.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    const std::filesystem::path root = rpgfuzz::ScratchFolder() / "persistent";
    // Has to be in place before the first PlayerPrefs call, which loads the stored file.
    rpgfuzz::WriteFile(root / std::string(engine::PlayerPrefs::kFileName), rpgfuzz::AsText(data, size));
    engine::Application::set_persistentDataPath(root.string());
    using engine::PlayerPrefs;
    // Each key is read as all three kinds, so a stored value is also requested as a type it may
    // not have.
    for (const char* key : {"musicVolume", "soundVolume", "soundMute", "userToken"}) {
        (void)PlayerPrefs::HasKey(key);
        (void)PlayerPrefs::GetInt(key);
        (void)PlayerPrefs::GetFloat(key);
        (void)PlayerPrefs::GetString(key);
    }
    // The bytes FF and FE never occur in valid UTF-8, so the round trip also covers strings of raw
    // bytes.
    const std::string text = "\xff\xfe text that is not UTF-8";
    PlayerPrefs::SetInt("fuzzInt", 7);
    PlayerPrefs::SetString("fuzzText", text);
    // A failed save is tolerated: the comparison is then skipped.
    if (PlayerPrefs::Save()) {
        // What was saved reads back.
        PlayerPrefs::Reset();
        if (PlayerPrefs::GetInt("fuzzInt") != 7 || PlayerPrefs::GetString("fuzzText") != text) std::abort();
    }
    rpgfuzz::ResetAll();
    return 0;
}
