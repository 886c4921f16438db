// One JSON text, as battle records carry an actor, read as an actor record over the sample
// content's tables; a record that reads is written and read again, which must give a record
// writing the same text (but for the fashion: its vectors are whole thousandths, which the
// recorder's conversion may move by one thousandth on the way) and holding the same base first
// attributes (the writer turns them from floats to ints, near the int range's ends too).
#include "actors/ActorData.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "fuzz/support/FuzzSupport.h"

#include "platform/engine/JsonText.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample content's tables and XML texts, read once.
const std::map<std::string, std::vector<rpg::ConfigText>>& SampleFolders() {
    static const std::map<std::string, std::vector<rpg::ConfigText>> folders = [] {
        const std::filesystem::path root = std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content";
        std::map<std::string, std::vector<rpg::ConfigText>> read;
        for (const auto& [folder, name] :
             {std::pair{rpg::Constants::CsvConfig, "Config"}, std::pair{rpg::Constants::XmlConfig, "Xml"}}) {
            for (const auto& entry : std::filesystem::directory_iterator(root / name)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                read[folder].push_back({entry.path().stem().string(), text.str()});
            }
        }
        return read;
    }();
    return folders;
}

void LoadTables() {
    rpg::ConfigMgr::SetContentSource(
        [](const std::string& folder, const std::string&, rpg::ConfigMgr::Delivery deliver) {
            const auto found = SampleFolders().find(folder);
            deliver(found != SampleFolders().end() ? found->second : std::vector<rpg::ConfigText>());
        });
    (void)rpg::ConfigMgr::Instance();
}

std::string Text(const rpg::ActorData& actor) {
    nlohmann::ordered_json json = actor.ToJson();
    json.erase("Fashion");
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::Quiet();
    LoadTables();
    const std::optional<nlohmann::json> json = engine::ParseJsonText(rpgfuzz::AsText(data, size), "fuzz", nullptr);
    if (json) {
        if (const std::shared_ptr<rpg::ActorData> first = rpg::ActorData::CreateActorFromJson(*json)) {
            const std::string written = Text(*first);
            const std::shared_ptr<rpg::ActorData> second = rpg::ActorData::CreateActorFromJson(first->ToJson());
            if (!second || Text(*second) != written) {
                std::abort(); // what one reading accepts, its own writing must give back
            }
            for (std::int32_t id = rpg::ActorData::Attr_STR; id <= rpg::ActorData::Attr_LUK; ++id) {
                if (first->GetBaseFirstAttr(id) != second->GetBaseFirstAttr(id)) {
                    std::abort(); // a first attribute came back as another value
                }
            }
            first->Dispose();
            second->Dispose();
        }
    }
    rpgfuzz::ResetAll();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
