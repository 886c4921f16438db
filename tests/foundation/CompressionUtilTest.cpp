/*
 * Checks the compression helpers from both ends: what they write is read back with the machine's
 * base64 and gzip, and what those tools write is decoded by the helpers. A record string is UTF-8
 * text turned into UTF-16LE, gzipped and written as Base64; the string overload of UnCompress
 * undoes all three steps, while the byte overload only inflates. Expected bytes and oversized
 * streams come from small builders that do not use the code under test. Malformed Base64, gzip,
 * UTF-16 and UTF-8 input is covered as well.
 */
#include "foundation/CompressionUtil.h"

#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rpg {
namespace {

namespace fs = std::filesystem;
using Bytes = CompressionUtil::Bytes;

// UTF-16LE bytes of a literal, independent of the converter under test.
Bytes Utf16Bytes(std::u16string_view units) {
    Bytes out;
    for (char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::string Utf8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// Raw deflate data of `length` zero bytes, ended by the flush given.
Bytes DeflatedZeros(std::size_t length, int flush) {
    const Bytes zeros(length, 0);
    z_stream zs{};
    // Negative window bits make zlib write bare deflate data without header or trailer, so the
    // caller can frame several pieces as one gzip member.
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The whole input must go through a single deflate call, so the buffer takes zlib's bound plus
    // 64 bytes of room for the flush marker.
    Bytes out(deflateBound(&zs, static_cast<uLong>(length)) + 64);
    zs.next_in = const_cast<Bytef*>(zeros.data());
    zs.avail_in = static_cast<uInt>(length);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(out.size() - zs.avail_out);
    // After a flush other than Z_FINISH the stream is still open and zlib reports its early end as
    // a data error, so the result is not checked.
    deflateEnd(&zs);
    return out;
}

// A gzip stream (one member) of `size` zero bytes, made without deflating them all: one
// mebibyte's deflate data, ended by a full flush so that it stands alone, repeated, then the
// rest as the final block; the trailer's CRC is combined from the pieces'.
Bytes GzipOfZeros(std::size_t size) {
    constexpr std::size_t kPiece = 1 << 20;
    const Bytes piece = DeflatedZeros(kPiece, Z_FULL_FLUSH);
    const std::size_t rest = size % kPiece;
    // A size that is a whole number of pieces leaves a rest of 0; finishing an empty input still
    // yields the final block that a deflate stream must end with.
    const Bytes last = DeflatedZeros(rest, Z_FINISH);
    const Bytes zeros(kPiece, 0);
    const uLong pieceCrc = crc32(0, zeros.data(), static_cast<uInt>(kPiece));
    uLong crc = crc32(0, Z_NULL, 0);
    Bytes out{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}; // deflate, no name, no time, Unix
    for (std::size_t i = 0; i < size / kPiece; ++i) {
        out.insert(out.end(), piece.begin(), piece.end());
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(kPiece));
    }
    out.insert(out.end(), last.begin(), last.end());
    crc = crc32_combine(crc, crc32(0, zeros.data(), static_cast<uInt>(rest)), static_cast<z_off_t>(rest));
    // The trailer is the CRC and then the length modulo 2^32, four bytes each with the lowest
    // first: a length of 0x04000001 is written as 01 00 00 04.
    for (const std::uint64_t word : {static_cast<std::uint64_t>(crc), static_cast<std::uint64_t>(size)}) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return out;
}

class CompressionUtilTest : public ::testing::Test {
protected:
    fs::path File(const char* name) const { return m_dir.path() / name; }

    // Runs a command of the machine's tools on files of this test's folder.
    int Shell(const std::string& command) const {
        return std::system(("cd '" + m_dir.path().string() + "' && " + command).c_str());
    }

private:
    rpgtest::TempDir m_dir;
};

struct Sample {
    const char* name;
    std::u8string_view utf8;
    std::u16string_view utf16;
};

// The emoji lies outside the BMP, so it is four bytes in UTF-8 and the pair D83D DE00 in UTF-16;
// the empty text must still give a complete gzip stream.
const Sample kSamples[] = {
    {"empty", u8"", u""},
    {"abc", u8"abc", u"abc"},
    {"record", u8"{\"mRandomSeed\":42,\"name\":\"\u6218\u6597\",\"emoji\":\"\U0001F600\",\"\u00e9\":[1,2]}\n",
     u"{\"mRandomSeed\":42,\"name\":\"\u6218\u6597\",\"emoji\":\"\U0001F600\",\"\u00e9\":[1,2]}\n"},
};

TEST_F(CompressionUtilTest, RecordStringsReadWithTheSystemBase64AndGzip) {
    for (const auto& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        const auto encoded = CompressionUtil::Compress(Utf8(sample.utf8));
        ASSERT_TRUE(encoded.ok()) << encoded.error;
        // The decoding tool skips line breaks by itself, so unwrapped output has to be checked
        // here.
        EXPECT_EQ(encoded.value.find_first_of("\r\n"), std::string::npos);
        rpgtest::WriteFile(File("record.txt"), encoded.value);
        ASSERT_EQ(Shell("base64 -d record.txt > record.gz && gzip -dc record.gz > record.bin"), 0);
        const std::string decoded = rpgtest::ReadFile(File("record.bin"));
        EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), Utf16Bytes(sample.utf16));
    }
}

