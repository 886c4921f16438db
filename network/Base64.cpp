/*
 * Converts between bytes and base64 text with OpenSSL's block functions. These work in whole
 * groups of three bytes and four characters, so the code here sizes the buffers, checks the text
 * strictly beforehand and cuts off the surplus afterwards.
 */
#include "network/Base64.h"

#include <openssl/evp.h>

namespace rpg::internal {

namespace {

bool IsAlphabet(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSkipped(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return {};
    }
    // Four characters per started group of three bytes, plus one for the null that EVP_EncodeBlock
    // appends. Five bytes need 4 * 2 + 1 = 9; the resize below then keeps 8.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        if (!IsSkipped(c)) {
            clean.push_back(c);
        }
    }
    if (clean.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (c == '=') {
            // Padding only in the last two places, and nothing but padding after it.
            if (i + 2 < clean.size()) {
                return std::nullopt;
            }
            // Once this is above zero, a further alphabet character is refused, so "AA=A" fails at
            // its last place.
            ++padding;
        } else if (!IsAlphabet(c) || padding > 0) {
            return std::nullopt;
        }
    }
    // Empty or all-blank text is a valid encoding of no bytes, unlike the nullopt of a failure.
    if (clean.empty()) {
        return std::vector<std::uint8_t>();
    }
    std::vector<std::uint8_t> bytes(clean.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != bytes.size()) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes. "TQ==" decodes to three bytes, and taking off
    // two leaves the single byte 'M'.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace rpg::internal
