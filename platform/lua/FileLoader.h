// The script loader: asked for every script the binding runs or requires.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luabind {

// The loader the binding uses is the one made last (a default one when none exists). A
// derived loader answers from its own sources first and falls back on ReadFile of this base,
// which reads from the search paths.
class FileLoader {
public:
    FileLoader();
    virtual ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    [[nodiscard]] static FileLoader& Instance();

    // The bytes of the script `name` ("Core/LuaMain", "LuaMain.lua"; ".lua" is implied), or
    // nothing. Every place looked at is added to `tried`, so a miss can say where it looked.
    [[nodiscard]] virtual std::optional<std::string> ReadFile(std::string_view name, std::vector<std::string>& tried);

    // Directories searched in the order added.
    void AddSearchPath(std::string path);
    void RemoveSearchPath(std::string_view path);
    [[nodiscard]] std::vector<std::string> SearchPaths() const;

    // "Core/LuaMain" -> "Core/LuaMain.lua"; names ending in ".lua" stay as they are.
    [[nodiscard]] static std::string WithLuaExtension(std::string_view name);
    // Refuses what could leave the search paths: absolute names, "..", drive or scheme prefixes.
    [[nodiscard]] static bool IsSafeName(std::string_view name) noexcept;

private:
    std::vector<std::string> m_searchPaths;
};

} // namespace luabind
