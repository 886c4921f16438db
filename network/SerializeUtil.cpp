/*
 * Writes numbers and text to byte streams and reads them back, with a byte order that does not
 * depend on the host. Fixed-width integers and floats share one pair of big-endian helpers, while
 * strings put a variable-length count in front of their bytes. Number and text readers set their
 * output only once the value is complete, so a false result leaves the caller's variable as it
 * was; ReadFully instead fills its buffer as bytes arrive.
 */
#include "network/SerializeUtil.h"

#include <bit>

namespace rpg {

namespace {

void WriteBigEndian32(std::ostream& stream, std::uint32_t value) {
    // Shifting the value, rather than copying its memory, fixes the order: 0x01020304 goes out as
    // 01 02 03 04.
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    stream.write(bytes, 4);
}

bool ReadBigEndian32(std::istream& stream, std::uint32_t& value) {
    std::uint8_t bytes[4] = {};
    if (!SerializeUtil::ReadFully(stream, bytes, 0, 4)) {
        return false;
    }
    // The casts come before the shifts because a byte promotes to signed int, where a first byte
    // of 0x80 or more would reach the sign bit.
    value = (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
            (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
    return true;
}

} // namespace

void SerializeUtil::WriteInteger(std::ostream& stream, std::int32_t value) {
    WriteBigEndian32(stream, static_cast<std::uint32_t>(value));
}

bool SerializeUtil::ReadInteger(std::istream& stream, std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!ReadBigEndian32(stream, raw)) {
        return false;
    }
    value = static_cast<std::int32_t>(raw);
    return true;
}

void SerializeUtil::WriteFloat(std::ostream& stream, float value) {
    // The bit pattern is kept, not the rounded number: 1.0f is 0x3F800000 and goes out as 3F 80 00
    // 00.
    WriteBigEndian32(stream, std::bit_cast<std::uint32_t>(value));
}

bool SerializeUtil::ReadFloat(std::istream& stream, float& value) {
    std::uint32_t raw = 0;
    if (!ReadBigEndian32(stream, raw)) {
        return false;
    }
    value = std::bit_cast<float>(raw);
    return true;
}

void SerializeUtil::WriteVariant(std::ostream* stream, std::uint32_t value) {
    if (stream == nullptr) {
        return;
    }
    // The body runs at least once, so 0 still writes one byte. 300 goes out as AC 02: its low
    // seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
    do {
        auto byte = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value != 0) {
            byte |= 0x80;
        }
        stream->put(static_cast<char>(byte));
    } while (value != 0);
}

bool SerializeUtil::ReadVariant(std::istream& stream, std::uint32_t& value) {
    std::uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        const int c = stream.get();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        const auto byte = static_cast<std::uint32_t>(c);
        // The fifth byte holds the top 4 bits and ends the number.
        if (i == 4 && (byte & 0xF0) != 0) {
            return false;
        }
        // The fifth byte is shifted by 28, which leaves room for just four bits. The mask 0xF0
        // above also covers the continuation bit, so a number asking for a sixth byte has failed
        // already.
        result |= (byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            value = result;
            return true;
        }
    }
    return false;
}

void SerializeUtil::WriteString(std::ostream& stream, std::optional<std::string_view> text) {
    if (!text) {
        WriteVariant(&stream, 0);
        return;
    }
    // Adding 1 keeps 0 free for a missing text: an empty text writes 01, and "abc" writes 04 and
    // its three bytes.
    WriteVariant(&stream, static_cast<std::uint32_t>(text->size() + 1));
    stream.write(text->data(), static_cast<std::streamsize>(text->size()));
}

bool SerializeUtil::ReadString(std::istream& stream, std::optional<std::string>& text) {
    std::uint32_t n = 0;
    if (!ReadVariant(stream, n)) {
        return false;
    }
    if (n == 0) {
        text.reset();
        return true;
    }
    // Read in pieces: a length from the stream is not trusted with one allocation.
    std::string value;
    // n is at least 1 here, so this cannot wrap; 1 skips the loop and gives the empty text.
    std::size_t left = n - 1;
    char chunk[4096];
    while (left > 0) {
        const std::size_t want = left < sizeof(chunk) ? left : sizeof(chunk);
        stream.read(chunk, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(stream.gcount()) != want) {
            return false;
        }
        value.append(chunk, want);
        left -= want;
    }
    text = std::move(value);
    return true;
}

bool SerializeUtil::ReadFully(std::istream& stream, std::span<std::uint8_t> buffer, int offset, int length) {
    // The length is compared with the room left after offset, so no sum can overflow. With a
    // buffer of 8 and an offset of 6, a length of 2 passes and 3 fails.
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) > buffer.size() ||
        static_cast<std::size_t>(length) > buffer.size() - static_cast<std::size_t>(offset)) {
        return false;
    }
    int done = 0;
    while (done < length) {
        stream.read(reinterpret_cast<char*>(buffer.data() + offset + done), length - done);
        const auto got = static_cast<int>(stream.gcount());
        if (got <= 0) {
            return false;
        }
        done += got;
    }
    return true;
}

} // namespace rpg
