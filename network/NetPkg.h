// One packet of the game-server protocol: a 10-byte big-endian head and the body.
//
//   offset 0  u16 mPkgLen      body length, head excluded
//          2  u16 mCmdId       command id
//          4  u32 mSvrPkgSeq   sequence number
//          8  u16 mEncryptFlag 0 plain, 1 RSA (base64 text), 2 AES; other values read as plain
//         10  the body
//
// pack and unpack work on a caller's buffer through the cursors and return 0 or a CommError code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class NetPkgHead {
public:
    static constexpr int HeadLength = 10;
    // The most a body may hold: the head's length field is 16 bits.
    static constexpr int MaxBodyLength = 0xFFFF;

    // Writes the head at usedSize and advances it by 10. -19 when the buffer is empty or shorter
    // than size (or size is negative), -1 when the head does not fit.
    int pack(std::span<std::uint8_t> buffer, int size, int& usedSize) const;
    // Reads the head at usedSize and moves it to where reading stopped; -19 as for pack, -2 when
    // fewer than 10 bytes remain.
    int unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize);

    [[nodiscard]] std::uint16_t PkgLen() const noexcept { return mPkgLen; }
    void set_PkgLen(std::uint16_t value) noexcept { mPkgLen = value; }
    [[nodiscard]] std::uint16_t CmdId() const noexcept { return mCmdId; }
    void set_CmdId(std::uint16_t value) noexcept { mCmdId = value; }
    [[nodiscard]] std::uint32_t SvrPkgSeq() const noexcept { return mSvrPkgSeq; }
    void set_SvrPkgSeq(std::uint32_t value) noexcept { mSvrPkgSeq = value; }
    [[nodiscard]] std::uint16_t EncryptFlag() const noexcept { return mEncryptFlag; }
    void set_EncryptFlag(std::uint16_t value) noexcept { mEncryptFlag = value; }

    std::uint16_t mPkgLen = 0;
    std::uint16_t mCmdId = 0;
    std::uint32_t mSvrPkgSeq = 0;
    std::uint16_t mEncryptFlag = 0;
};

class NetPkgBody {
public:
    // Copies the first length bytes (all of them without a length) into the start of the array,
    // which is made exactly that long when missing or shorter and is cleared first; a longer one
    // keeps its length. False, nothing copied, for missing bytes or a length beyond them.
    bool CopyBuffData(std::span<const std::uint8_t> bytes);
    bool CopyBuffData(std::span<const std::uint8_t> bytes, int length);
    // A new zeroed array of that length (none for a negative one).
    void InitMessage(int length);

    // Writes the whole array (nothing for a missing or empty one) at usedSize; -19 as for the
    // head, -1 when it does not fit.
    int pack(std::span<std::uint8_t> buffer, int size, int& usedSize) const;
    // Fills the array from usedSize; -19 as for the head, -23 without an array, -2 when short.
    int unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize);

    // The body bytes; empty for a missing array.
    [[nodiscard]] std::span<const std::uint8_t> MsgData() const noexcept;
    [[nodiscard]] bool HasMsgData() const noexcept { return mMsgData.has_value(); }
    void set_MsgData(std::optional<std::vector<std::uint8_t>> value) { mMsgData = std::move(value); }

    std::optional<std::vector<std::uint8_t>> mMsgData;
};

class NetPkg {
public:
    // Every packet has a head (command 0 included) and a body; the bytes are copied into the body.
    explicit NetPkg(std::uint16_t cmdId = 0, std::span<const std::uint8_t> bytes = {});

    [[nodiscard]] static std::shared_ptr<NetPkg> CreateNetReqPkg(std::uint16_t cmdId,
                                                                 std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::shared_ptr<NetPkg> CreateNetRevPkg();

    // Head and body from usedSize, the head's length set to the body's. -3, nothing written, for a
    // body longer than 65535 bytes; otherwise the first failure of head or body.
    int pack(std::span<std::uint8_t> buffer, int size, int& usedSize);
    // Head, then a body of the head's length, decrypted by the head's flag (2 AES, 1 RSA) to
    // exactly its plain length. -2 for a short buffer; -21 for a body that fails to decrypt (the
    // security layer logs it, or with error given puts its reason there), which must be dropped.
    int unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize, std::string* error = nullptr);

    [[nodiscard]] bool Confirm() const noexcept { return bConfirm; }
    void set_Confirm(bool value) noexcept { bConfirm = value; }

    NetPkgHead Head;
    NetPkgBody Body;
    bool bConfirm = false;
};

} // namespace rpg