// The first command stores the file name in the gzip header and wraps its Base64 at 76 columns, so
// the reader must skip the optional field and the line breaks; the second has neither.
TEST_F(CompressionUtilTest, RecordStringsOfTheSystemToolsDecode) {
    const struct {
        const char* name;
        const char* command;
    } tools[] = {
        {"named member, wrapped Base64", "gzip -c text.bin | base64 > text.b64"},
        {"no name, best compression", "gzip -9 -n -c < text.bin | base64 -w0 > text.b64"},
    };
    for (const auto& tool : tools) {
        for (const auto& sample : kSamples) {
            SCOPED_TRACE(std::string(tool.name) + " / " + sample.name);
            rpgtest::WriteFile(File("text.bin"), Utf16Bytes(sample.utf16));
            ASSERT_EQ(Shell(tool.command), 0);
            const auto decoded = CompressionUtil::UnCompress(rpgtest::ReadFile(File("text.b64")));
            ASSERT_TRUE(decoded.ok()) << decoded.error;
            EXPECT_EQ(decoded.value, Utf8(sample.utf8));
        }
    }
}

TEST_F(CompressionUtilTest, GzipStreamsOfBytesRoundTrip) {
    const auto packed = CompressionUtil::CompressToByte("abc");
    ASSERT_TRUE(packed.ok());
    // A gzip member has at least a 10-byte header and an 8-byte trailer; the assertion also guards
    // the index reads below.
    ASSERT_GE(packed.value.size(), 18u);
    EXPECT_EQ(packed.value[0], 0x1F);
    EXPECT_EQ(packed.value[1], 0x8B);
    const auto unpacked = CompressionUtil::UnCompress(packed.value);
    ASSERT_TRUE(unpacked.ok()) << unpacked.error;
    EXPECT_EQ(unpacked.value, (Bytes{0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));

    // Surrounding white space of a record string is ignored.
    const std::string record = CompressionUtil::Compress("abc").value;
    EXPECT_EQ(CompressionUtil::UnCompress("  " + record + " \r\n").value, "abc");

    // Concatenated members read as one stream, as gzip readers do.
    Bytes twice = CompressionUtil::Compress(Bytes{1, 2}).value;
    const Bytes second = CompressionUtil::Compress(Bytes{3}).value;
    twice.insert(twice.end(), second.begin(), second.end());
    EXPECT_EQ(CompressionUtil::UnCompress(twice).value, (Bytes{1, 2, 3}));
}

TEST_F(CompressionUtilTest, BrokenRecordStringsFailCleanly) {
    const Bytes good = CompressionUtil::CompressToByte("a battle record").value;
    // Six of the eight trailer bytes go, so the deflate data is complete and only the checksum and
    // length are cut short.
    const Bytes truncated(good.begin(), good.end() - 6);
    Bytes trailing = good;
    trailing.push_back('x');
    Bytes corrupt = good;
    corrupt[12] ^= 0xFF;
    const std::string cases[] = {
        "not base64!",
        "QUJ",                                // length not a multiple of 4
        "QQ=A",                               // data after padding
        "QUJD",                               // "ABC": not a gzip stream
        CompressionUtil::ToBase64(truncated), // ends early
        CompressionUtil::ToBase64(trailing),  // garbage after the stream
        CompressionUtil::ToBase64(corrupt),   // broken deflate data or checksum
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const auto result = CompressionUtil::UnCompress(text);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.empty());
        // In the trailing-garbage case a whole stream inflates before the error shows; even then
        // nothing of it may be handed out.
        EXPECT_TRUE(result.value.empty());
    }
}

