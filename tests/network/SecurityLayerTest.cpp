#include "network/Base64.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "network/SerializeUtil.h"

#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/network/TestKeys.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using rpg::RsaKeyHelper;
using rpg::SecurityLayer;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes Filled(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

// The base64 between the marker lines.
std::string Bare(const std::string& pem) {
    return RsaKeyHelper::KeyClear(pem);
}

// The same key with its base64 wrapped at 64 characters and LF line ends.
std::string Wrapped(const std::string& pem, std::string_view begin, std::string_view end) {
    const std::string bare = Bare(pem);
    std::string text(begin);
    text += "\n";
    for (std::size_t i = 0; i < bare.size(); i += 64) {
        text += bare.substr(i, 64) + "\n";
    }
    text += end;
    text += "\n";
    return text;
}

class SecurityLayerTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_LOADKEY_OK,
                                        rpg::EventMgr::CoreEventDelegate<int>(
                                            [this](const rpg::CoreEvent<int>& e) { keyEvents.push_back(e.Data()); }));
    }

    // No log line holds any piece of a key text.
    void ExpectNoKeyInLog(const std::string& keyText) {
        const std::string bare = Bare(keyText);
        for (const auto& entry : log.entries()) {
            for (std::size_t at = 0; at + 16 <= bare.size(); at += 16) {
                EXPECT_EQ(entry.message.find(bare.substr(at, 16)), std::string::npos) << entry.message;
            }
        }
    }

    std::vector<int> keyEvents;
};

TEST_F(SecurityLayerTest, InitLoadsTheConfiguredKeysOnceAndSendsEvent29) {
    const auto& pair = rpgtest::FirstKeyPair();
    const std::string bareVariants[][2] = {
        {pair.publicKey, pair.privateKeyPk8},
        {Bare(pair.publicKey), Bare(pair.privateKeyPk8)},
        {Wrapped(pair.publicKey, "-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----"),
         Wrapped(pair.privateKeyPk8, "-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----")},
    };
    EXPECT_EQ(Bare(pair.publicKey).size(), 216u);
    for (const auto& keys : bareVariants) {
        SecurityLayer::DestroyInstance();
        keyEvents.clear();
        SecurityLayer::SetKeyConfig(keys[0], keys[1]);
        EXPECT_TRUE(SecurityLayer::Instance().Init());
        EXPECT_TRUE(SecurityLayer::Instance().Init());
        EXPECT_EQ(keyEvents, std::vector<int>{1});
        EXPECT_TRUE(SecurityLayer::Instance().bInited());
        EXPECT_EQ(SecurityLayer::Instance().RSAMaxPlainLength(), 117);
        const Bytes plain = Text("login");
        const auto cipher = SecurityLayer::Instance().RSAEncrypt(plain);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(SecurityLayer::Instance().RSADecrypt(*cipher), plain);
    }
}

TEST_F(SecurityLayerTest, UnparsableKeysAreReportedWithoutTheKeyAndSendNoEvent) {
    const auto& pair = rpgtest::FirstKeyPair();
    std::string broken = Bare(pair.privateKeyPk8);
    broken[40] = broken[40] == 'A' ? 'B' : 'A';
    broken.resize(broken.size() - 8);
    const std::string cases[][2] = {
        {"", pair.privateKeyPk8},
        {pair.publicKey, ""},
        {pair.publicKey, broken},
        {pair.privateKeyPk8, pair.privateKeyPk8}, // a private key where the public one belongs
        {pair.publicKey, pair.privateKeyPk1},     // PKCS#1 where PKCS#8 belongs
        {pair.publicKey, "not base64 at all!"},
    };
    for (const auto& keys : cases) {
        SecurityLayer::DestroyInstance();
        log.Clear();
        SecurityLayer::SetKeyConfig(keys[0], keys[1]);
        EXPECT_FALSE(SecurityLayer::Instance().Init());
        EXPECT_FALSE(SecurityLayer::Instance().bInited());
        EXPECT_TRUE(log.Has(engine::LogType::Error, "密钥格式不正确"));
        ExpectNoKeyInLog(pair.privateKeyPk8);
        ExpectNoKeyInLog(pair.publicKey);
    }
    EXPECT_TRUE(keyEvents.empty());
}

