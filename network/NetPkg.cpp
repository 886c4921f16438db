/*
 * Writes packets into a caller's buffer and reads them back. NetPkg joins the two halves: the head
 * handles ten fixed bytes, the body as many bytes as its array holds, and usedSize is the position
 * handed from one to the other. Sizes are checked before a cursor is made, and the first error
 * code ends the work. Reading also decrypts through SecurityLayer by the head's flag, while
 * writing sends the body as it stands, so encryption has to be done before pack.
 */
#include "network/NetPkg.h"

#include "network/CommBuf.h"
#include "network/CommError.h"
#include "network/SecurityLayer.h"

#include <algorithm>

namespace rpg {

namespace {

constexpr std::uint16_t kRsaFlag = 1;
constexpr std::uint16_t kAesFlag = 2;

template <typename Byte> bool BadBuffer(std::span<Byte> buffer, int size) {
    // size may be smaller than the buffer and then limits the work to the first size bytes. A size
    // of 0 with a non-empty buffer passes here and is left to the later room checks.
    return buffer.empty() || size < 0 || buffer.size() < static_cast<std::size_t>(size);
}

bool OutsideBuffer(int size, int usedSize) {
    return usedSize < 0 || usedSize > size;
}

// The first failure of a run of cursor results.
int FirstFailure(std::initializer_list<int> results) {
    for (const int result : results) {
        if (result != CommError::COMM_NO_ERROR) {
            return result;
        }
    }
    return CommError::COMM_NO_ERROR;
}

} // namespace

// --- NetPkgHead ---

int NetPkgHead::pack(std::span<std::uint8_t> buffer, int size, int& usedSize) const {
    if (BadBuffer(buffer, size)) {
        return CommError::COMM_ERR_INVALID_BUFFER_PARAMETER;
    }
    if (OutsideBuffer(size, usedSize)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    CommWriteBuf writer(buffer, size, usedSize);
    if (writer.getLeftSize() < HeadLength) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    // A braced list is evaluated left to right, which fixes the field order on the wire. All four
    // writes run even if an early one fails; usedSize then stays where it was.
    const int result = FirstFailure({writer.writeUInt16(mPkgLen), writer.writeUInt16(mCmdId),
                                     writer.writeUInt32(mSvrPkgSeq), writer.writeUInt16(mEncryptFlag)});
    if (result == CommError::COMM_NO_ERROR) {
        usedSize = writer.getUsedSize();
    }
    return result;
}

int NetPkgHead::unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize) {
    if (BadBuffer(buffer, size)) {
        return CommError::COMM_ERR_INVALID_BUFFER_PARAMETER;
    }
    if (OutsideBuffer(size, usedSize)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    CommReadBuf reader(buffer, size, usedSize);
    if (reader.getLeftSize() < HeadLength) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    const int result = FirstFailure({reader.readUInt16(mPkgLen), reader.readUInt16(mCmdId),
                                     reader.readUInt32(mSvrPkgSeq), reader.readUInt16(mEncryptFlag)});
    // Unlike in pack, the position moves even when a read failed.
    usedSize = reader.getUsedSize();
    return result;
}

// --- NetPkgBody ---

bool NetPkgBody::CopyBuffData(std::span<const std::uint8_t> bytes) {
    return CopyBuffData(bytes, static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)));
}

bool NetPkgBody::CopyBuffData(std::span<const std::uint8_t> bytes, int length) {
    if (bytes.data() == nullptr || length < 0 || static_cast<std::size_t>(length) > bytes.size()) {
        return false;
    }
    const auto count = static_cast<std::size_t>(length);
    // Only a missing or too short array is replaced. Copying 3 bytes over an array of 5 keeps the
    // length 5: the 3 bytes, then two zeros, and pack would write all 5.
    if (!mMsgData || mMsgData->size() < count) {
        mMsgData.emplace(count);
    }
    std::fill(mMsgData->begin(), mMsgData->end(), std::uint8_t{0});
    std::copy_n(bytes.begin(), count, mMsgData->begin());
    return true;
}

void NetPkgBody::InitMessage(int length) {
    if (length < 0) {
        mMsgData.reset();
        return;
    }
    mMsgData.emplace(static_cast<std::size_t>(length));
}

std::span<const std::uint8_t> NetPkgBody::MsgData() const noexcept {
    if (!mMsgData) {
        return {};
    }
    return *mMsgData;
}

int NetPkgBody::pack(std::span<std::uint8_t> buffer, int size, int& usedSize) const {
    if (BadBuffer(buffer, size)) {
        return CommError::COMM_ERR_INVALID_BUFFER_PARAMETER;
    }
    // Tested before the position, so a packet without a body packs successfully and leaves
    // usedSize alone.
    if (!mMsgData || mMsgData->empty()) {
        return CommError::COMM_NO_ERROR;
    }
    if (OutsideBuffer(size, usedSize)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    CommWriteBuf writer(buffer, size, usedSize);
    if (mMsgData->size() > static_cast<std::size_t>(writer.getLeftSize())) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_WRITE;
    }
    const int result = writer.writeByteArrar(*mMsgData, static_cast<int>(mMsgData->size()));
    if (result == CommError::COMM_NO_ERROR) {
        usedSize = writer.getUsedSize();
    }
    return result;
}