TEST_F(CompressionUtilTest, InflationStopsAtTheSizeLimit) {
    // Header, checksum and length are right for this stream, so its size is the one reason for
    // refusing it.
    const Bytes bomb = GzipOfZeros(CompressionUtil::MaxUncompressedSize + 1);
    ASSERT_LT(bomb.size(), 512u * 1024) << "a small input that inflates past the limit";
    const auto result = CompressionUtil::UnCompress(bomb);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("65536 KiB"), std::string::npos) << result.error;
    EXPECT_TRUE(result.value.empty());

    const auto viaText = CompressionUtil::UnCompress(CompressionUtil::ToBase64(bomb));
    EXPECT_FALSE(viaText.ok());

    // The limit is inclusive: exactly that many bytes pass, one more fails.
    const auto atLimit = CompressionUtil::UnCompress(GzipOfZeros(CompressionUtil::MaxUncompressedSize));
    ASSERT_TRUE(atLimit.ok()) << atLimit.error;
    EXPECT_EQ(atLimit.value.size(), CompressionUtil::MaxUncompressedSize);
}

// A unit that cannot be paired costs one U+FFFD and must not swallow what follows: in D83D D83D
// DE00 the first is replaced and the other two give 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A
// single leftover byte counts as one broken unit.
TEST(CompressionUtil, BrokenUtf16BecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        Bytes bytes;
        std::string text;
    } cases[] = {
        {"odd tail", {0x41, 0x00, 0x42}, "A" + fffd},
        {"lone high surrogate", {0x3D, 0xD8, 0x41, 0x00}, fffd + "A"},
        {"high surrogate at the end", {0x41, 0x00, 0x3D, 0xD8}, "A" + fffd},
        {"lone low surrogate", {0x00, 0xDE}, fffd},
        {"pair", {0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"two high surrogates", {0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}, fffd + "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompressionUtil::FromUtf16LE(c.bytes), c.text) << c.name;
    }
    // End to end: an odd number of inflated bytes.
    const auto record = CompressionUtil::ToBase64(CompressionUtil::Compress(Bytes{0x41, 0x00, 0x42}).value);
    EXPECT_EQ(CompressionUtil::UnCompress(record).value, "A" + fffd);
}

// A sequence that is valid so far but cut off becomes one U+FFFD, as E6 88 does; bytes that cannot
// start or continue a sequence are replaced one by one. C0 is never a valid lead, ED must not be
// followed by A0 nor F4 by 90, hence two, three and four replacements.
TEST(CompressionUtil, InvalidUtf8IsEncodedAsReplacementCharacters) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string_view utf16;
    } cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence", "\xE6\x88", u"\uFFFD"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompressionUtil::ToUtf16LE(c.utf8), Utf16Bytes(c.utf16)) << c.name;
    }
}

// FB FF splits into the six-bit groups 62, 63 and 60, which are +, / and 8, so that row fixes the
// standard alphabet; the f, fo and foo rows cover both padding lengths and none.
TEST(CompressionUtil, Base64MatchesTheStandardForm) {
    const struct {
        Bytes bytes;
        const char* text;
    } cases[] = {{{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"}, {{0xFB, 0xFF}, "+/8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(CompressionUtil::ToBase64(c.bytes), c.text);
        const auto back = CompressionUtil::FromBase64(c.text);
        ASSERT_TRUE(back.ok()) << c.text;
        EXPECT_EQ(back.value, c.bytes);
    }
    // The text has ten characters in all, so the multiple-of-4 rule has to be applied after the
    // line break is dropped.
    EXPECT_EQ(CompressionUtil::FromBase64("Zm9v\r\nZg==").value, (Bytes{'f', 'o', 'o', 'f'}));
}

} // namespace
} // namespace rpg