TEST_F(SecurityLayerTest, RsaBodiesRoundTripUpToTheKeyLimit) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    const SecurityLayer& layer = SecurityLayer::Instance();
    for (const std::size_t n : {1u, 16u, 117u}) {
        const Bytes plain = Filled(n);
        const auto cipher = layer.RSAEncrypt(plain);
        ASSERT_TRUE(cipher) << n;
        EXPECT_EQ(cipher->size(), 172u) << n; // base64 of 128 bytes
        EXPECT_EQ(layer.RSADecrypt(*cipher), plain) << n;
    }
    EXPECT_EQ(layer.RSAEncrypt(Bytes()), Bytes());
    EXPECT_EQ(layer.RSADecrypt(Bytes()), Bytes());
    EXPECT_FALSE(layer.RSAEncrypt(Filled(118)));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "longer than the key allows (117)"));
}

TEST_F(SecurityLayerTest, RsaBodiesThatDoNotDecryptAreLoggedAndRefused) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    const SecurityLayer& layer = SecurityLayer::Instance();

    // A wrong key almost never yields valid padding; a few ciphertexts make a false success
    // out of the question.
    const rpg::RsaKey otherPublic = RsaKeyHelper::loadPublicKey(rpgtest::SecondKeyPair().publicKey);
    ASSERT_TRUE(otherPublic);
    int refused = 0;
    for (int i = 0; i < 4; ++i) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(otherPublic.get(), nullptr);
        ASSERT_EQ(EVP_PKEY_encrypt_init(ctx), 1);
        ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING), 1);
        const Bytes plain = Filled(10 + static_cast<std::size_t>(i));
        Bytes cipher(128);
        std::size_t size = cipher.size();
        ASSERT_EQ(EVP_PKEY_encrypt(ctx, cipher.data(), &size, plain.data(), plain.size()), 1);
        EVP_PKEY_CTX_free(ctx);
        const auto result = layer.RSADecrypt(Text(rpg::internal::Base64Encode(cipher)));
        EXPECT_NE(result, plain);
        refused += result ? 0 : 1;
    }
    EXPECT_GE(refused, 1);
    EXPECT_EQ(log.Count(engine::LogType::Error, " buffLen:172 From64Len:128"), refused);

    // A block under the right key whose padding is not that of an encryption.
    {
        const rpg::RsaKey ownPublic = RsaKeyHelper::loadPublicKey(rpgtest::FirstKeyPair().publicKey);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(ownPublic.get(), nullptr);
        ASSERT_EQ(EVP_PKEY_encrypt_init(ctx), 1);
        ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING), 1);
        Bytes block(128, 0xFF);
        block[0] = 0x00;
        block[1] = 0x01; // signature padding
        block[100] = 0x00;
        Bytes cipher(128);
        std::size_t size = cipher.size();
        ASSERT_EQ(EVP_PKEY_encrypt(ctx, cipher.data(), &size, block.data(), block.size()), 1);
        EVP_PKEY_CTX_free(ctx);
        log.Clear();
        EXPECT_FALSE(layer.RSADecrypt(Text(rpg::internal::Base64Encode(cipher))));
        EXPECT_TRUE(log.Has(engine::LogType::Error, " buffLen:172 From64Len:128"));
    }

    // Not base64: the decoded length is not known, so it is not logged.
    log.Clear();
    EXPECT_FALSE(layer.RSADecrypt(Text("this is not base64!")));
    EXPECT_TRUE(log.Has(engine::LogType::Error, " buffLen:19"));
    EXPECT_FALSE(log.Has(engine::LogType::Error, "From64Len"));
    // Base64 of the wrong length for the key.
    EXPECT_FALSE(layer.RSADecrypt(Text("AAAA")));
    EXPECT_TRUE(log.Has(engine::LogType::Error, " buffLen:4 From64Len:3"));
}

