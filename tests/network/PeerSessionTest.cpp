// The network manager against our game-server peer: RSA login then AES, echoes, the resend
// request, split output, a stall that loses the heartbeat, and the goal of the session layer:
// nothing confirmed is lost or handed over twice through many forced reconnects.
#include "tests/network/SessionTest.h"
#include "tests/network/TestKeys.h"

#include "network/NetPkg.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "tools/gameserver/GameServerPeer.h"
#include "tools/gameserver/PeerSession.h"

#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using rpg::tools::GameServerPeer;
using rpg::tools::PeerFault;

constexpr const char* kAesKey = "k3y-0f-the-c0nn!";

class PeerSessionTest : public rpgtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        rpgtest::UseKeys(rpgtest::FirstKeyPair(), kAesKey);
        GameServerPeer::Options options;
        options.privateKey = rpg::RsaKeyHelper::loadPrivateKeyPk8(rpgtest::FirstKeyPair().privateKeyPk8);
        peer = GameServerPeer::Start(std::move(options));
        ASSERT_TRUE(peer);
        ASSERT_TRUE(state
                        .DoString(R"(
            net = NetworkMgr.Instance
            got, results = {}, {}
            net.ReceiveMessageFunc = function(mgr, body, cmd) got[#got + 1] = {cmd = cmd, body = body} end
            net:SetGameServerConnectedLuaFunc(function(mgr, connected, isError)
                results[#results + 1] = connected
            end)
            function last(cmd)
                for i = #got, 1, -1 do if got[i].cmd == cmd then return got[i].body end end
            end)")
                        .ok());
    }
    void TearDown() override {
        peer.reset();
        SessionTest::TearDown();
    }
    bool LuaTrue(const std::string& expression) {
        auto r = state.DoString<bool>("return " + expression);
        return r.ok() && r.value();
    }

    std::unique_ptr<GameServerPeer> peer;
};

