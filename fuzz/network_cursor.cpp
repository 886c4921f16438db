// The read cursors over outside bytes, and the write cursors, driven by a script in the input.
//
// Input: byte 0 and 1 give the cursor's length and offset (which may not fit the array), then
// each 3-byte step picks an operation, a position and a count; the whole input is the array.
#include "network/CommBuf.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Builds a reader over the whole input and a writer over the middle of a local array, then lets
// 3-byte steps call their operations with positions and counts that may be out of range. After
// each step the result code and the used sizes of both cursors must lie in their ranges, and after
// the last step the bytes around the writer's span must be untouched. A broken rule traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::span<const std::uint8_t> array(data, size);
    // May be negative or larger than the array: with 10 input bytes, a first byte of 0 gives -3
    // and 255 gives 252.
    const int length = static_cast<int>(data[0]) - 8 + static_cast<int>(size / 2);
    // Ranges from -4 to 35.
    const int offset = static_cast<int>(data[1] % 40) - 4;
    rpg::CommReadBuf reader(array, length, offset);

    // The writer sees the middle of a guarded array: the guards must never change.
    std::array<std::uint8_t, 72> storage{};
    // The fill also covers the middle, but only the four bytes at each end are compared later.
    storage.fill(0xC3);
    const std::span<std::uint8_t> middle(storage.data() + 4, 64);
    // The mask keeps the length between 0 and 63, within the 64-byte span, even when it was
    // negative: -3 becomes 61. The offset is passed on as it is.
    rpg::CommWriteBuf writer(middle, length & 63, offset);

    std::array<std::uint8_t, 32> bytes{};
    std::array<std::uint16_t, 16> units{};
    // One or two bytes left over at the end make no step.
    for (std::size_t step = 2; step + 3 <= size; step += 3) {
        const std::uint8_t op = data[step];
        const int pos = static_cast<int>(data[step + 1]) - 16;
        // Ranges from -4 to 43, so it can be negative or exceed both the 32 bytes and the 16 units
        // declared above.
        const int count = static_cast<int>(data[step + 2] % 48) - 4;
        std::int8_t i8 = 0;
        std::uint8_t u8 = 0;
        std::int16_t i16 = 0;
        std::uint16_t u16 = 0;
        std::int32_t i32 = 0;
        std::uint32_t u32 = 0;
        std::int64_t i64 = 0;
        std::uint64_t u64 = 0;
        float f = 0;
        double d = 0;
        int result = 0;
        switch (op % 26) {
        case 0: result = reader.readInt8(i8); break;
        case 1: result = reader.readUInt8(u8); break;
        case 2: result = reader.readInt16(i16); break;
        case 3: result = reader.readUInt16(u16); break;
        case 4: result = reader.readInt32(i32); break;
        case 5: result = reader.readUInt32(u32); break;
        case 6: result = reader.readInt64(i64); break;
        case 7: result = reader.readUInt64(u64); break;
        case 8: result = reader.readFloat(f); break;
        case 9: result = reader.readDouble(d); break;
        case 10: result = reader.readByteArray(bytes, count); break;
        case 11: result = reader.readCString(bytes, count); break;
        case 12: result = reader.readWString(units, count); break;
        case 13: result = reader.readUInt16(u16, pos); break;
        case 14: result = reader.readInt64(i64, pos); break;
        case 15: result = reader.readDouble(d, pos); break;
        case 16: result = reader.readCString(bytes, count, pos); break;
        case 17: result = reader.readWString(units, count, pos); break;
        case 18: result = reader.readInt8(i8, pos); break;
        case 19: {
            std::string text;
            result = reader.toHexStr(text);
            break;
        }
        case 20: result = writer.writeUInt32(static_cast<std::uint32_t>(count), pos); break;
        case 21: result = writer.writeUInt64(static_cast<std::uint64_t>(pos)); break;
        case 22: result = writer.writeCString(array, count); break;
        case 23: result = writer.writeWString(units, count, pos); break;
        case 24: result = writer.reserve(count); break;
        // Operation 25 lands here. The step index is below the input size, so the subspan is
        // valid, though the count may exceed what it holds.
        default: result = writer.writeByteArrar(array.subspan(step), count); break;
        }
        // Each operation must answer 0 or a negative code no lower than -26, and neither cursor
        // may have used less than nothing or more than its total.
        if (result > 0 || result < -26 || reader.getUsedSize() < 0 || reader.getUsedSize() > reader.getTotalSize() ||
            writer.getUsedSize() < 0 || writer.getUsedSize() > writer.getTotalSize()) {
            __builtin_trap();
        }
    }
    // Compares indexes 0 to 3 and, mirrored, 71 down to 68; the writer's span covers 4 to 67.
    for (std::size_t i = 0; i < 4; ++i) {
        if (storage[i] != 0xC3 || storage[storage.size() - 1 - i] != 0xC3) {
            __builtin_trap();
        }
    }
    return 0;
}
