// RSA key pairs made at run time for the tests (no key material lives in the repository).
#pragma once

#include <string>

namespace rpgtest {

struct TestKeyPair {
    std::string publicKey;     // PEM-framed SubjectPublicKeyInfo
    std::string privateKeyPk1; // PEM-framed PKCS#1
    std::string privateKeyPk8; // PEM-framed PKCS#8
};

// Two different pairs, each generated once per test program.
[[nodiscard]] const TestKeyPair& FirstKeyPair();
[[nodiscard]] const TestKeyPair& SecondKeyPair();

// Configures the security layer with the pair, initialises it and sets the AES key.
void UseKeys(const TestKeyPair& pair, const std::string& aesKey = "0123456789abcdef");

} // namespace rpgtest