int NetPkgBody::unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize) {
    if (BadBuffer(buffer, size)) {
        return CommError::COMM_ERR_INVALID_BUFFER_PARAMETER;
    }
    if (!mMsgData) {
        return CommError::COMM_ERR_USE_HAVE_NOT_INIT_VARIABLE_ARRAY;
    }
    if (OutsideBuffer(size, usedSize)) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    CommReadBuf reader(buffer, size, usedSize);
    // The array's length decides how much is read, so InitMessage has to set it beforehand.
    if (mMsgData->size() > static_cast<std::size_t>(reader.getLeftSize())) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    const int result = reader.readByteArray(*mMsgData, static_cast<int>(mMsgData->size()));
    if (result == CommError::COMM_NO_ERROR) {
        usedSize = reader.getUsedSize();
    }
    return result;
}

// --- NetPkg ---

NetPkg::NetPkg(std::uint16_t cmdId, std::span<const std::uint8_t> bytes) {
    Head.mCmdId = cmdId;
    // A null span leaves the body without an array, while a non-null span of length 0 gives it an
    // empty one. HasMsgData tells the two apart; pack treats them alike.
    if (bytes.data() != nullptr) {
        Body.CopyBuffData(bytes);
    }
}

std::shared_ptr<NetPkg> NetPkg::CreateNetReqPkg(std::uint16_t cmdId, std::span<const std::uint8_t> bytes) {
    return std::make_shared<NetPkg>(cmdId, bytes);
}

std::shared_ptr<NetPkg> NetPkg::CreateNetRevPkg() {
    return std::make_shared<NetPkg>();
}

int NetPkg::pack(std::span<std::uint8_t> buffer, int size, int& usedSize) {
    const std::size_t bodyLength = Body.MsgData().size();
    if (bodyLength > static_cast<std::size_t>(NetPkgHead::MaxBodyLength)) {
        return CommError::COMM_ERR_STR_LEN_TOO_BIG;
    }
    const int start = usedSize;
    // The work goes on in a copy, so a failure leaves the caller's usedSize unchanged, though
    // bytes may already be in the buffer.
    int used = usedSize;
    int result = Head.pack(buffer, size, used);
    if (result != CommError::COMM_NO_ERROR) {
        return result;
    }
    const int bodyStart = used;
    result = Body.pack(buffer, size, used);
    if (result != CommError::COMM_NO_ERROR) {
        return result;
    }
    // The head is written twice: first to take up its place, then with the measured length. With
    // usedSize 0 and a body of 5, used goes to 10 and then 15, mPkgLen becomes 5 and the second
    // head lands at 0 again. The bound checked at the top keeps the cast from cutting the value.
    Head.mPkgLen = static_cast<std::uint16_t>(used - bodyStart);
    int headAt = start;
    result = Head.pack(buffer, size, headAt);
    if (result == CommError::COMM_NO_ERROR) {
        usedSize = used;
    }
    return result;
}

int NetPkg::unpack(std::span<const std::uint8_t> buffer, int size, int& usedSize, std::string* error) {
    int result = Head.unpack(buffer, size, usedSize);
    if (result != CommError::COMM_NO_ERROR) {
        return result;
    }
    // An early refusal before the body is allocated. It compares with the whole size; what is left
    // after the head is checked in Body.unpack. With size 12, position 0 and mPkgLen 5 this test
    // passes, but only 2 bytes remain and the result is the same code. usedSize is past the head
    // by then, so a caller that wants to retry with more data must keep the old position.
    if (size < Head.mPkgLen) {
        return CommError::COMM_ERR_SHORT_BUF_FOR_READ;
    }
    Body.InitMessage(Head.mPkgLen);
    result = Body.unpack(buffer, size, usedSize);
    if (result != CommError::COMM_NO_ERROR) {
        return result;
    }
    if (Head.mEncryptFlag != kAesFlag && Head.mEncryptFlag != kRsaFlag) {
        return CommError::COMM_NO_ERROR;
    }
    const SecurityLayer& security = SecurityLayer::Instance();
    auto plain = Head.mEncryptFlag == kAesFlag ? security.AESDecrypt(Body.MsgData(), error)
                                               : security.RSADecrypt(Body.MsgData(), error);
    if (!plain) {
        return CommError::COMM_ERR_ACCESS_VILOATION_EXCEPTION;
    }
    // Replaces the array outright; CopyBuffData would keep a longer ciphertext length and pad with
    // zeros. Head.mPkgLen still holds the length as received, so take the plain size from MsgData.
    Body.mMsgData = std::move(*plain);
    return CommError::COMM_NO_ERROR;
}

} // namespace rpg