TEST_F(PeerSessionTest, LogsInWithRsaThenEchoesAesAndSplitPackets) {
    ASSERT_TRUE(Net().ConnectServer("127.0.0.1", peer->port()));
    ASSERT_TRUE(FramesUntil([] { return Server().Connected(); }));
    ASSERT_TRUE(state.DoString("assert(net:SendMsgWithRSA('" + std::string(kAesKey) + "', 1, false, true))").ok());
    ASSERT_TRUE(FramesUntil([&] { return LuaTrue("last(1) == 'ok'"); }));
    ASSERT_TRUE(state
                    .DoString(R"(
        net:SetAesKey(')" + std::string(kAesKey) +
                              R"(')
        assert(net:SendMsgWithAES('secret body \0 with a zero', 20, false, true))
        assert(net:SendMsg('\4', 3, false, false))   -- split every byte from now on
        assert(net:SendMsg(string.rep('s', 300), 21, false, true)))")
                    .ok());
    // Split output takes wall-clock time: frames short enough that the heartbeat does not run
    // out meanwhile.
    const bool echoed = FramesUntil([&] { return LuaTrue("last(21) ~= nil"); }, 0.001f);
    ASSERT_TRUE(echoed);
    EXPECT_TRUE(LuaTrue("last(20) == 'secret body \\0 with a zero'"));
    EXPECT_TRUE(LuaTrue("last(21) == string.rep('s', 300)"));
    EXPECT_TRUE(FramesUntil([] { return Server().ConfirmQueue().empty(); }));
    ASSERT_TRUE(state.DoString("assert(net:SendMsg('', 2, false, false))").ok());
    ASSERT_TRUE(FramesUntil([&] { return LuaTrue("last(1005) ~= nil"); }));
    const auto counts = peer->ledger().Get();
    EXPECT_EQ(counts.logins, 1);
    EXPECT_EQ(counts.delivered, 2);
    EXPECT_EQ(counts.undecryptable, 0);
}

TEST_F(PeerSessionTest, ALoginThatIsNotRsaIsDenied) {
    ASSERT_TRUE(Net().ConnectServer("127.0.0.1", peer->port()));
    ASSERT_TRUE(FramesUntil([] { return Server().Connected(); }));
    ASSERT_TRUE(state.DoString("assert(net:SendMsg('" + std::string(kAesKey) + "', 1, false, true))").ok());
    ASSERT_TRUE(FramesUntil([&] { return LuaTrue("last(1) ~= nil"); }));
    EXPECT_TRUE(LuaTrue("last(1) == 'denied'"));
    // Without a key the peer cannot read an AES body: it stays unconfirmed for a resend.
    ASSERT_TRUE(state.DoString("assert(net:SendMsgWithAES('x', 20, false, true))").ok());
    ASSERT_TRUE(FramesUntil([&] { return peer->ledger().Get().undecryptable == 1; }));
    EXPECT_TRUE(Net().HasCmdIdAtConfirmQueue(20));
}

// A peer reads what any client sends: RSA-flagged logins whose bodies are no base64, or base64
// that is all padding, are denied like any other bad login.
TEST(PeerSessionReaderTest, RsaLoginsThatAreNoBase64AreDenied) {
    rpg::tools::PeerLedger ledger;
    rpg::tools::PeerSession session(rpg::RsaKeyHelper::loadPrivateKeyPk8(rpgtest::FirstKeyPair().privateKeyPk8),
                                    &ledger);
    const std::string bodies[] = {"====", "A===", "AA==", std::string(40, '='), "=AAA", "QUFB", "not base64!"};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        rpg::NetPkg packet(rpg::tools::PeerCmd::Login,
                           std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        packet.Head.mEncryptFlag = 1;
        std::vector<std::uint8_t> bytes(body.size() + 10);
        int used = 0;
        packet.pack(bytes, static_cast<int>(bytes.size()), used);
        session.Output().clear();
        session.Receive(std::span(bytes.data(), static_cast<std::size_t>(used)));
        const std::string out(session.Output().begin(), session.Output().end());
        EXPECT_NE(out.find("denied"), std::string::npos);
        EXPECT_FALSE(session.Ended());
    }
    EXPECT_EQ(ledger.Get().deniedLogins, 7);
    EXPECT_EQ(ledger.Get().logins, 0);
}

// A stalled peer answers no heartbeat: the fourth request closes, the policy connects again.
TEST_F(PeerSessionTest, AStalledPeerLosesTheHeartbeatAndThePolicyReconnects) {
    ASSERT_TRUE(Net().ConnectServer("127.0.0.1", peer->port()));
    ASSERT_TRUE(FramesUntil([] { return Server().Connected(); }));
    ASSERT_TRUE(state.DoString("assert(net:SendMsg('\\3', 3, false, false))").ok()); // stall, no end
    ASSERT_TRUE(FramesUntil([&] { return peer->ledger().Get().faults == 1; }));
    results.clear();
    ASSERT_TRUE(FramesUntil([&] { return results.size() >= 2; }, 0.5f));
    EXPECT_FALSE(results[0].connected);
    EXPECT_TRUE(results[1].connected);
    // The peer's thread counts the accept on its own time: the client may see the connect first.
    EXPECT_TRUE(FramesUntil([&] { return peer->ledger().Get().connections == 2; }));
    EXPECT_EQ(peer->ledger().Get().connections, 2);
}

} // namespace

namespace {

// The client side of the loop, as a game's Lua would write it: every message carries its own
// number in the body; after each connect the client logs in, asks for the resend and holds new
// messages until the resend request came, so nothing it sends on the new connection is still
// unconfirmed when the unconfirmed are sent again.
constexpr const char* kLoopScript = R"(
    app = {sent = 0, next = 1, echoes = {}, twice = 0, resumes = 0, holding = false}
    net.ReceiveMessageFunc = function(mgr, body, cmd)
        if cmd == 1005 then
            app.holding = false
            app.resumes = app.resumes + 1
        elseif cmd == 20 then
            if app.echoes[body] then app.twice = app.twice + 1 end
            app.echoes[body] = true
        end
    end
    net:SetGameServerConnectedLuaFunc(function(mgr, connected, isError)
        if connected then
            mgr.IsLogin = true
            app.holding = true
            assert(mgr:SendMsg("", 2, false, false))
        elseif isError then
            -- The policy gave up (connections dropped before they confirmed anything): ask again.
            mgr:StartReconnect()
        end
    end)
    function app.pump(count)
        if app.holding and net:GetConnectStatus() then return end
        for i = 1, count do
            assert(net:SendMsg("m" .. app.next, 20, false, true))
            app.next = app.next + 1
            app.sent = app.sent + 1
        end
    end
    function app.missing()
        local n = 0
        for i = 1, app.next - 1 do if not app.echoes["m" .. i] then n = n + 1 end end
        return n
    end)";

} // namespace

