#include "network/RsaKeyHelper.h"

#include "foundation/DebugHelper.h"
#include "network/Base64.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <array>
#include <vector>

namespace rpg {

namespace {

constexpr std::string_view kBadKeyFormat = "密钥格式不正确";

constexpr std::string_view kRsaPrivateBegin = "-----BEGIN RSA PRIVATE KEY-----";
constexpr std::string_view kRsaPrivateEnd = "-----END RSA PRIVATE KEY-----";
constexpr std::string_view kPrivateBegin = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kPrivateEnd = "-----END PRIVATE KEY-----";
constexpr std::string_view kRsaPublicBegin = "-----BEGIN RSA PUBLIC KEY-----";
constexpr std::string_view kRsaPublicEnd = "-----END RSA PUBLIC KEY-----";
constexpr std::string_view kPublicBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPublicEnd = "-----END PUBLIC KEY-----";

// Private-key bytes are wiped before they are freed.
struct SecretBytes {
    std::vector<std::uint8_t> bytes;
    SecretBytes() = default;
    explicit SecretBytes(std::vector<std::uint8_t> value) : bytes(std::move(value)) {}
    SecretBytes(SecretBytes&& other) noexcept : bytes(std::move(other.bytes)) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes& operator=(SecretBytes&&) = delete;
    ~SecretBytes() {
        if (!bytes.empty()) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
        }
    }
};

RsaKey Wrap(EVP_PKEY* key) {
    return RsaKey(key, [](EVP_PKEY* k) { EVP_PKEY_free(k); });
}

void ReplaceAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Framed(std::string_view begin, std::string_view text, std::string_view end) {
    std::string framed(begin);
    framed += "\r\n";
    framed += RsaKeyHelper::KeyClear(text);
    framed += "\r\n";
    framed += end;
    return framed;
}

RsaKey RequireRsa(RsaKey key) {
    if (key && EVP_PKEY_is_a(key.get(), "RSA") == 1) {
        return key;
    }
    return nullptr;
}

RsaKey ParsePublicDer(std::span<const std::uint8_t> der) {
    const unsigned char* p = der.data();
    RsaKey key = Wrap(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    if (!key || p != der.data() + der.size()) {
        return nullptr;
    }
    return RequireRsa(std::move(key));
}

RsaKey ParsePkcs8Der(std::span<const std::uint8_t> der) {
    const unsigned char* p = der.data();
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
    if (info == nullptr) {
        return nullptr;
    }
    const bool whole = p == der.data() + der.size();
    RsaKey key = whole ? Wrap(EVP_PKCS82PKEY(info)) : nullptr;
    PKCS8_PRIV_KEY_INFO_free(info);
    return RequireRsa(std::move(key));
}

RsaKey ParsePkcs1Der(std::span<const std::uint8_t> der) {
    const unsigned char* p = der.data();
    RsaKey key = Wrap(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
    if (!key || p != der.data() + der.size()) {
        return nullptr;
    }
    return RequireRsa(std::move(key));
}

// The PKCS#8 PrivateKeyInfo DER of a private key; empty on failure.
SecretBytes Pkcs8Der(EVP_PKEY* key) {
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
    if (info == nullptr) {
        return {};
    }
    unsigned char* der = nullptr;
    const int size = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    PKCS8_PRIV_KEY_INFO_free(info);
    if (size <= 0) {
        return {};
    }
    SecretBytes bytes(std::vector<std::uint8_t>(der, der + size));
    OPENSSL_clear_free(der, static_cast<std::size_t>(size));
    return bytes;
}

// The DER of i2d_PUBKEY or i2d_PrivateKey; empty on failure.
template <typename Encode> SecretBytes Der(EVP_PKEY* key, Encode encode) {
    unsigned char* der = nullptr;
    const int size = encode(key, &der);
    if (size <= 0) {
        return {};
    }
    SecretBytes bytes(std::vector<std::uint8_t>(der, der + size));
    OPENSSL_clear_free(der, static_cast<std::size_t>(size));
    return bytes;
}

SecretBytes DecodeKeyText(std::string_view text) {
    auto der = internal::Base64Decode(RsaKeyHelper::KeyClear(text));
    return der ? SecretBytes(std::move(*der)) : SecretBytes();
}

} // namespace

std::string RsaKeyHelper::KeyClear(std::string_view text) {
    std::string clean(text);
    static constexpr std::array kMarkers = {kRsaPrivateBegin, kRsaPrivateEnd, kPrivateBegin, kPrivateEnd,
                                            kRsaPublicBegin,  kRsaPublicEnd,  kPublicBegin,  kPublicEnd};
    for (const auto marker : kMarkers) {
        ReplaceAll(clean, marker);
    }
    ReplaceAll(clean, "\r");
    ReplaceAll(clean, "\n");
    return clean;
}

RsaKey RsaKeyHelper::loadPublicKey(std::string_view text) {
    const SecretBytes der = DecodeKeyText(text);
    RsaKey key = der.bytes.empty() ? nullptr : ParsePublicDer(der.bytes);
    ERR_clear_error();
    if (!key) {
        DebugHelper::LogError(kBadKeyFormat);
    }
    return key;
}

RsaKey RsaKeyHelper::loadPrivateKeyPk8(std::string_view text) {
    const SecretBytes der = DecodeKeyText(text);
    RsaKey key = der.bytes.empty() ? nullptr : ParsePkcs8Der(der.bytes);
    ERR_clear_error();
    if (!key) {
        DebugHelper::LogError(kBadKeyFormat);
    }
    return key;
}

RsaKey RsaKeyHelper::loadPrivateKeyPk1(std::string_view text) {
    const RsaKey pair = ReadPem(text);
    if (!pair) {
        DebugHelper::LogError(kBadKeyFormat);
        return nullptr;
    }
    const SecretBytes der = Pkcs8Der(pair.get());
    RsaKey key = der.bytes.empty() ? nullptr : ParsePkcs8Der(der.bytes);
    ERR_clear_error();
    if (!key) {
        DebugHelper::LogError("加载失败");
    }
    return key;
}

RsaKey RsaKeyHelper::ReadPem(std::string_view text) {
    std::string pem(Trim(text));
    if (!pem.starts_with("-----BEGIN") && !pem.ends_with("KEY-----")) {
        pem = PrivateKeyFormat(pem);
    }
    constexpr std::string_view kBegin = "-----BEGIN ";
    constexpr std::string_view kDashes = "-----";
    const auto begin = pem.find(kBegin);
    if (begin == std::string::npos) {
        return nullptr;
    }
    const auto labelStart = begin + kBegin.size();
    const auto labelEnd = pem.find(kDashes, labelStart);
    if (labelEnd == std::string::npos) {
        return nullptr;
    }
    const std::string label = pem.substr(labelStart, labelEnd - labelStart);
    const std::string endMarker = "-----END " + label + "-----";
    const auto bodyStart = labelEnd + kDashes.size();
    const auto end = pem.find(endMarker, bodyStart);
    if (end == std::string::npos) {
        return nullptr;
    }
    auto decoded = internal::Base64Decode(std::string_view(pem).substr(bodyStart, end - bodyStart));
    const SecretBytes der = decoded ? SecretBytes(std::move(*decoded)) : SecretBytes();
    RsaKey key;
    if (!der.bytes.empty()) {
        if (label == "RSA PRIVATE KEY") {
            key = ParsePkcs1Der(der.bytes);
        } else if (label == "PRIVATE KEY") {
            key = ParsePkcs8Der(der.bytes);
        }
    }
    if (!pem.empty()) {
        OPENSSL_cleanse(pem.data(), pem.size());
    }
    ERR_clear_error();
    return key;
}

std::string RsaKeyHelper::PrivateKeyFormat(std::string_view text) {
    return Framed(kRsaPrivateBegin, text, kRsaPrivateEnd);
}

std::string RsaKeyHelper::PrivateKeyPk8Format(std::string_view text) {
    return Framed(kPrivateBegin, text, kPrivateEnd);
}

std::string RsaKeyHelper::PublicKeyFormat(std::string_view text) {
    return Framed(kPublicBegin, text, kPublicEnd);
}

std::string RsaKeyHelper::ConvertPriPk1ToPk8(std::string_view text) {
    const RsaKey pair = ReadPem(text);
    if (!pair) {
        DebugHelper::LogError(kBadKeyFormat);
        return {};
    }
    const SecretBytes der = Pkcs8Der(pair.get());
    ERR_clear_error();
    if (der.bytes.empty()) {
        DebugHelper::LogError("转换失败");
        return {};
    }
    return PrivateKeyPk8Format(internal::Base64Encode(der.bytes));
}

bool RsaKeyHelper::GenKey(std::string& publicKey, std::string& privateKey, std::string& privateKeyPk8) {
    publicKey.clear();
    privateKey.clear();
    privateKeyPk8.clear();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    BIGNUM* exponent = BN_new();
    EVP_PKEY* generated = nullptr;
    const bool made = ctx != nullptr && exponent != nullptr && BN_set_word(exponent, 3) == 1 &&
                      EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, kGenKeyBits) == 1 &&
                      EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, exponent) == 1 &&
                      EVP_PKEY_generate(ctx, &generated) == 1;
    BN_free(exponent);
    EVP_PKEY_CTX_free(ctx);
    const RsaKey key = Wrap(generated);
    if (!made || !key) {
        ERR_clear_error();
        DebugHelper::LogError("RsaKeyHelper.GenKey: key generation failed");
        return false;
    }
    if (EVP_PKEY_get_bits(key.get()) < kGenKeyBits) {
        DebugHelper::LogError("failed key generation (1024) length test");
        return false;
    }
    const SecretBytes pub = Der(key.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PUBKEY(k, out); });
    const SecretBytes pk1 = Der(key.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PrivateKey(k, out); });
    const SecretBytes pk8 = Pkcs8Der(key.get());
    ERR_clear_error();
    if (pub.bytes.empty() || pk1.bytes.empty() || pk8.bytes.empty()) {
        DebugHelper::LogError("RsaKeyHelper.GenKey: the new key could not be encoded");
        return false;
    }
    publicKey = PublicKeyFormat(internal::Base64Encode(pub.bytes));
    privateKey = PrivateKeyFormat(internal::Base64Encode(pk1.bytes));
    privateKeyPk8 = PrivateKeyPk8Format(internal::Base64Encode(pk8.bytes));
    return true;
}

} // namespace rpg
