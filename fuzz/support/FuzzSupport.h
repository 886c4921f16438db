// What the fuzz targets share: a quiet log, a scratch folder, and a clean engine and system
// after every input, so that one input never changes what the next one does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ConfigMgr.h"

namespace rpgfuzz {

// Once per process: the engine's log is no longer echoed to stderr.
void Quiet();

// Quiet, and the system's own log switched off as well (for targets that log on every row).
void QuietAll();

// A folder of this process under the temporary folder, removed when the process ends.
[[nodiscard]] const std::filesystem::path& ScratchFolder();

// Replaces the file with the bytes, making its folder first.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// The config manager reads these tables, and from the XML folder these texts (a placeholder
// document when none is given, so that the manager completes its load).
void ServeConfig(std::vector<rpg::ConfigText> tables, std::vector<rpg::ConfigText> xml = {});

// The same text served as every one of the named tables.
void ServeConfigText(std::string_view text, std::initializer_list<std::string> names);

// The engine, every singleton and the system's static state back to those of a fresh process.
void ResetAll();

[[nodiscard]] inline std::string_view AsText(const std::uint8_t* data, std::size_t size) noexcept {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

} // namespace rpgfuzz
