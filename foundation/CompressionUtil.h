// Battle record encoding: text as UTF-16LE, gzip-compressed, written as Base64.
//
// Record strings come from outside (replays handed in by Lua): decoding distrusts them.
// Inflation stops with an error past MaxUncompressedSize bytes, broken UTF-16 becomes
// U+FFFD, and every failure is returned to the caller, never thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

enum class CompressionType { GZip = 0, BZip2 = 1, Zip = 2 };

// The value, or why the operation failed (then the value is empty).
template <typename T> struct CompressionResult {
    T value{};
    std::string error;

    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

class CompressionUtil {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Only gzip streams are written and read.
    static constexpr CompressionType CompressionProvider = CompressionType::GZip;
    static constexpr std::size_t MaxUncompressedSize = std::size_t{64} * 1024 * 1024;

    // Base64 of CompressToByte. The text is UTF-8; invalid sequences become U+FFFD.
    [[nodiscard]] static CompressionResult<std::string> Compress(std::string_view stringToCompress);
    // The gzip stream of the text's UTF-16LE bytes.
    [[nodiscard]] static CompressionResult<Bytes> CompressToByte(std::string_view stringToCompress);
    // A complete gzip stream (header, deflate data, trailer) of the bytes.
    [[nodiscard]] static CompressionResult<Bytes> Compress(std::span<const std::uint8_t> bytesToCompress);

    // Surrounding white space removed, Base64-decoded, inflated and read as UTF-16LE (to UTF-8).
    [[nodiscard]] static CompressionResult<std::string> UnCompress(std::string_view stringToDecompress);
    // Inflates one or more concatenated gzip members.
    [[nodiscard]] static CompressionResult<Bytes> UnCompress(std::span<const std::uint8_t> bytesToDecompress);

    // The encoding layers on their own.
    [[nodiscard]] static Bytes ToUtf16LE(std::string_view utf8);
    [[nodiscard]] static std::string FromUtf16LE(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::string ToBase64(std::span<const std::uint8_t> bytes);
    // Standard alphabet with padding; white space inside is skipped.
    [[nodiscard]] static CompressionResult<Bytes> FromBase64(std::string_view text);
};

} // namespace rpg