TEST_F(SecurityLayerTest, AesLengthsAndRoundTrips) {
    SecurityLayer& layer = SecurityLayer::Instance();
    layer.SetAesKey("0123456789abcdef");
    struct Case {
        std::size_t plain;
        std::size_t cipher;
    };
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{1000, 1008}}) {
        const Bytes plain = Filled(c.plain);
        const auto cipher = layer.AESEncrypt(plain);
        ASSERT_TRUE(cipher) << c.plain;
        EXPECT_EQ(cipher->size(), c.cipher) << c.plain;
        EXPECT_EQ(layer.AESDecrypt(*cipher), plain) << c.plain;
    }
    // Key and IV are the key text's bytes: the first block is AES-128-CBC of the known plain text.
    const auto cipher = layer.AESEncrypt(Text("hello"));
    ASSERT_TRUE(cipher);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const Bytes key = Text("0123456789abcdef");
    Bytes expected(32);
    int n = 0;
    int last = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), key.data());
    EVP_EncryptUpdate(ctx, expected.data(), &n, reinterpret_cast<const unsigned char*>("hello"), 5);
    EVP_EncryptFinal_ex(ctx, expected.data() + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    expected.resize(static_cast<std::size_t>(n + last));
    EXPECT_EQ(*cipher, expected);

    // An empty key text keeps the previous key.
    layer.SetAesKey("");
    EXPECT_EQ(layer.AESDecrypt(*cipher), Text("hello"));
}

TEST_F(SecurityLayerTest, AesFailuresAreLoggedAndRefused) {
    SecurityLayer& layer = SecurityLayer::Instance();
    EXPECT_FALSE(layer.AESEncrypt(Text("x")));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "AESEncrypt: no AES key is set"));
    EXPECT_FALSE(layer.AESDecrypt(Filled(16)));
    layer.SetAesKey("short key");
    EXPECT_FALSE(layer.AESEncrypt(Text("x")));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "must be 16 bytes"));

    layer.SetAesKey("0123456789abcdef");
    const auto cipher = layer.AESEncrypt(Text("a body of the game server"));
    ASSERT_TRUE(cipher);
    log.Clear();
    layer.SetAesKey("fedcba9876543210"); // wrong key: this body's last block does not unpad
    EXPECT_FALSE(layer.AESDecrypt(*cipher));
    EXPECT_EQ(log.Count(engine::LogType::Error, "AESDecrypt"), 1);
    layer.SetAesKey("0123456789abcdef");
    EXPECT_FALSE(layer.AESDecrypt(Bytes(cipher->begin(), cipher->end() - 1)));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "is not a multiple of 16"));
}

TEST_F(SecurityLayerTest, KeyTextsAndConversions) {
    const std::string all = "-----BEGIN PRIVATE KEY-----\r\nAB\n-----END PRIVATE KEY-----"
                            "-----BEGIN RSA PRIVATE KEY-----CD-----END RSA PRIVATE KEY-----\r"
                            "-----BEGIN PUBLIC KEY-----EF-----END PUBLIC KEY-----"
                            "-----BEGIN RSA PUBLIC KEY-----GH-----END RSA PUBLIC KEY-----";
    EXPECT_EQ(RsaKeyHelper::KeyClear(all), "ABCDEFGH");
    EXPECT_EQ(RsaKeyHelper::PublicKeyFormat("-----BEGIN PUBLIC KEY-----\nQUJD\n-----END PUBLIC KEY-----"),
              "-----BEGIN PUBLIC KEY-----\r\nQUJD\r\n-----END PUBLIC KEY-----");
    EXPECT_EQ(RsaKeyHelper::PrivateKeyFormat("QUJD"),
              "-----BEGIN RSA PRIVATE KEY-----\r\nQUJD\r\n-----END RSA PRIVATE KEY-----");
    EXPECT_EQ(RsaKeyHelper::PrivateKeyPk8Format("QUJD"),
              "-----BEGIN PRIVATE KEY-----\r\nQUJD\r\n-----END PRIVATE KEY-----");

    const auto& pair = rpgtest::FirstKeyPair();
    EXPECT_TRUE(pair.publicKey.starts_with("-----BEGIN PUBLIC KEY-----\r\n"));
    EXPECT_TRUE(pair.privateKeyPk1.starts_with("-----BEGIN RSA PRIVATE KEY-----\r\n"));
    EXPECT_TRUE(pair.privateKeyPk8.starts_with("-----BEGIN PRIVATE KEY-----\r\n"));
    const rpg::RsaKey pub = RsaKeyHelper::loadPublicKey(pair.publicKey);
    ASSERT_TRUE(pub);
    EXPECT_EQ(EVP_PKEY_get_bits(pub.get()), 1024);
    BIGNUM* e = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(pub.get(), "e", &e), 1);
    EXPECT_EQ(BN_get_word(e), 3u);
    BN_free(e);

    // PKCS#1 (framed or bare) loads and converts to the same PKCS#8 key.
    EXPECT_TRUE(RsaKeyHelper::loadPrivateKeyPk1(pair.privateKeyPk1));
    EXPECT_TRUE(RsaKeyHelper::ReadPem(Bare(pair.privateKeyPk1)));
    EXPECT_TRUE(RsaKeyHelper::ReadPem(pair.privateKeyPk8));
    const std::string converted = RsaKeyHelper::ConvertPriPk1ToPk8(pair.privateKeyPk1);
    EXPECT_EQ(converted, pair.privateKeyPk8);

    // A public key is not a key pair; nor is garbage.
    log.Clear();
    EXPECT_FALSE(RsaKeyHelper::ReadPem(pair.publicKey));
    EXPECT_FALSE(RsaKeyHelper::loadPrivateKeyPk1(pair.publicKey));
    EXPECT_EQ(
        RsaKeyHelper::ConvertPriPk1ToPk8("-----BEGIN RSA PRIVATE KEY-----\r\nQUJD\r\n-----END RSA PRIVATE KEY-----"),
        "");
    EXPECT_EQ(log.Count(engine::LogType::Error, "密钥格式不正确"), 2);
}

