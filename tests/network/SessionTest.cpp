/*
 * Runs the network manager frame by frame against a scripted loopback server and turns the traffic
 * of both directions into values a test can compare. SetUp creates the manager and starts
 * recording connect events; ConnectScripted then opens the listener and brings the client up.
 * After that a test alternates frames with ServerReads, which decodes what the peer received, and
 * Wire, which builds bytes to send back. Both use one layout: a 10-byte header, high byte first,
 * with body length (2 bytes), command (2), sequence (4) and flag (2), then the body.
 */
#include "tests/network/SessionTest.h"

#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "network/NetEnvironment.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

#include <sys/socket.h>

#include <thread>

namespace rpgtest {

void SessionTest::SetUp() {
    LuaScriptTest::SetUp();
    // Information lines ("Connector Restart") are part of what the tests read.
    rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Info);
    rpg::NetEnvironment::ResetDefault();
    // Kept in a member because TearDown has to hand the same delegate to RemoveEventListener. It
    // captures this, so it must not stay registered longer than the fixture lives.
    m_recorder = rpg::EventMgr::CoreEventDelegate<bool, bool>([this](const rpg::CoreEvent<bool, bool>& e) {
        results.push_back({e.m_Data, e.m_Data1, engine::Time::realtimeSinceStartupAsDouble()});
    });
    rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_GameServer_ConnectSuccess, m_recorder);
    rpg::NetworkMgr::CreateInstance();
}

void SessionTest::TearDown() {
    // Removed before the manager is destroyed, so an event raised during its destruction is not
    // recorded.
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_GameServer_ConnectSuccess, m_recorder);
    rpg::NetworkMgr::DestroyInstance();
    rpg::NetEnvironment::ResetDefault();
    LuaScriptTest::TearDown();
}

void SessionTest::Frame(float dt) {
    engine::Engine::RunFrame(dt);
    // Lets a test destroy the manager and still run engine frames.
    if (rpg::NetworkMgr::HasInstance()) {
        rpg::NetworkMgr::Instance().Update();
    }
}

// A condition that already holds runs no frame. The limit counts wall-clock time, independent of
// how much engine time dt adds. done can be called twice per frame, so it must bear being asked
// again after it returned true.
bool SessionTest::FramesUntil(const std::function<bool()>& done, float dt, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        Frame(dt);
        if (!done()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return true;
}

void SessionTest::FramesFor(double seconds, float dt) {
    // The small slack absorbs rounding: 30 frames of 1/30 s may add up to just under 1.0, which
    // would otherwise cost a 31st frame.
    const double end = engine::Time::realtimeSinceStartupAsDouble() + seconds - 1e-6;
    while (engine::Time::realtimeSinceStartupAsDouble() < end) {
        Frame(dt);
    }
}

std::unique_ptr<LoopbackPeer> SessionTest::ConnectScripted() {
    listener = LoopbackListener::Open(AF_INET);
    if (!listener) {
        ADD_FAILURE() << "no loopback listener";
        return nullptr;
    }
    if (!Net().ConnectServer("127.0.0.1", listener->port())) {
        ADD_FAILURE() << "ConnectServer refused";
        return nullptr;
    }
    auto peer = listener->Accept();
    // Accepting shows only the server's side; the client reports its connection after frames have
    // run.
    if (!peer || !FramesUntil([] { return Server().Connected(); })) {
        ADD_FAILURE() << "not connected";
        return nullptr;
    }
    // Drops leftover bytes of an earlier connection and the connect event itself, so a test sees
    // only what follows.
    m_serverStream.clear();
    results.clear();
    return peer;
}

std::unique_ptr<LoopbackPeer> SessionTest::AcceptWhileRunning(std::chrono::milliseconds limit) {
    std::unique_ptr<LoopbackPeer> peer;
    (void)FramesUntil(
        [&] {
            // The zero wait keeps the frames going. The check for an existing peer matters because
            // FramesUntil asks again after success, and a second accept would replace the
            // connection just taken.
            if (!peer) peer = listener->Accept(std::chrono::milliseconds(0));
            return peer != nullptr;
        },
        kFrame, limit);
    return peer;
}

std::vector<SessionTest::WirePacket> SessionTest::ServerReads(LoopbackPeer& peer) {
    const auto bytes = peer.ReceiveAvailable();
    m_serverStream.insert(m_serverStream.end(), bytes.begin(), bytes.end());
    std::vector<WirePacket> out;
    std::size_t at = 0;
    // The offset never passes the end, so the unsigned subtraction cannot wrap. With 25 bytes
    // buffered and a first length of 5, one packet of 15 is taken; if the remaining 10 are a
    // header announcing 3 bytes, they wait for the next call.
    while (m_serverStream.size() - at >= 10) {
        const std::uint8_t* h = m_serverStream.data() + at;
        const std::size_t length = (h[0] << 8) | h[1];
        if (m_serverStream.size() - at < 10 + length) {
            break;
        }
        WirePacket p;
        p.cmd = static_cast<std::uint16_t>((h[2] << 8) | h[3]);
        p.seq = (std::uint32_t(h[4]) << 24) | (std::uint32_t(h[5]) << 16) | (std::uint32_t(h[6]) << 8) | h[7];
        p.flag = static_cast<std::uint16_t>((h[8] << 8) | h[9]);
        p.body.assign(h + 10, h + 10 + length);
        out.push_back(std::move(p));
        at += 10 + length;
    }
    m_serverStream.erase(m_serverStream.begin(), m_serverStream.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

std::vector<std::uint8_t> SessionTest::Wire(std::uint16_t cmd, std::uint32_t seq, std::vector<std::uint8_t> body,
                                            std::uint16_t flag) {
    std::vector<std::uint8_t> out;
    out.reserve(10 + body.size());
    // Writes the lowest bytes of value, highest first: 0x0102 in 2 bytes gives 01, then 02. The
    // length field has 2 bytes, so a body may hold at most 65535.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    put(static_cast<std::uint32_t>(body.size()), 2);
    put(cmd, 2);
    put(seq, 4);
    put(flag, 2);
    for (const std::uint8_t b : body) out.push_back(b);
    return out;
}

std::vector<std::uint32_t> SessionTest::ConfirmSeqs() {
    std::vector<std::uint32_t> out;
    for (const auto& p : Server().ConfirmQueue()) out.push_back(p->Head.mSvrPkgSeq);
    return out;
}

std::vector<std::uint16_t> SessionTest::QueueCmds(bool confirmQueue) {
    std::vector<std::uint16_t> out;
    for (const auto& p : confirmQueue ? Server().ConfirmQueue() : Server().SendQueue()) out.push_back(p->Head.mCmdId);
    return out;
}

void SessionTest::RecordInLua() {
    ASSERT_TRUE(state
                    .DoString(R"(
        got = {}
        NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd)
            assert(mgr == NetworkMgr.Instance)
            got[#got + 1] = {cmd = cmd, body = body}
        end)")
                    .ok());
}

// A failing expression marks the test as failed and yields -1, so the caller carries on.
int SessionTest::LuaInt(const std::string& expression) {
    auto r = state.DoString<int>("return " + expression);
    EXPECT_TRUE(r.ok()) << expression << ": " << r.error();
    return r.ok() ? r.value() : -1;
}

} // namespace rpgtest
