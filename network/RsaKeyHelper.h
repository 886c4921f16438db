// RSA keys in their text forms: loading, PEM framing, PKCS#1 to PKCS#8 conversion and generation.
//
// Key texts are base64 DER, optionally inside PEM marker lines. Failures are logged without any
// key material and give a null key or an empty text.
#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace rpg {

// An OpenSSL key; null when loading failed.
using RsaKey = std::shared_ptr<EVP_PKEY>;

class RsaKeyHelper {
public:
    static constexpr int kGenKeyBits = 1024;

    // Removes every PEM marker of private, RSA private, public and RSA public keys (begin and
    // end) and every CR and LF, leaving the bare base64.
    [[nodiscard]] static std::string KeyClear(std::string_view text);

    // A DER SubjectPublicKeyInfo holding an RSA key.
    [[nodiscard]] static RsaKey loadPublicKey(std::string_view text);
    // A DER PKCS#8 PrivateKeyInfo holding an RSA key.
    [[nodiscard]] static RsaKey loadPrivateKeyPk8(std::string_view text);
    // A PKCS#1 RSA private key (PEM or bare base64), loaded through its PKCS#8 form.
    [[nodiscard]] static RsaKey loadPrivateKeyPk1(std::string_view text);
    // The first PEM object of the text when it is a private key (key pair); a text that neither
    // begins with "-----BEGIN" nor ends with "KEY-----" is first framed as a PKCS#1 private key.
    [[nodiscard]] static RsaKey ReadPem(std::string_view text);

    // The bare base64 between the marker lines of a PKCS#1 private key, a PKCS#8 private key or a
    // public key, each marker separated from the one line of base64 by CR LF.
    [[nodiscard]] static std::string PrivateKeyFormat(std::string_view text);
    [[nodiscard]] static std::string PrivateKeyPk8Format(std::string_view text);
    [[nodiscard]] static std::string PublicKeyFormat(std::string_view text);

    // The PKCS#8 form of a PKCS#1 private key, in the PKCS#8 format; empty on failure.
    [[nodiscard]] static std::string ConvertPriPk1ToPk8(std::string_view text);

    // A new 1024-bit pair with public exponent 3: the public key in the public-key format, the
    // private key as PKCS#1 and as PKCS#8 in their formats. False (logged) when generation fails
    // or the modulus comes out shorter than 1024 bits; the outputs are then empty.
    static bool GenKey(std::string& publicKey, std::string& privateKey, std::string& privateKeyPk8);
};

} // namespace rpg
