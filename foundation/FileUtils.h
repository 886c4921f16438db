// File-path helpers and file listings.
//
// ExtractAssetRelativePath, ExtractPureName, ExtractParent and RemoveParent read "\" as "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class FileUtils {
public:
    // Files directly in dir whose names match filter ("*" any run, "?" one character, "*.*" every
    // file), in name order. With a non-empty option only files whose lower-cased extension, dot
    // included, occurs in option pass (a file without an extension always passes). A missing or
    // unreadable dir is logged and gives no files.
    [[nodiscard]] static std::vector<std::string> TraverseFiles(const std::string& dir, std::string_view filter,
                                                                std::string_view option);
    // The same over dir and all its sub-folders (links to folders are not followed).
    [[nodiscard]] static std::vector<std::string> TraverseAllFiles(const std::string& dir, std::string_view filter,
                                                                   std::string_view option);

    // From the first "Assets" to the end; empty when there is none.
    [[nodiscard]] static std::string ExtractAssetRelativePath(std::string_view filePath);
    // The text before the last "."; unchanged when there is none.
    [[nodiscard]] static std::string RemoveExtension(std::string_view fileName);
    [[nodiscard]] static bool HasExtension(std::string_view fileName);
    // The text after the last "/"; unchanged when there is none.
    [[nodiscard]] static std::string ExtractPureName(std::string_view filePath);
    // dir = the text before the last "/" and true; dir emptied and false when there is none.
    static bool ExtractParent(std::string_view filePath, std::string& dir);
    // When filePath contains parent: filePath without its first parent length + 1 characters
    // ("" when that is all of it); else filePath.
    [[nodiscard]] static std::string RemoveParent(std::string_view parent, std::string_view filePath);
    // Deletes the local document folder with everything in it.
    static void ClearPersitentResource();
};

} // namespace rpg
