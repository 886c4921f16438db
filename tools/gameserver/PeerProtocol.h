// The commands of our game-server peer: the protocol's own (heartbeat, resend request) and the
// peer's login, resume and fault commands. Every other command is echoed.
#pragma once

#include <cstdint>

namespace rpg::tools {

namespace PeerCmd {
// Body: the RSA-encrypted (flag 1) AES key text of the connection, 16 bytes. Answered on the same
// command and sequence with "ok", or with "denied" when the body is not RSA or does not decrypt.
inline constexpr std::uint16_t Login = 1;
// Answered with a resend request (1005, sequence 0, no body).
inline constexpr std::uint16_t Resume = 2;
// Body: one fault byte (PeerFault), for Stall followed by the milliseconds as a big-endian u32
// (0: until the connection ends). Not answered.
inline constexpr std::uint16_t Fault = 3;
inline constexpr std::uint16_t Ping = 1000;
inline constexpr std::uint16_t PingAck = 1001;
inline constexpr std::uint16_t ResendRequest = 1005;
} // namespace PeerCmd

enum class PeerFault : std::uint8_t {
    None = 0,
    Close = 1,    // an orderly close (FIN) once the answers so far are out
    Reset = 2,    // an abortive close (RST)
    Stall = 3,    // reads and answers nothing for a while
    SplitOn = 4,  // writes every byte on its own from now on
    SplitOff = 5, // writes whole again
};

} // namespace rpg::tools
