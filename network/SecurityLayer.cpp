#include "network/SecurityLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/Singleton.h"
#include "network/Base64.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>

namespace rpg {

namespace {

constexpr std::size_t kAesBlock = 16;
constexpr int kPkcs1Overhead = 11;

struct KeyConfig {
    std::string publicKey;
    std::string privateKey;

    void Wipe() {
        if (!publicKey.empty()) {
            OPENSSL_cleanse(publicKey.data(), publicKey.size());
        }
        if (!privateKey.empty()) {
            OPENSSL_cleanse(privateKey.data(), privateKey.size());
        }
        publicKey.clear();
        privateKey.clear();
    }
};

KeyConfig& Config() {
    static KeyConfig config;
    return config;
}

std::unique_ptr<SecurityLayer>& Slot() {
    static std::unique_ptr<SecurityLayer> instance;
    return instance;
}

// The reason of the last OpenSSL failure, or the fallback; the error queue is emptied.
std::string OpenSslReason(std::string_view fallback) {
    const unsigned long code = ERR_peek_last_error();
    std::string reason;
    if (code != 0) {
        const char* text = ERR_reason_error_string(code);
        reason = text != nullptr ? text : fallback;
    } else {
        reason = fallback;
    }
    ERR_clear_error();
    return reason;
}

using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

} // namespace

struct SecurityLayer::AesContexts {
    AesContexts() : cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)) {}
    ~AesContexts() {
        if (!scratch.empty()) {
            OPENSSL_cleanse(scratch.data(), scratch.size());
        }
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
        EVP_CIPHER_free(cipher);
    }
    AesContexts(const AesContexts&) = delete;
    AesContexts& operator=(const AesContexts&) = delete;

    EVP_CIPHER* cipher;
    EVP_CIPHER_CTX* encrypt = nullptr;
    EVP_CIPHER_CTX* decrypt = nullptr;
    SecurityLayer::Bytes scratch;
};

// AES-128-CBC with PKCS#7 padding under the connection key (key = IV); the failure's message in
// error. Each direction's context is keyed once and only its IV is set again per body.
std::optional<SecurityLayer::Bytes> SecurityLayer::AesCrypt(bool encrypt, std::span<const std::uint8_t> in,
                                                            std::string& error) const {
    if (_aesKeyByte.empty()) {
        error = "no AES key is set";
        return std::nullopt;
    }
    if (_aesKeyByte.size() != kAesBlock || _ivKeyByte.size() != kAesBlock) {
        error = "the AES key and IV must be 16 bytes, not " + std::to_string(_aesKeyByte.size());
        return std::nullopt;
    }
    if (!encrypt && in.size() % kAesBlock != 0) {
        error = "the length " + std::to_string(in.size()) + " is not a multiple of 16";
        return std::nullopt;
    }
    AesContexts& contexts = *m_aes;
    EVP_CIPHER_CTX*& ctx = encrypt ? contexts.encrypt : contexts.decrypt;
    bool ok = contexts.cipher != nullptr;
    if (ok && ctx == nullptr) {
        ctx = EVP_CIPHER_CTX_new();
        ok = ctx != nullptr && EVP_CipherInit_ex(ctx, contexts.cipher, nullptr, _aesKeyByte.data(), _ivKeyByte.data(),
                                                 encrypt ? 1 : 0) == 1;
        if (!ok) {
            EVP_CIPHER_CTX_free(ctx);
            ctx = nullptr;
        }
    } else if (ok) {
        ok = EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, _ivKeyByte.data(), -1) == 1;
    }
    // Into the reused scratch, then one exact copy out: no zeroing and no growing per body.
    Bytes& scratch = contexts.scratch;
    if (scratch.size() < in.size() + kAesBlock) {
        scratch.resize(in.size() + kAesBlock);
    }
    int written = 0;
    int last = 0;
    ok = ok && EVP_CipherUpdate(ctx, scratch.data(), &written, in.data(), static_cast<int>(in.size())) == 1 &&
         EVP_CipherFinal_ex(ctx, scratch.data() + written, &last) == 1;
    if (!ok) {
        error = OpenSslReason(encrypt ? "AES encryption failed" : "AES decryption failed");
        OPENSSL_cleanse(scratch.data(), scratch.size());
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(written + last);
    Bytes out(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(size));
    if (!encrypt) {
        OPENSSL_cleanse(scratch.data(), size); // plain text does not linger
    }
    return out;
}

SecurityLayer& SecurityLayer::Instance() {
    auto& slot = Slot();
    if (!slot) {
        static const bool registered = (internal::RegisterSingletonDestroyer(&SecurityLayer::DestroyInstance), true);
        (void)registered;
        slot = std::make_unique<SecurityLayer>();
    }
    return *slot;
}

bool SecurityLayer::HasInstance() noexcept {
    return Slot() != nullptr;
}

void SecurityLayer::DestroyInstance() {
    Slot().reset();
    Config().Wipe();
}

void SecurityLayer::SetKeyConfig(std::string publicKeyText, std::string privateKeyText) {
    KeyConfig& config = Config();
    config.Wipe();
    config.publicKey = std::move(publicKeyText);
    config.privateKey = std::move(privateKeyText);
}

SecurityLayer::SecurityLayer() : m_aes(std::make_unique<AesContexts>()) {}

SecurityLayer::~SecurityLayer() {
    if (!_aesKeyByte.empty()) {
        OPENSSL_cleanse(_aesKeyByte.data(), _aesKeyByte.size());
        OPENSSL_cleanse(_ivKeyByte.data(), _ivKeyByte.size());
    }
}

