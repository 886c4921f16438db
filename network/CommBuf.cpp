/*
 * Stores and loads fixed-width numbers, byte runs and 16-bit units as big-endian bytes in an
 * array, behind a cursor of array, length and position. Scalar calls carry their value as a 64-bit
 * integer through putAt or getAt, which check the array and then the range before touching a byte.
 * The forms without a pos argument hand the current position to the same kind of code and advance
 * it only on success. A range that set refuses leaves an empty cursor, on which scalar reads and
 * writes then fail.
 */
#include "network/CommBuf.h"

#include "network/CommError.h"

#include <bit>
#include <cstring>

namespace rpg {

namespace {

// Fills from the last byte backwards, taking the low eight bits each time, so the result does not
// depend on the machine's byte order. With size 2, 0x1234 puts 0x34 in out[1] and then 0x12 in
// out[0]. Bits above size bytes are dropped. The caller must have checked the range.
void StoreBigEndian(std::uint8_t* out, std::uint64_t value, int size) noexcept {
    for (int i = size - 1; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// The inverse of StoreBigEndian: bytes 0x12, 0x34 give 0x12 and then 0x1234. The bits above the
// bytes read stay zero, so a signed value shows its sign only after the caller narrows it to its
// own width.
std::uint64_t LoadBigEndian(const std::uint8_t* in, int size) noexcept {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | in[i];
    }
    return value;
}

// Whether (array, length, offset) describes a cursor inside the array.
bool ValidCursor(std::size_t arraySize, int length, int offset) noexcept {
    // The sign of length is tested before the cast, since a negative int would become a huge
    // size_t. An offset equal to length is valid and means a cursor with nothing left.
    return length >= 0 && static_cast<std::size_t>(length) <= arraySize && offset >= 0 && offset <= length;
}

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

// --- CommWriteBuf ---

CommWriteBuf::CommWriteBuf(std::span<std::uint8_t> array, int length) noexcept {
    set(array, length);
}

CommWriteBuf::CommWriteBuf(std::span<std::uint8_t> array, int length, int offset) noexcept {
    set(array, length, offset);
}

CommWriteBuf::CommWriteBuf(int length) {
    // A negative length leaves the cursor as a default one, without an array.
    if (length < 0) {
        return;
    }
    // One spare byte, so that a zero-sized array is still an array.
    m_owned = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(length) + 1);
    // The span covers length + 1 bytes and _set cuts it back to length, which keeps the spare byte
    // out of range. With length 0 the pointer is still not null, so hasArray() is true and writes
    // report a short buffer instead of a missing array.
    _set(std::span<std::uint8_t>(*m_owned), length, 0);
}

int CommWriteBuf::set(std::span<std::uint8_t> array, int length) noexcept {
    return set(array, length, 0);
}

int CommWriteBuf::set(std::span<std::uint8_t> array, int length, int offset) noexcept {
    // Done before the checks, so even a refused range makes the cursor give up its own array,
    // which is freed unless a copy still shares it.
    m_owned.reset();
    // Tested ahead of the range, so a null array is accepted with any length and offset.
    if (array.data() == nullptr) {
        _reset();
        return CommError::COMM_NO_ERROR;
    }
    if (!ValidCursor(array.size(), length, offset)) {
        _reset();
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    _set(array, length, offset);
    return CommError::COMM_NO_ERROR;
}

void CommWriteBuf::reset() noexcept {
    m_owned.reset();
    _reset();
}

// The caller guarantees that length_ is within the array, as first() requires. Afterwards beginPtr
// holds exactly length bytes, and the range checks can rely on length alone.
void CommWriteBuf::_set(std::span<std::uint8_t> array, int length_, int offset) noexcept {
    beginPtr = array.first(static_cast<std::size_t>(length_));
    length = length_;
    position = offset;
}

void CommWriteBuf::_reset() noexcept {
    // An empty span has a null pointer, which is what hasArray() tests.
    beginPtr = {};
    length = 0;
    position = 0;
}

// Compares size with the room left, because pos + size could overflow an int. With length 10 and
// pos 8, size 2 fits and 3 does not. The 64-bit size lets the string writers pass a doubled unit
// count without overflow.
bool CommWriteBuf::fitsAt(int pos, std::int64_t size) const noexcept {
    return pos >= 0 && pos <= length && size <= static_cast<std::int64_t>(length - pos);
}

int CommWriteBuf::reserve(int gap) noexcept {
    // fitsAt would let a negative gap through, and the position would then move backwards.
    if (gap < 0 || !fitsAt(position, gap)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    // The skipped bytes keep their old content and can be filled in later: reserve(4) at position
    // 0, ten bytes of body, then writeUInt32(10, 0) stores the size in front and leaves the
    // position at 14.
    position += gap;
    return CommError::COMM_NO_ERROR;
}

// Writes at the current position through putAt and moves on only if that worked, so a failed write
// can be retried or replaced.
int CommWriteBuf::put(std::uint64_t value, int size) noexcept {
    const int result = putAt(value, size, position);
    if (result == CommError::COMM_NO_ERROR) {
        position += size;
    }
    return result;
}

// Both checks come before the first store, so a value that does not fit leaves no partial bytes
// behind.
int CommWriteBuf::putAt(std::uint64_t value, int size, int pos) noexcept {
    if (!hasArray()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (!fitsAt(pos, size)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    StoreBigEndian(beginPtr.data() + pos, value, size);
    return CommError::COMM_NO_ERROR;
}

// Signed values pass through the unsigned type of the same width, which keeps their two's
// complement pattern: an int16 of -2 becomes 0xFFFE and is stored as FF FE.
int CommWriteBuf::writeInt8(std::int8_t value) noexcept {
    return put(static_cast<std::uint8_t>(value), 1);
}
int CommWriteBuf::writeUInt8(std::uint8_t value) noexcept {
    return put(value, 1);
}
int CommWriteBuf::writeInt16(std::int16_t value) noexcept {
    return put(static_cast<std::uint16_t>(value), 2);
}
int CommWriteBuf::writeUInt16(std::uint16_t value) noexcept {
    return put(value, 2);
}
int CommWriteBuf::writeInt32(std::int32_t value) noexcept {
    return put(static_cast<std::uint32_t>(value), 4);
}
int CommWriteBuf::writeUInt32(std::uint32_t value) noexcept {
    return put(value, 4);
}
int CommWriteBuf::writeInt64(std::int64_t value) noexcept {
    return put(static_cast<std::uint64_t>(value), 8);
}
int CommWriteBuf::writeUInt64(std::uint64_t value) noexcept {
    return put(value, 8);
}
// The bit pattern is stored, not a converted number: 1.0f is 0x3F800000 and becomes 3F 80 00 00.
int CommWriteBuf::writeFloat(float value) noexcept {
    return put(std::bit_cast<std::uint32_t>(value), 4);
}
int CommWriteBuf::writeDouble(double value) noexcept {
    return put(std::bit_cast<std::uint64_t>(value), 8);
}

// The forms with a pos go straight to putAt, so they overwrite bytes anywhere within length, even
// beyond the current position, and getUsedSize() does not change.
int CommWriteBuf::writeInt8(std::int8_t value, int pos) noexcept {
    return putAt(static_cast<std::uint8_t>(value), 1, pos);
}
int CommWriteBuf::writeUInt8(std::uint8_t value, int pos) noexcept {
    return putAt(value, 1, pos);
}
int CommWriteBuf::writeInt16(std::int16_t value, int pos) noexcept {
    return putAt(static_cast<std::uint16_t>(value), 2, pos);
}
int CommWriteBuf::writeUInt16(std::uint16_t value, int pos) noexcept {
    return putAt(value, 2, pos);
}
int CommWriteBuf::writeInt32(std::int32_t value, int pos) noexcept {
    return putAt(static_cast<std::uint32_t>(value), 4, pos);
}
int CommWriteBuf::writeUInt32(std::uint32_t value, int pos) noexcept {
    return putAt(value, 4, pos);
}
int CommWriteBuf::writeInt64(std::int64_t value, int pos) noexcept {
    return putAt(static_cast<std::uint64_t>(value), 8, pos);
}
int CommWriteBuf::writeUInt64(std::uint64_t value, int pos) noexcept {
    return putAt(value, 8, pos);
}
int CommWriteBuf::writeFloat(float value, int pos) noexcept {
    return putAt(std::bit_cast<std::uint32_t>(value), 4, pos);
}
int CommWriteBuf::writeDouble(double value, int pos) noexcept {
    return putAt(std::bit_cast<std::uint64_t>(value), 8, pos);
}

int CommWriteBuf::writeCString(std::span<const std::uint8_t> bytes, int count) noexcept {
    const int result = writeCString(bytes, count, position);
    // A count of zero or less also reports success, so it is tested again here; adding a negative
    // count would move the position back.
    if (result == CommError::COMM_NO_ERROR && count > 0) {
        position += count;
    }
    return result;
}

int CommWriteBuf::writeCString(std::span<const std::uint8_t> bytes, int count, int pos) noexcept {
    if (!hasArray()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    // Comes before the source and range checks, so with nothing to write neither a missing source
    // nor a pos out of range is an error.
    if (count <= 0) {
        return CommError::COMM_NO_ERROR;
    }
    // A source that is too short is reported before the room in the array is looked at.
    if (bytes.size() < static_cast<std::size_t>(count)) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (!fitsAt(pos, count)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    std::memcpy(beginPtr.data() + pos, bytes.data(), static_cast<std::size_t>(count));
    return CommError::COMM_NO_ERROR;
}

int CommWriteBuf::writeWString(std::span<const std::uint16_t> units, int count) noexcept {
    const int result = writeWString(units, count, position);
    if (result == CommError::COMM_NO_ERROR && count > 0) {
        // The position counts bytes, two for each unit. The product cannot overflow, since the
        // write has just fitted within an int length.
        position += 2 * count;
    }
    return result;
}

int CommWriteBuf::writeWString(std::span<const std::uint16_t> units, int count, int pos) noexcept {
    if (!hasArray()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (count <= 0) {
        return CommError::COMM_NO_ERROR;
    }
    if (units.size() < static_cast<std::size_t>(count)) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    // Widened before doubling: a count above about 1.07 billion would overflow int and could slip
    // past the check.
    if (!fitsAt(pos, 2 * static_cast<std::int64_t>(count))) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    for (int i = 0; i < count; ++i) {
        // Unit i goes to bytes pos + 2i and pos + 2i + 1, high byte first, so a memcpy would be
        // wrong on a little-endian machine.
        StoreBigEndian(beginPtr.data() + pos + 2 * i, units[static_cast<std::size_t>(i)], 2);
    }
    return CommError::COMM_NO_ERROR;
}

int CommWriteBuf::writeByteArrar(std::span<const std::uint8_t> bytes, int len) noexcept {
    // Stricter than writeCString, which accepts a null source when the count is zero or less.
    if (!hasArray() || bytes.data() == nullptr) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    return writeCString(bytes, len);
}

// --- CommReadBuf ---

CommReadBuf::CommReadBuf(const CommWriteBuf& writer) noexcept {
    // The writer's position becomes the reader's length: after 6 bytes written to an array of 16,
    // the reader sees 6. It only borrows the bytes, even when the writer owns them, so the array
    // must outlive the reader.
    if (writer.hasArray()) {
        _set(writer.getBeginPtr(), writer.getUsedSize(), 0);
    }
}

CommReadBuf::CommReadBuf(std::span<const std::uint8_t> array, int length) noexcept {
    set(array, length);
}

CommReadBuf::CommReadBuf(std::span<const std::uint8_t> array, int length, int offset) noexcept {
    set(array, length, offset);
}

int CommReadBuf::set(std::span<const std::uint8_t> array, int length) noexcept {
    return set(array, length, 0);
}

// As with the writer, a null array succeeds with an empty cursor, while a range that does not fit
// also empties the cursor but returns an error.
int CommReadBuf::set(std::span<const std::uint8_t> array, int length_, int offset) noexcept {
    IsNetEndian = true;
    if (array.data() == nullptr) {
        _reset();
        return CommError::COMM_NO_ERROR;
    }
    if (!ValidCursor(array.size(), length_, offset)) {
        _reset();
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    _set(array, length_, offset);
    return CommError::COMM_NO_ERROR;
}

void CommReadBuf::reset() noexcept {
    _reset();
}

void CommReadBuf::_set(std::span<const std::uint8_t> array, int length_, int offset) noexcept {
    beginPtr = array.first(static_cast<std::size_t>(length_));
    length = length_;
    position = offset;
    IsNetEndian = true;
}

void CommReadBuf::_reset() noexcept {
    beginPtr = {};
    length = 0;
    position = 0;
    IsNetEndian = true;
}

// The same rule as the writer's: pos may equal length, and size is compared with the room left.
bool CommReadBuf::fitsAt(int pos, std::int64_t size) const noexcept {
    return pos >= 0 && pos <= length && size <= static_cast<std::int64_t>(length - pos);
}

// Advances only when getAt succeeded, so after a short read the same bytes can be read again with
// a smaller size.
int CommReadBuf::get(std::uint64_t& value, int size) noexcept {
    const int result = getAt(value, size, position);
    if (result == CommError::COMM_NO_ERROR) {
        position += size;
    }
    return result;
}

// Assigns value only on success; the readers below start with raw at 0 and test the result before
// using it.
int CommReadBuf::getAt(std::uint64_t& value, int size, int pos) const noexcept {
    if (!hasArray()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (!fitsAt(pos, size)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    value = LoadBigEndian(beginPtr.data() + pos, size);
    return CommError::COMM_NO_ERROR;
}

namespace {

// Readers whose output is set to 0 on failure.
template <typename T> int ZeroOnFailure(int result, const std::uint64_t& raw, T& value) noexcept {
    // raw has to be a reference. The readers call get in the same argument list, and the order of
    // evaluation there is unspecified; by the time this body runs, get has filled raw, whereas a
    // copy might have been taken earlier.
    value = result == CommError::COMM_NO_ERROR ? static_cast<T>(raw) : T{};
    return result;
}

// Readers that leave their output alone on failure.
template <typename T> int KeepOnFailure(int result, const std::uint64_t& raw, T& value) noexcept {
    // The caller's earlier value survives a failure, so a default set beforehand stays in place.
    if (result == CommError::COMM_NO_ERROR) {
        value = static_cast<T>(raw);
    }
    return result;
}

} // namespace

int CommReadBuf::readInt8(std::int8_t& value) noexcept {
    std::uint64_t raw = 0;
    // Narrowing raw to the output's type restores the sign: byte 0xFF is 255 in raw and -1 as an
    // int8.
    return ZeroOnFailure(get(raw, 1), raw, value);
}
int CommReadBuf::readUInt8(std::uint8_t& value) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(get(raw, 1), raw, value);
}
int CommReadBuf::readInt16(std::int16_t& value) noexcept {
    std::uint64_t raw = 0;
    // Signed 16, 32 and 64-bit reads keep the old output on failure, while their unsigned
    // counterparts zero it; callers may depend on either.
    return KeepOnFailure(get(raw, 2), raw, value);
}
int CommReadBuf::readUInt16(std::uint16_t& value) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(get(raw, 2), raw, value);
}
int CommReadBuf::readInt32(std::int32_t& value) noexcept {
    std::uint64_t raw = 0;
    return KeepOnFailure(get(raw, 4), raw, value);
}
int CommReadBuf::readUInt32(std::uint32_t& value) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(get(raw, 4), raw, value);
}
int CommReadBuf::readInt64(std::int64_t& value) noexcept {
    std::uint64_t raw = 0;
    return KeepOnFailure(get(raw, 8), raw, value);
}
int CommReadBuf::readUInt64(std::uint64_t& value) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(get(raw, 8), raw, value);
}
int CommReadBuf::readFloat(float& value) noexcept {
    std::uint64_t raw = 0;
    const int result = get(raw, 4);
    // bit_cast needs types of equal size, hence the narrowing to 32 bits first.
    value = result == CommError::COMM_NO_ERROR ? std::bit_cast<float>(static_cast<std::uint32_t>(raw)) : 0.0f;
    return result;
}
int CommReadBuf::readDouble(double& value) noexcept {
    std::uint64_t raw = 0;
    const int result = get(raw, 8);
    // Unlike readFloat, a failed read leaves value as it was.
    if (result == CommError::COMM_NO_ERROR) {
        value = std::bit_cast<double>(raw);
    }
    return result;
}

int CommReadBuf::readInt8(std::int8_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    // The forms with a pos use getAt directly, which is const, so the cursor stays where it is.
    return ZeroOnFailure(getAt(raw, 1, pos), raw, value);
}
int CommReadBuf::readUInt8(std::uint8_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    // Keeps the output on failure, whereas the sequential readUInt8 zeroes it, so swapping one
    // form for the other changes what a caller sees after an error.
    return KeepOnFailure(getAt(raw, 1, pos), raw, value);
}
int CommReadBuf::readInt16(std::int16_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return KeepOnFailure(getAt(raw, 2, pos), raw, value);
}
int CommReadBuf::readUInt16(std::uint16_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(getAt(raw, 2, pos), raw, value);
}
int CommReadBuf::readInt32(std::int32_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return KeepOnFailure(getAt(raw, 4, pos), raw, value);
}
int CommReadBuf::readUInt32(std::uint32_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(getAt(raw, 4, pos), raw, value);
}
int CommReadBuf::readInt64(std::int64_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return KeepOnFailure(getAt(raw, 8, pos), raw, value);
}
int CommReadBuf::readUInt64(std::uint64_t& value, int pos) noexcept {
    std::uint64_t raw = 0;
    return ZeroOnFailure(getAt(raw, 8, pos), raw, value);
}
int CommReadBuf::readFloat(float& value, int pos) noexcept {
    std::uint64_t raw = 0;
    const int result = getAt(raw, 4, pos);
    value = result == CommError::COMM_NO_ERROR ? std::bit_cast<float>(static_cast<std::uint32_t>(raw)) : 0.0f;
    return result;
}
int CommReadBuf::readDouble(double& value, int pos) noexcept {
    std::uint64_t raw = 0;
    const int result = getAt(raw, 8, pos);
    if (result == CommError::COMM_NO_ERROR) {
        value = std::bit_cast<double>(raw);
    }
    return result;
}

int CommReadBuf::readByteArray(std::span<std::uint8_t> destination, int count) noexcept {
    if (!hasArray()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    // Precedes the destination check, so reading zero bytes into a null destination succeeds.
    if (count <= 0) {
        return CommError::COMM_NO_ERROR;
    }
    if (destination.data() == nullptr || destination.size() < static_cast<std::size_t>(count)) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (!fitsAt(position, count)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    std::memcpy(destination.data(), beginPtr.data() + position, static_cast<std::size_t>(count));
    position += count;
    return CommError::COMM_NO_ERROR;
}

int CommReadBuf::readCString(std::span<std::uint8_t> destination, int count) noexcept {
    const int result = readCString(destination, count, position);
    // Skips the move for a count of zero or less, which succeeds without reading anything.
    if (result == CommError::COMM_NO_ERROR && count > 0) {
        position += count;
    }
    return result;
}

int CommReadBuf::readCString(std::span<std::uint8_t> destination, int count, int pos) noexcept {
    // An empty destination is refused even for a count of zero, unlike in readByteArray.
    if (!hasArray() || destination.empty()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (count <= 0) {
        return CommError::COMM_NO_ERROR;
    }
    if (destination.size() < static_cast<std::size_t>(count)) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (!fitsAt(pos, count)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    std::memcpy(destination.data(), beginPtr.data() + pos, static_cast<std::size_t>(count));
    return CommError::COMM_NO_ERROR;
}

int CommReadBuf::readWString(std::span<std::uint16_t> destination, int count) noexcept {
    const int result = readWString(destination, count, position);
    if (result == CommError::COMM_NO_ERROR && count > 0) {
        // Two bytes were consumed for each unit.
        position += 2 * count;
    }
    return result;
}

int CommReadBuf::readWString(std::span<std::uint16_t> destination, int count, int pos) noexcept {
    if (!hasArray() || destination.empty()) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    if (count <= 0) {
        return CommError::COMM_NO_ERROR;
    }
    if (destination.size() < static_cast<std::size_t>(count)) {
        return CommError::COMM_ERR_ARG_IS_NULL;
    }
    // count is in units and the range in bytes, so with 5 bytes left 2 units fit and 3 do not.
    if (!fitsAt(pos, 2 * static_cast<std::int64_t>(count))) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    for (int i = 0; i < count; ++i) {
        // Units are assembled byte by byte, so they come out in the machine's own order: 00 41
        // gives 0x0041.
        destination[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(LoadBigEndian(beginPtr.data() + pos + 2 * i, 2));
    }
    return CommError::COMM_NO_ERROR;
}

int CommReadBuf::toHexStr(std::span<char> out, int& usedSize) const {
    // Never negative, because position stays within 0 to length.
    const auto remaining = static_cast<std::size_t>(length - position);
    // Checked for the whole text at once, so a short out is left untouched.
    if (out.size() < 2 * remaining + 1) {
        usedSize = 0;
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    for (std::size_t i = 0; i < remaining; ++i) {
        const std::uint8_t byte = beginPtr[static_cast<std::size_t>(position) + i];
        // High half first: 0x3F gives '3' and then 'f'.
        out[2 * i] = kHexDigits[byte >> 4];
        out[2 * i + 1] = kHexDigits[byte & 0x0F];
    }
    out[2 * remaining] = '0';
    // Counts the closing character too: two remaining bytes give 5. The position does not move, so
    // the same bytes can still be read.
    usedSize = static_cast<int>(2 * remaining + 1);
    return CommError::COMM_NO_ERROR;
}

int CommReadBuf::toHexStr(std::string& text) const {
    const auto remaining = static_cast<std::size_t>(length - position);
    const std::size_t start = text.size();
    // Sized exactly for the other overload, whose length check therefore passes. data() is taken
    // only after the resize, which may move the characters; the text before start is kept.
    text.resize(start + 2 * remaining + 1);
    int used = 0;
    return toHexStr(std::span<char>(text.data() + start, 2 * remaining + 1), used);
}

} // namespace rpg
