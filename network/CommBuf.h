// Big-endian cursors over a caller's byte array: every operation returns 0 or a CommError code.
//
// A cursor over (array, length, offset) starts at index offset and may use indices up to
// length - 1. The array is a span: a length beyond it, a negative length, an offset past the
// length or a negative position is refused, so no operation reaches outside the caller's bytes.
// A failed write or read leaves the position where it was. Cursors never allocate, except the
// writer made with a size, which owns a zeroed array of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class CommWriteBuf {
public:
    CommWriteBuf() noexcept = default;
    CommWriteBuf(std::span<std::uint8_t> array, int length) noexcept;
    CommWriteBuf(std::span<std::uint8_t> array, int length, int offset) noexcept;
    // A new zeroed array of that many bytes, owned by the cursor (and shared by its copies).
    explicit CommWriteBuf(int length);

    // Re-aims the cursor; 0, or -8 when the length or offset does not fit the array (the cursor
    // is then empty). A missing array makes an empty cursor.
    int set(std::span<std::uint8_t> array, int length) noexcept;
    int set(std::span<std::uint8_t> array, int length, int offset) noexcept;
    void reset() noexcept;

    [[nodiscard]] int getUsedSize() const noexcept { return position; }
    [[nodiscard]] int getTotalSize() const noexcept { return length; }
    [[nodiscard]] int getLeftSize() const noexcept { return length - position; }
    // The array, `length` bytes; empty without one.
    [[nodiscard]] std::span<std::uint8_t> getBeginPtr() const noexcept { return beginPtr; }
    [[nodiscard]] bool hasArray() const noexcept { return beginPtr.data() != nullptr; }

    // Skips gap bytes: -1 when fewer are free (or gap is negative); no test for a missing array.
    int reserve(int gap) noexcept;

    int writeInt8(std::int8_t value) noexcept;
    int writeUInt8(std::uint8_t value) noexcept;
    int writeInt16(std::int16_t value) noexcept;
    int writeUInt16(std::uint16_t value) noexcept;
    int writeInt32(std::int32_t value) noexcept;
    int writeUInt32(std::uint32_t value) noexcept;
    int writeInt64(std::int64_t value) noexcept;
    int writeUInt64(std::uint64_t value) noexcept;
    int writeFloat(float value) noexcept;
    int writeDouble(double value) noexcept;
    // The first count bytes of the source; count <= 0 writes nothing. -8 for a source shorter than count.
    int writeCString(std::span<const std::uint8_t> bytes, int count) noexcept;
    // The first count 16-bit units, each big-endian.
    int writeWString(std::span<const std::uint16_t> units, int count) noexcept;
    // The first len bytes of the source; -8 also for a missing source.
    int writeByteArrar(std::span<const std::uint8_t> bytes, int len) noexcept;

    // The same bytes at index pos; the position does not move. -1 for a pos outside the cursor.
    int writeInt8(std::int8_t value, int pos) noexcept;
    int writeUInt8(std::uint8_t value, int pos) noexcept;
    int writeInt16(std::int16_t value, int pos) noexcept;
    int writeUInt16(std::uint16_t value, int pos) noexcept;
    int writeInt32(std::int32_t value, int pos) noexcept;
    int writeUInt32(std::uint32_t value, int pos) noexcept;
    int writeInt64(std::int64_t value, int pos) noexcept;
    int writeUInt64(std::uint64_t value, int pos) noexcept;
    int writeFloat(float value, int pos) noexcept;
    int writeDouble(double value, int pos) noexcept;
    int writeCString(std::span<const std::uint8_t> bytes, int count, int pos) noexcept;
    int writeWString(std::span<const std::uint16_t> units, int count, int pos) noexcept;

private:
    void _set(std::span<std::uint8_t> array, int length, int offset) noexcept;
    void _reset() noexcept;
    int put(std::uint64_t value, int size) noexcept;
    int putAt(std::uint64_t value, int size, int pos) noexcept;
    [[nodiscard]] bool fitsAt(int pos, std::int64_t size) const noexcept;

    std::span<std::uint8_t> beginPtr;
    int position = 0;
    int length = 0;
    std::shared_ptr<std::vector<std::uint8_t>> m_owned;
};

