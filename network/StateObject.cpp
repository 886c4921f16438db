/*
 * Holds received bytes until they are cut into packets. Write appends, Stream and Read look at
 * what is left, and Reset drops BuffLength bytes, a count this class itself only clears. The read
 * position counts from the first uncut byte, so it stays right when Write moves the data.
 */
#include "network/StateObject.h"

#include <algorithm>
#include <cstring>

namespace rpg {

// Erasing and inserting may move the bytes, so a span taken from Stream before this call must not
// be used after it.
void StateObject::Write(std::span<const std::uint8_t> bytes) {
    if (m_front > 0) {
        stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(m_front));
        m_front = 0;
    }
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

void StateObject::Reset() {
    // Worked out before ClearCutState zeroes BuffLength. A negative length cuts nothing, and a
    // length of 12 with 8 bytes left cuts 8.
    const auto cut = std::min(static_cast<std::size_t>(std::max(BuffLength, 0)), stream.size() - m_front);
    m_front += cut;
    if (m_front == stream.size()) {
        stream.clear();
        m_front = 0;
    }
    m_readPosition = 0;
    ClearCutState();
}

void StateObject::Dispose() {
    std::vector<std::uint8_t>().swap(stream);
    m_front = 0;
    m_readPosition = 0;
    ClearCutState();
}

std::span<const std::uint8_t> StateObject::Stream() const noexcept {
    return std::span<const std::uint8_t>(stream).subspan(m_front);
}

int StateObject::Read(std::span<std::uint8_t> bytes, int offset, int count) {
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) > bytes.size() ||
        static_cast<std::size_t>(count) > bytes.size() - static_cast<std::size_t>(offset)) {
        return 0;
    }
    const auto available = static_cast<std::size_t>(StreamLength() - std::min(m_readPosition, StreamLength()));
    const std::size_t n = std::min(available, static_cast<std::size_t>(count));
    if (n > 0) {
        std::memcpy(bytes.data() + offset, stream.data() + m_front + static_cast<std::size_t>(m_readPosition), n);
    }
    m_readPosition += static_cast<int>(n);
    return static_cast<int>(n);
}

void StateObject::ClearCutState() noexcept {
    ReceiveBody = false;
    BodyLength = 0;
    BuffLength = 0;
    CmdId = 0;
}

} // namespace rpg