TEST(SerializeUtilTest, VariantsStringsAndIntegers) {
    std::ostringstream out;
    rpg::SerializeUtil::WriteVariant(&out, 300);
    rpg::SerializeUtil::WriteString(out, std::string_view());
    rpg::SerializeUtil::WriteString(out, std::nullopt);
    rpg::SerializeUtil::WriteString(out, std::string_view("hé"));
    rpg::SerializeUtil::WriteInteger(out, -2);
    rpg::SerializeUtil::WriteFloat(out, 1.0f);
    rpg::SerializeUtil::WriteVariant(&out, 0xFFFFFFFFu);
    rpg::SerializeUtil::WriteVariant(nullptr, 1);
    const std::string bytes = out.str();
    const std::string expected = std::string("\xAC\x02\x01\x00\x04h\xC3\xA9\xFF\xFF\xFF\xFE\x3F\x80\x00\x00", 16) +
                                 std::string("\xFF\xFF\xFF\xFF\x0F", 5);
    EXPECT_EQ(bytes, expected);

    std::istringstream in(bytes);
    std::uint32_t variant = 0;
    std::optional<std::string> text;
    std::int32_t integer = 0;
    float real = 0;
    ASSERT_TRUE(rpg::SerializeUtil::ReadVariant(in, variant));
    EXPECT_EQ(variant, 300u);
    ASSERT_TRUE(rpg::SerializeUtil::ReadString(in, text));
    EXPECT_EQ(text, std::string());
    ASSERT_TRUE(rpg::SerializeUtil::ReadString(in, text));
    EXPECT_EQ(text, std::nullopt);
    ASSERT_TRUE(rpg::SerializeUtil::ReadString(in, text));
    EXPECT_EQ(text, std::string("hé"));
    ASSERT_TRUE(rpg::SerializeUtil::ReadInteger(in, integer));
    EXPECT_EQ(integer, -2);
    ASSERT_TRUE(rpg::SerializeUtil::ReadFloat(in, real));
    EXPECT_EQ(real, 1.0f);
    ASSERT_TRUE(rpg::SerializeUtil::ReadVariant(in, variant));
    EXPECT_EQ(variant, 0xFFFFFFFFu);
    EXPECT_FALSE(rpg::SerializeUtil::ReadInteger(in, integer));

    const std::string malformed[] = {
        std::string("\xFF\xFF\xFF\xFF\xFF\x01", 6), // six bytes
        std::string("\xFF\xFF\xFF\xFF\x1F", 5),     // beyond 32 bits
        std::string("\x80", 1),                     // ends inside the number
    };
    for (const auto& m : malformed) {
        std::istringstream stream(m);
        EXPECT_FALSE(rpg::SerializeUtil::ReadVariant(stream, variant));
    }
    // A length far beyond the stream reads what there is and fails, without a huge allocation.
    std::istringstream huge(std::string("\xFF\xFF\xFF\xFF\x0F"
                                        "abc",
                                        8));
    EXPECT_FALSE(rpg::SerializeUtil::ReadString(huge, text));
    std::uint8_t buffer[4] = {};
    std::istringstream four("abcd");
    EXPECT_FALSE(rpg::SerializeUtil::ReadFully(four, buffer, 2, 3));
    EXPECT_TRUE(rpg::SerializeUtil::ReadFully(four, buffer, 1, 3));
    EXPECT_EQ(buffer[3], 'c');
}

} // namespace
