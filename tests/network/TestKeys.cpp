/*
 * Generates RSA key pairs on first use and installs a chosen one in the security layer. Each
 * accessor keeps its pair in its own static, so repeated calls return the same keys.
 */
#include "tests/network/TestKeys.h"

#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"

#include <gtest/gtest.h>

namespace rpgtest {

namespace {

TestKeyPair Generate() {
    TestKeyPair pair;
    // A failure here shows only in the test that first asks for the pair.
    EXPECT_TRUE(rpg::RsaKeyHelper::GenKey(pair.publicKey, pair.privateKeyPk1, pair.privateKeyPk8));
    return pair;
}

} // namespace

const TestKeyPair& FirstKeyPair() {
    static const TestKeyPair pair = Generate();
    return pair;
}

const TestKeyPair& SecondKeyPair() {
    static const TestKeyPair pair = Generate();
    return pair;
}

void UseKeys(const TestKeyPair& pair, const std::string& aesKey) {
    rpg::SecurityLayer::SetKeyConfig(pair.publicKey, pair.privateKeyPk8);
    EXPECT_TRUE(rpg::SecurityLayer::Instance().Init());
    rpg::SecurityLayer::Instance().SetAesKey(aesKey);
}

} // namespace rpgtest
