// The stored preferences file: loaded, changed and saved back (merged into the file on disk).
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace {

// Stores each input as the preferences file in a temporary folder, then reads, changes and saves
// preferences through the engine's calls. The folder's name is made once per process, but its
// content is removed and rebuilt for each input. The data path and the file must be in place
// before the first preference is read.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "rpg-fuzz-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so afterwards it holds the real
        // folder name.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Debug::SetEchoToStderr(false);
    const std::filesystem::path folder = Folder();
    std::error_code ec;
    // Clears what the previous input saved; failures go into the error code instead of throwing.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    engine::Application::set_persistentDataPath(folder.string());
    const auto file = folder / std::string(engine::PlayerPrefs::kFileName);
    engine::Files::WriteAllBytesAtomic(file, std::span<const std::uint8_t>(data, size));

    engine::PlayerPrefs::Reset();
    (void)engine::PlayerPrefs::GetInt("musicVolume");
    (void)engine::PlayerPrefs::GetFloat("soundVolume");
    (void)engine::PlayerPrefs::GetString("userToken");
    engine::PlayerPrefs::SetInt("musicVolume", 5);
    engine::PlayerPrefs::DeleteKey("soundVolume");
    (void)engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Reset();
    return 0;
}
