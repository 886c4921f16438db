// The message-body cipher of the game-server protocol: RSA (PKCS#1 v1.5, base64 text) under the
// configured key pair, and AES-128-CBC with PKCS#7 padding under the connection key Lua sets.
//
// The key pair is configuration (SetKeyConfig), never part of the program, and is never logged.
// Main thread only.
#pragma once

#include "network/RsaKeyHelper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class SecurityLayer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Created on first use.
    [[nodiscard]] static SecurityLayer& Instance();
    [[nodiscard]] static bool HasInstance() noexcept;
    // Forgets the instance and the key configuration (tests, teardown).
    static void DestroyInstance();

    // The key texts Init loads: the public key as base64 DER SubjectPublicKeyInfo, the private key
    // as base64 DER PKCS#8, either optionally inside PEM marker lines.
    static void SetKeyConfig(std::string publicKeyText, std::string privateKeyText);

    // Once: loads both keys and dispatches event 29 with 1. A key that does not parse is logged
    // ("密钥格式不正确"), no event is sent and the result is false (a later call tries again).
    // Once the keys are loaded, further calls return true and send nothing.
    bool Init();
    [[nodiscard]] bool bInited() const noexcept { return m_bInited; }

    // An empty text is ignored; otherwise its UTF-8 bytes become both key and IV.
    void SetAesKey(std::string_view text);

    // An empty input comes back unchanged. Encryption fails (logged, nothing) for an input longer
    // than the key allows, or without a usable key. Decryption fails (logged, nothing) for a body
    // that is not base64, a wrong key or bad padding; a failed body must not be used as plain.
    // With an error text given, a decryption failure is not logged: its reason goes there.
    [[nodiscard]] std::optional<Bytes> RSAEncrypt(std::span<const std::uint8_t> bytes) const;
    [[nodiscard]] std::optional<Bytes> RSADecrypt(std::span<const std::uint8_t> bytes,
                                                  std::string* error = nullptr) const;
    [[nodiscard]] std::optional<Bytes> AESEncrypt(std::span<const std::uint8_t> bytes) const;
    [[nodiscard]] std::optional<Bytes> AESDecrypt(std::span<const std::uint8_t> bytes,
                                                  std::string* error = nullptr) const;

    // The most plain bytes one RSA body holds (the key size less 11); 0 without a public key.
    [[nodiscard]] int RSAMaxPlainLength() const noexcept;

    SecurityLayer();
    ~SecurityLayer();
    SecurityLayer(const SecurityLayer&) = delete;
    SecurityLayer& operator=(const SecurityLayer&) = delete;

private:
    // The AES contexts, keyed once per connection key and reused for every body.
    struct AesContexts;
    std::optional<Bytes> AesCrypt(bool encrypt, std::span<const std::uint8_t> in, std::string& error) const;

    RsaKey pubKey;
    RsaKey prvKey;
    Bytes _aesKeyByte;
    Bytes _ivKeyByte;
    bool m_bInited = false;
    std::unique_ptr<AesContexts> m_aes;
};

} // namespace rpg