bool SecurityLayer::Init() {
    if (m_bInited) {
        return true;
    }
    const KeyConfig& config = Config();
    RsaKey publicKey = RsaKeyHelper::loadPublicKey(config.publicKey);
    RsaKey privateKey = publicKey ? RsaKeyHelper::loadPrivateKeyPk8(config.privateKey) : nullptr;
    if (!publicKey || !privateKey) {
        return false;
    }
    pubKey = std::move(publicKey);
    prvKey = std::move(privateKey);
    m_bInited = true;
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_LOADKEY_OK, 1));
    return true;
}

void SecurityLayer::SetAesKey(std::string_view text) {
    if (text.empty()) {
        return;
    }
    _aesKeyByte.assign(text.begin(), text.end());
    _ivKeyByte = _aesKeyByte;
    // Keyed again on their next use.
    for (EVP_CIPHER_CTX** ctx : {&m_aes->encrypt, &m_aes->decrypt}) {
        EVP_CIPHER_CTX_free(*ctx);
        *ctx = nullptr;
    }
}

int SecurityLayer::RSAMaxPlainLength() const noexcept {
    if (!pubKey) {
        return 0;
    }
    return EVP_PKEY_get_size(pubKey.get()) - kPkcs1Overhead;
}

std::optional<SecurityLayer::Bytes> SecurityLayer::RSAEncrypt(std::span<const std::uint8_t> bytes) const {
    if (bytes.empty()) {
        return Bytes();
    }
    if (!pubKey) {
        DebugHelper::LogError("RSAEncrypt: no public key is loaded");
        return std::nullopt;
    }
    const int limit = RSAMaxPlainLength();
    if (bytes.size() > static_cast<std::size_t>(limit)) {
        DebugHelper::LogError("RSAEncrypt: a body of {0} bytes is longer than the key allows ({1})", bytes.size(),
                              limit);
        return std::nullopt;
    }
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pubKey.get(), nullptr), &EVP_PKEY_CTX_free);
    std::size_t size = 0;
    Bytes cipher;
    bool ok = ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_encrypt(ctx.get(), nullptr, &size, bytes.data(), bytes.size()) == 1;
    if (ok) {
        cipher.resize(size);
        ok = EVP_PKEY_encrypt(ctx.get(), cipher.data(), &size, bytes.data(), bytes.size()) == 1;
    }
    if (!ok) {
        DebugHelper::LogError("RSAEncrypt: " + OpenSslReason("RSA encryption failed"));
        return std::nullopt;
    }
    cipher.resize(size);
    const std::string text = internal::Base64Encode(cipher);
    return Bytes(text.begin(), text.end());
}

std::optional<SecurityLayer::Bytes> SecurityLayer::RSADecrypt(std::span<const std::uint8_t> bytes,
                                                              std::string* error) const {
    if (bytes.empty()) {
        return Bytes();
    }
    const auto fail = [error](const std::string& message) -> std::optional<Bytes> {
        if (error != nullptr) {
            *error = message;
        } else {
            DebugHelper::LogError(message);
        }
        return std::nullopt;
    };
    const std::string lengths = " buffLen:" + std::to_string(bytes.size());
    const auto cipher =
        internal::Base64Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!cipher) {
        return fail("RSADecrypt: the body is not base64" + lengths);
    }
    const std::string decodedLength = " From64Len:" + std::to_string(cipher->size());
    if (!prvKey) {
        return fail("RSADecrypt: no private key is loaded" + lengths + decodedLength);
    }
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, prvKey.get(), nullptr), &EVP_PKEY_CTX_free);
    bool ok =
        ctx && EVP_PKEY_decrypt_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1;
#ifdef OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION
    // A bad padding must fail and be reported, not decrypt to random bytes.
    if (ok) {
        unsigned int implicitRejection = 0;
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_uint(OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION, &implicitRejection),
            OSSL_PARAM_construct_end()};
        ok = EVP_PKEY_CTX_set_params(ctx.get(), params) == 1;
    }
#endif
    std::size_t size = 0;
    Bytes plain;
    ok = ok && EVP_PKEY_decrypt(ctx.get(), nullptr, &size, cipher->data(), cipher->size()) == 1;
    if (ok) {
        plain.resize(size);
        ok = EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, cipher->data(), cipher->size()) == 1;
    }
    if (!ok) {
        return fail("RSADecrypt: " + OpenSslReason("RSA decryption failed") + lengths + decodedLength);
    }
    plain.resize(size);
    return plain;
}

std::optional<SecurityLayer::Bytes> SecurityLayer::AESEncrypt(std::span<const std::uint8_t> bytes) const {
    if (bytes.empty()) {
        return Bytes();
    }
    std::string error;
    auto cipher = AesCrypt(true, bytes, error);
    if (!cipher) {
        DebugHelper::LogError("AESEncrypt: " + error);
    }
    return cipher;
}

std::optional<SecurityLayer::Bytes> SecurityLayer::AESDecrypt(std::span<const std::uint8_t> bytes,
                                                              std::string* error) const {
    if (bytes.empty()) {
        return Bytes();
    }
    std::string reason;
    auto plain = AesCrypt(false, bytes, reason);
    if (!plain) {
        if (error != nullptr) {
            *error = "AESDecrypt: " + reason;
        } else {
            DebugHelper::LogError("AESDecrypt: " + reason);
        }
    }
    return plain;
}

} // namespace rpg
