#include "fuzz/support/FuzzSupport.h"

#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace rpgfuzz {
namespace {

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rpg-fuzz-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            std::perror("rpg-fuzz: cannot make a scratch folder");
            std::abort();
        }
        m_path = buffer.data();
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

void Quiet() {
    static const bool once = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)once;
}

void QuietAll() {
    static const bool once = [] {
        Quiet();
        rpg::DebugHelper::set_enableLog(false);
        return true;
    }();
    (void)once;
}

const std::filesystem::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.path();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "rpg-fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
}

void ServeConfig(std::vector<rpg::ConfigText> tables, std::vector<rpg::ConfigText> xml) {
    if (xml.empty()) xml.push_back({"FuzzXml", "<none/>"});
    rpg::ConfigMgr::SetContentSource(
        [tables = std::move(tables), xml = std::move(xml)](const std::string& folder, const std::string&,
                                                           rpg::ConfigMgr::Delivery deliver) {
            deliver(folder == rpg::Constants::XmlConfig ? xml : tables);
        });
}

void ServeConfigText(std::string_view text, std::initializer_list<std::string> names) {
    std::vector<rpg::ConfigText> tables;
    for (const std::string& name : names) tables.push_back({name, std::string(text)});
    ServeConfig(std::move(tables));
}

void ResetAll() {
    engine::Engine::Reset();
    rpg::internal::DestroyAllSingletons();
    rpg::internal::ForgetAllComponentSingletons();
    rpg::DebugHelper::ResetStatics();
    rpg::FileSystem::ResetCache();
    Quiet();
}

} // namespace rpgfuzz