class CommReadBuf {
public:
    CommReadBuf() noexcept = default;
    // Reads what the writer has written: indices 0 to its position.
    explicit CommReadBuf(const CommWriteBuf& writer) noexcept;
    CommReadBuf(std::span<const std::uint8_t> array, int length) noexcept;
    CommReadBuf(std::span<const std::uint8_t> array, int length, int offset) noexcept;

    int set(std::span<const std::uint8_t> array, int length) noexcept;
    int set(std::span<const std::uint8_t> array, int length, int offset) noexcept;
    void reset() noexcept;
    void disableEndian() noexcept { IsNetEndian = false; }
    [[nodiscard]] bool isNetEndian() const noexcept { return IsNetEndian; }

    [[nodiscard]] int getUsedSize() const noexcept { return position; }
    [[nodiscard]] int getTotalSize() const noexcept { return length; }
    [[nodiscard]] int getLeftSize() const noexcept { return length - position; }
    [[nodiscard]] std::span<const std::uint8_t> getBeginPtr() const noexcept { return beginPtr; }
    [[nodiscard]] bool hasArray() const noexcept { return beginPtr.data() != nullptr; }

    // On failure readInt8, the unsigned forms and readFloat set the output to 0; the others leave it.
    int readInt8(std::int8_t& value) noexcept;
    int readUInt8(std::uint8_t& value) noexcept;
    int readInt16(std::int16_t& value) noexcept;
    int readUInt16(std::uint16_t& value) noexcept;
    int readInt32(std::int32_t& value) noexcept;
    int readUInt32(std::uint32_t& value) noexcept;
    int readInt64(std::int64_t& value) noexcept;
    int readUInt64(std::uint64_t& value) noexcept;
    int readFloat(float& value) noexcept;
    int readDouble(double& value) noexcept;
    // count bytes into the start of the destination; count <= 0 reads nothing. -8 for a missing
    // destination or one shorter than count.
    int readByteArray(std::span<std::uint8_t> destination, int count) noexcept;
    // As readByteArray; -8 also for an empty destination.
    int readCString(std::span<std::uint8_t> destination, int count) noexcept;
    int readWString(std::span<std::uint16_t> destination, int count) noexcept;

    // Reads at index pos; the position does not move. readInt8 sets 0 on failure, readUInt8 does not.
    int readInt8(std::int8_t& value, int pos) noexcept;
    int readUInt8(std::uint8_t& value, int pos) noexcept;
    int readInt16(std::int16_t& value, int pos) noexcept;
    int readUInt16(std::uint16_t& value, int pos) noexcept;
    int readInt32(std::int32_t& value, int pos) noexcept;
    int readUInt32(std::uint32_t& value, int pos) noexcept;
    int readInt64(std::int64_t& value, int pos) noexcept;
    int readUInt64(std::uint64_t& value, int pos) noexcept;
    int readFloat(float& value, int pos) noexcept;
    int readDouble(double& value, int pos) noexcept;
    int readCString(std::span<std::uint8_t> destination, int count, int pos) noexcept;
    int readWString(std::span<std::uint16_t> destination, int count, int pos) noexcept;

    // The remaining bytes as lower-case hexadecimal digits followed by the character '0'
    // (2n + 1 characters), replacing the start of out; -1 (used size 0) when out is too short.
    int toHexStr(std::span<char> out, int& usedSize) const;
    // Appends the same characters to the text.
    int toHexStr(std::string& text) const;

private:
    void _set(std::span<const std::uint8_t> array, int length, int offset) noexcept;
    void _reset() noexcept;
    int get(std::uint64_t& value, int size) noexcept;
    int getAt(std::uint64_t& value, int size, int pos) const noexcept;
    [[nodiscard]] bool fitsAt(int pos, std::int64_t size) const noexcept;

    std::span<const std::uint8_t> beginPtr;
    int position = 0;
    int length = 0;
    bool IsNetEndian = true;
};

} // namespace rpg
