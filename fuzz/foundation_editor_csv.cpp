// The authoring reader's table parse, with its settings, and a walk over what it kept.
#include "fuzz/support/FuzzSupport.h"

#include "foundation/EditorConfigCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    rpg::EditorConfigCSV reader;
    const rpg::EditorConfigCSV::Table table = reader.GetData("FuzzCfg", rpgfuzz::AsText(data, size));
    std::size_t cells = 0;
    for (const auto& [id, row] : table) cells += row.size() + id.size();
    (void)cells;
    (void)reader.GetId2Key("id", "1", "FuzzCfg");
    rpgfuzz::ResetAll();
    return 0;
}
