// The receive stream of one connection and the state of the packet being cut from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rpg {

class StateObject {
public:
    // Appends received bytes.
    void Write(std::span<const std::uint8_t> bytes);
    // Removes the packet just cut (BuffLength bytes) from the front and clears the cut state.
    void Reset();
    // Releases the stream and clears the cut state.
    void Dispose();

    // The bytes not yet cut into packets.
    [[nodiscard]] std::span<const std::uint8_t> Stream() const noexcept;
    [[nodiscard]] int StreamLength() const noexcept { return static_cast<int>(stream.size() - m_front); }
    [[nodiscard]] int StreamPosition() const noexcept { return m_readPosition; }
    // Copies up to count bytes from the read position into bytes at offset; the count copied
    // (0 for a range outside bytes).
    int Read(std::span<std::uint8_t> bytes, int offset, int count);

    bool ReceiveBody = false;
    int BodyLength = 0;
    int BuffLength = 0;
    std::uint16_t CmdId = 0;

private:
    void ClearCutState() noexcept;

    // Cut packets are skipped by advancing m_front; the rest moves to the front once per Write,
    // so a read of many small packets costs one move, not one per packet.
    std::vector<std::uint8_t> stream;
    std::size_t m_front = 0;
    int m_readPosition = 0;
};

} // namespace rpg
