// Bundle file names and header offsets: logical bundle names obscured with a key, and the
// filler bytes that precede the bundle data inside each file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rpg {

namespace internal {
// Lower-cases ASCII letters only; other bytes (UTF-8 sequences included) stay as they are.
[[nodiscard]] std::string ToLowerAscii(std::string_view text);
} // namespace internal

// One set of obscuring settings. The process-wide set lives in AssetsObscureUtil; the
// content packer computes names and offsets from the plan's set without touching it.
struct AssetsObscureConfig {
    std::string key; // empty: obscuring is off
    std::uint32_t offsetMin = 0;
    std::vector<std::int32_t> offsetValues; // positions in the 32-character file name

    [[nodiscard]] bool IsObscure() const noexcept { return !key.empty(); }
    // MD5 of the lower-cased abName + key, as 32 lower-case hexadecimal digits; abName when off.
    [[nodiscard]] std::string GetABFileName(std::string_view abName) const;
    // 0 when off, when the name is not 32 characters long or when there are no positions.
    [[nodiscard]] std::uint64_t GetABOffset(std::string_view abFileName) const;
    // Appends the setting lines of the mapping file (each ending in CR LF) for the set fields.
    void WriteInfoData(std::string* builder) const;
    // Key, minimum and every position in decimal, joined without separator; empty when off.
    [[nodiscard]] std::string GetUniqueValue() const;
};

class AssetsObscureUtil {
public:
    AssetsObscureUtil() = default;

    static constexpr std::string_view c_ObscureKey = "AssetsObscureKey";
    static constexpr std::string_view c_ObscureOffsetMin = "AssetsObscureOffsetMin";
    static constexpr std::string_view c_ObscureOffsetValues = "AssetsObscureOffsetValues";

    // Takes the three setting entries (by their lower-cased names) out of the mapping; a
    // setting that is absent keeps its current value.
    static void InitAssetsObscureConfig(std::unordered_map<std::string, std::string>& mapping);

    [[nodiscard]] static bool IsObscure();
    [[nodiscard]] static std::string GetABFileName(std::string_view abName);
    [[nodiscard]] static std::uint64_t GetABOffset(std::string_view abFileName);
    // "0"-"9" give 0-9, "a"-"f" and "A"-"F" give 10-15, anything else 0.
    [[nodiscard]] static int ConvertHexDigit(char c) noexcept;

    [[nodiscard]] static const std::string& GetObscureKey();
    [[nodiscard]] static std::uint32_t GetObscureOffsetMin();
    [[nodiscard]] static const std::vector<std::int32_t>& GetObscureOffsetValues();

    // Does nothing when the builder is absent.
    static void WriteInfoData(std::string* builder);
    [[nodiscard]] static std::string GetUniqueValue();

    // Logical bundle names that code computes (pass them through GetABFileName for the file).
    static constexpr std::string_view c_ManifestBundleName = "assetbundle";
    static constexpr std::string_view c_ShaderBundleName = "shader.qbx3d";
    static constexpr std::string_view c_BundleExtension = ".qbx3d";
    // The scene name lower-cased + ".qbx3d".
    [[nodiscard]] static std::string GetSceneABName(std::string_view sceneName);
    // The directory path without "Assets/Content/" (matched with exactly that case) and without
    // any "/", lower-cased, + ".qbx3d" unless it already holds ".qbx3d".
    [[nodiscard]] static std::string GetDirectoryABName(std::string_view directoryPath);

    // The process-wide settings, for tests and tools; defaults: obscuring off.
    [[nodiscard]] static const AssetsObscureConfig& Config();
    static void ResetConfig();
};

} // namespace rpg