TEST_F(PeerSessionTest, NothingConfirmedIsLostOrHandedOverTwiceThroughAThousandReconnects) {
    constexpr int kReconnects = 1000;
    ASSERT_TRUE(state.DoString(kLoopScript).ok());
    auto pumpFn = state.DoString<luabind::LuaFunction>("return app.pump");
    ASSERT_TRUE(pumpFn.ok());
    const luabind::LuaFunction pump = pumpFn.value();
    std::mt19937 random(26);
    // While the connection is down only the policy's wait runs: long frames, no waiting for the
    // peer; while it is up, short frames with short waits for the peer's answers.
    const auto frames = [&](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            (void)pump.Call(static_cast<int>(random() % 3));
            const bool up = Server().Connected();
            Frame(up ? kFrame : 0.5f);
            if (up && !done()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    };
    ASSERT_TRUE(Net().ConnectServer("127.0.0.1", peer->port()));
    ASSERT_TRUE(frames([&] { return Server().Connected() && peer->ledger().Get().connections == 1; }));
    for (int cycle = 0; cycle < kReconnects; ++cycle) {
        const int before = peer->ledger().Get().connections;
        peer->DropAfterPackets(1 + static_cast<int>(random() % 8), random() % 2 ? PeerFault::Close : PeerFault::Reset);
        ASSERT_TRUE(frames([&] { return peer->ledger().Get().connections > before && Server().Connected(); }))
            << "cycle " << cycle;
    }
    // No more faults: everything queued or unconfirmed goes out and comes back.
    ASSERT_TRUE(FramesUntil(
        [&] { return LuaInt("app.missing()") == 0 && Server().ConfirmQueue().empty() && Server().SendQueue().empty(); },
        kFrame, std::chrono::seconds(20)));
    const int sent = LuaInt("app.sent");
    const auto counts = peer->ledger().Get();
    std::printf("forced reconnects %d: messages %d sent, %d confirmed, %d echoed twice, %d missing; peer: %d "
                "connections, %d delivered, %d resent to it again, %d resend requests\n",
                kReconnects, sent, LuaInt("app.next - 1 - app.missing()"), LuaInt("app.twice"), LuaInt("app.missing()"),
                counts.connections, counts.delivered, counts.repeats, counts.resumes);
    EXPECT_GT(sent, kReconnects);
    EXPECT_EQ(LuaInt("app.twice"), 0);
    EXPECT_EQ(LuaInt("app.missing()"), 0);
    EXPECT_EQ(counts.delivered, sent);
    EXPECT_GE(counts.connections, kReconnects + 1);
}

// A client that sends and never reads: the peer's unread answers pass its cap and the connection
// is dropped, logged and counted, instead of growing without end.
TEST(GameServerPeerTest, AClientThatNeverReadsIsDroppedPastTheOutputCap) {
    GameServerPeer::Options options;
    options.maxOutputBytes = 256 * 1024;
    std::vector<std::string> lines;
    std::mutex linesLock;
    options.log = [&](const std::string& line) {
        std::lock_guard lock(linesLock);
        lines.push_back(line);
    };
    auto peer = GameServerPeer::Start(std::move(options));
    ASSERT_TRUE(peer);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(peer->port()));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    std::vector<std::uint8_t> echo;
    rpg::tools::PeerSession::AppendPacket(echo, 20, 1, 0, std::vector<std::uint8_t>(1000, 'e'));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (peer->ledger().Get().overflows == 0 && std::chrono::steady_clock::now() < until) {
        if (send(fd, echo.data(), echo.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) break;
    }
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (peer->ledger().Get().overflows == 0 && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
    EXPECT_EQ(peer->ledger().Get().overflows, 1);
    std::lock_guard lock(linesLock);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bytes of answers unread, more than 262144"), std::string::npos);
}
