// The session layer against a scripted server on 127.0.0.1: sequence numbers, the confirm queue,
// the resend request, the heartbeat with its loss and the reconnect schedule, connection results,
// name lookups, and handlers that raise or tear things down. Time runs on the engine's clock.
#include "tests/network/SessionTest.h"
#include "tests/network/TestKeys.h"

#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "network/NetEnvironment.h"

#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using rpgtest::SessionTest;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class NetworkMgrTest : public SessionTest {};

// Each way of resetting the sequence: the next packet goes out as 1 (or, kept, as 4).
TEST_F(NetworkMgrTest, SequenceNumbersCountEveryAttemptAndResetAsTheCaseSays) {
    struct Case {
        const char* name;
        std::function<void()> reset;
        std::uint32_t next;
    };
    const std::vector<Case> cases = {
        {"event 35 not connected", [] { rpg::EventMgr::DispatchEvent(rpg::CoreEvent<bool, bool>(35, false, false)); },
         1},
        {"CleanUp", [] { Server().CleanUp(); }, 1},
        {"ResetSending(true)", [] { Server().ResetSending(true); }, 1},
        {"NetworkMgr.ResetSending", [] { Net().ResetSending(); }, 1},
        {"ResetSending(false)", [] { Server().ResetSending(false); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        Server().set_CurCltPkgSeq(1);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Net().SendMsg(Text("x"), 20 + i, false, true));
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 33; }));
        const auto first = ServerReads(*peer);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[2].seq, 3u);
        c.reset();
        ASSERT_TRUE(Net().SendMsg(Text("y"), 30, false, true));
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 11; }));
        const auto next = ServerReads(*peer);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].seq, c.next);
        Net().CloseGameServerConnect();
    }
}

// The confirm queue holds 1, 2, 3 and a second 2 (commands 21, 22, 23, 24); a received packet
// removes the last entry with its sequence number, a heartbeat answer none.
TEST_F(NetworkMgrTest, AReceivedPacketRemovesTheLastConfirmEntryWithItsSequence) {
    struct Case {
        const char* name;
        Bytes wire;
        std::vector<std::uint16_t> left;
    };
    const std::vector<Case> cases = {
        {"duplicate sequence: the later entry goes", Wire(50, 2), {21, 22, 23}},
        {"unique sequence", Wire(50, 3), {21, 22, 24}},
        {"no match", Wire(50, 9), {21, 22, 23, 24}},
        {"heartbeat answer with a matching sequence", Wire(1001, 1), {21, 22, 23, 24}},
    };
    RecordInLua();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        Server().ResetSending(true);
        for (int cmd : {21, 22, 23}) ASSERT_TRUE(Net().SendMsg(Text("x"), cmd, false, true));
        ASSERT_TRUE(Net().SendMsg(Text("x"), 1000, false, true)); // a heartbeat never waits
        Frame();
        Server().set_CurCltPkgSeq(2);
        ASSERT_TRUE(Net().SendMsg(Text("x"), 24, false, true));
        Frame();
        ASSERT_EQ(ConfirmSeqs(), (std::vector<std::uint32_t>{1, 2, 3, 2}));
        ASSERT_TRUE(peer->Send(c.wire));
        const std::vector<std::uint16_t> before{21, 22, 23, 24};
        // A packet that changes nothing leaves nothing to wait for: a short bounded wait then.
        (void)FramesUntil([&] { return QueueCmds(true) != before; }, kFrame, std::chrono::milliseconds(300));
        EXPECT_EQ(QueueCmds(true), c.left);
        Net().CloseGameServerConnect();
    }
}

// One read brings the confirmation of the first packet (whose handler queues a third), a resend
// request and a second resend request: the first stays confirmed, the second moves once in front
// of the queued third, and Lua sees the request after the resend was scheduled.
TEST_F(NetworkMgrTest, AResendRequestMovesTheUnconfirmedInFrontOnceInArrivalOrder) {
    ASSERT_TRUE(state
                    .DoString(R"(
        got = {}
        NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd)
            got[#got + 1] = cmd
            if cmd == 21 then
                mgr:SendMsg("c", 23, false, true)
            elseif cmd == 1005 and #got == 2 then
                scheduled = not mgr:HasCmdIdAtConfirmQueue(22)
            end
        end)")
                    .ok());
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(Net().SendMsg(Text("a"), 21, false, true));
    ASSERT_TRUE(Net().SendMsg(Text("b"), 22, false, true));
    Frame();
    ASSERT_EQ(QueueCmds(true), (std::vector<std::uint16_t>{21, 22}));
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 22; }));
    (void)ServerReads(*peer);
    Bytes batch = Wire(21, 1, Text("a"));
    for (const Bytes& more : {Wire(1005, 0), Wire(1005, 0)}) batch.insert(batch.end(), more.begin(), more.end());
    ASSERT_TRUE(peer->Send(batch));
    ASSERT_TRUE(FramesUntil([&] { return LuaInt("#got") == 3; }));
    EXPECT_EQ(LuaInt("got[1]"), 21);
    EXPECT_EQ(LuaInt("got[2]"), 1005);
    EXPECT_EQ(LuaInt("scheduled and 1 or 0"), 1);
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 22; }));
    const auto resent = ServerReads(*peer);
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(resent[0].cmd, 22);
    EXPECT_EQ(resent[1].cmd, 23);
    // Sent again, with a new number.
    EXPECT_GT(resent[0].seq, 2u);
    EXPECT_EQ(QueueCmds(true), (std::vector<std::uint16_t>{22, 23}));
}

// Requests every 2 s while the server is silent; at the fourth the connection closes and the
// policy tries at once, 10 s and 20 s later (the server is gone, so each is refused), and reports
// the failure 30 s after the first try.
TEST_F(NetworkMgrTest, HeartbeatLossClosesAndTheReconnectScheduleRuns) {
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    const float dt = 0.25f;
    Frame(dt);
    EXPECT_TRUE(ServerReads(*peer).empty()) << "no heartbeat before a packet was numbered";
    ASSERT_TRUE(Net().SendMsg(Text("hello"), 20, false, true));
    std::vector<double> pings;
    std::size_t lossAt = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (results.empty() && std::chrono::steady_clock::now() < until) {
        Frame(dt);
        ASSERT_TRUE(FramesUntil([] { return true; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (const auto& p : ServerReads(*peer)) {
            if (p.cmd == 1000) pings.push_back(engine::Time::realtimeSinceStartupAsDouble());
        }
    }
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(pings.size(), 4u);
    for (std::size_t i = 1; i < pings.size(); ++i) EXPECT_DOUBLE_EQ(pings[i] - pings[i - 1], 2.0);
    EXPECT_FALSE(results[0].connected);
    EXPECT_FALSE(results[0].isError);
    EXPECT_DOUBLE_EQ(results[0].time, pings[3]);
    EXPECT_EQ(Net().HeartAckWaitNum(), 0);
    lossAt = results.size();
    listener.reset();
    peer.reset();
    const double lost = results[0].time;
    ASSERT_TRUE(FramesUntil([&] { return results.size() >= lossAt + 4; }, dt, std::chrono::seconds(20)));
    // Three refused tries, each reported as (false, false), then the failure as (false, true).
    std::vector<double> at;
    for (std::size_t i = lossAt; i < results.size(); ++i) {
        at.push_back(results[i].time - lost);
        EXPECT_FALSE(results[i].connected);
        EXPECT_EQ(results[i].isError, i == lossAt + 3);
    }
    ASSERT_EQ(at.size(), 4u);
    EXPECT_LE(at[0], 1.0);
    EXPECT_NEAR(at[1] - at[0], 10.0, 0.5);
    EXPECT_NEAR(at[2] - at[0], 20.0, 0.5);
    EXPECT_NEAR(at[3] - at[0], 30.0, 0.5);
    FramesFor(15.0, dt);
    EXPECT_EQ(results.size(), lossAt + 4) << "nothing after the failure";
}

// The delay is (answer time - first unanswered request) x 1000, ties to even; 9999 until known.
TEST_F(NetworkMgrTest, HeartDelayTimeRoundsHalfToEven) {
    auto clock = std::make_shared<double>(100.0);
    rpg::NetEnvironment::SetDefault({[clock] { return *clock; }, nullptr});
    RecordInLua();
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    EXPECT_EQ(Net().heartDelayTime(), 9999);
    ASSERT_TRUE(Net().SendMsg(Text("x"), 20, false, false));
    Frame();
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 11; }));
    (void)ServerReads(*peer);
    struct Case {
        double delay;
        int expected;
    };
    for (const Case c : {Case{0.180, 180}, Case{0.0025, 2}, Case{0.0035, 4}, Case{0.0, 0}}) {
        SCOPED_TRACE(c.delay);
        *clock += 2.0;
        const double sent = *clock;
        Frame();
        ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 10; }));
        const auto pings = ServerReads(*peer);
        ASSERT_EQ(pings.size(), 1u);
        ASSERT_EQ(pings[0].cmd, 1000);
        EXPECT_TRUE(pings[0].body.empty());
        *clock = sent + c.delay;
        ASSERT_TRUE(peer->Send(Wire(1001, pings[0].seq)));
        ASSERT_TRUE(FramesUntil([&] { return Net().HeartAckWaitNum() == 0; }));
        EXPECT_EQ(Net().heartDelayTime(), c.expected);
    }
    EXPECT_EQ(LuaInt("#got"), 0) << "heartbeat answers are not handed to Lua";
}

TEST_F(NetworkMgrTest, DisconnectReportsTwiceAndStartsNoReconnect) {
    ASSERT_TRUE(state
                    .DoString(R"(
        seen = {}
        NetworkMgr.Instance:SetGameServerConnectedLuaFunc(function(mgr, connected, isError)
            seen[#seen + 1] = (connected and "T" or "F") .. (isError and "T" or "F")
        end))")
                    .ok());
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    Net().set_IsLogin(true);
    results.clear();
    Net().Disconnect();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) EXPECT_FALSE(r.connected || r.isError);
    EXPECT_EQ(LuaInt("#seen"), 3);
    EXPECT_TRUE(Check("return seen[1] == 'TF' and seen[2] == 'FF' and seen[3] == 'FF'"));
    EXPECT_FALSE(Net().IsLogin());
    FramesFor(15.0, 0.5f);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogType::Log, "Connector Restart"), 0);
}

// Refused at once, logged in or not: one (false, false), and the policy stays idle.
TEST_F(NetworkMgrTest, ARefusedConnectReportsOnceWithoutReconnecting) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        results.clear();
        Net().set_IsLogin(loggedIn);
        ASSERT_TRUE(Net().ConnectServer("127.0.0.1", rpgtest::UnusedLoopbackPort()));
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        FramesFor(25.0, 0.5f);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].connected || results[0].isError);
        EXPECT_EQ(log.Count(engine::LogType::Log, "Connector Restart"), 0);
    }
}

// Answers that fail a number of times first; "localhost" resolves through it, a dotted address
// never asks.
class FlakyResolver : public rpg::IAddressResolver {
public:
    explicit FlakyResolver(int failures_) : failures(failures_) {}
    rpg::ResolveResult Resolve(std::string_view, rpg::AddressFamily) override {
        ++asked;
        if (asked <= failures) return {{}, "temporary failure in name resolution"};
        return {{"127.0.0.1", "::1"}, ""};
    }
    bool SupportsIPv6() override { return false; }
    int failures;
    int asked = 0;
};

TEST_F(NetworkMgrTest, NameLookupsAreTriedUpToThreeTimes) {
    struct Case {
        const char* host;
        int failures;
        int asked;
        bool connects;
    };
    listener = rpgtest::LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    for (const Case c : {Case{"game.test", 0, 1, true}, Case{"game.test", 1, 2, true}, Case{"game.test", 2, 3, true},
                         Case{"game.test", 3, 3, false}, Case{"127.0.0.1", 3, 0, true}}) {
        SCOPED_TRACE(std::string(c.host) + " failing " + std::to_string(c.failures));
        log.Clear();
        auto resolver = std::make_shared<FlakyResolver>(c.failures);
        rpg::NetEnvironment::SetDefault({nullptr, resolver});
        EXPECT_EQ(Net().ConnectServer(c.host, listener->port()), c.connects);
        EXPECT_EQ(resolver->asked, c.asked);
        EXPECT_EQ(log.Count(engine::LogType::Error, "GetHostEntry Failed"), std::min(c.failures, c.asked));
        EXPECT_EQ(log.Has(engine::LogType::Error, std::string(c.host) + " 没有配置IP"), !c.connects);
        if (c.connects) {
            auto peer = listener->Accept();
            ASSERT_TRUE(peer);
            ASSERT_TRUE(FramesUntil([] { return Server().Connected(); }));
            Net().CloseGameServerConnect();
        }
    }
}

TEST_F(NetworkMgrTest, SendsAreRefusedOfflineAndQueuedUntilConnected) {
    Net().set_isOnlineMode(false);
    EXPECT_FALSE(Net().SendMsg(Text("x"), 20, false, true));
    EXPECT_TRUE(Server().SendQueue().empty());
    listener = rpgtest::LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    ASSERT_TRUE(Net().ConnectServer("127.0.0.1", listener->port()));
    EXPECT_TRUE(Net().isOnlineMode());
    ASSERT_TRUE(Net().SendMsg(Text("queued"), 20, false, true));
    auto peer = listener->Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 16; }));
    const auto got = ServerReads(*peer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, Text("queued"));
    EXPECT_EQ(got[0].seq, 1u);
}

// What the head cannot describe is refused at the send, with a logged error and nothing queued:
// a body over 65535 bytes as sent (an AES body grows by its padding) or a command id outside
// 16 bits. The next packet still takes number 1.
TEST_F(NetworkMgrTest, SendsTheHeadCannotDescribeAreRefused) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair(), "k3y-0f-the-c0nn!");
    struct Case {
        const char* name;
        std::function<bool()> send;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"plain body of 65536", [] { return Net().SendMsg(Bytes(65536, 1), 20, false, true); }, "65536 bytes"},
        {"AES body of 65520", [] { return Net().SendMsgWithAES(Bytes(65520, 1), 20, false, true); }, "65536 bytes"},
        {"command 70000", [] { return Net().SendMsg(Text("x"), 70000, false, true); }, "command id 70000"},
        {"command -1", [] { return Net().SendMsg(Text("x"), -1, false, true); }, "command id -1"},
    };
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_FALSE(c.send());
        EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 1);
        EXPECT_TRUE(Server().SendQueue().empty());
    }
    EXPECT_TRUE(Net().SendMsg(Bytes(65535, 2), 20, false, true)) << "the longest body still goes";
    ASSERT_TRUE(Net().SendMsg(Text("next"), 21, false, true));
    Frame();
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 65545 + 14; }));
    const auto got = ServerReads(*peer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].seq, 1u);
    EXPECT_EQ(got[1].cmd, 21);
}

// A packet that cannot be packed (only one pushed past the checks) is dropped once with a log;
// the packet behind it still goes, and the queue does not burn a number on it every frame.
TEST_F(NetworkMgrTest, APacketThatCannotBePackedIsDroppedOnce) {
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    auto oversized = rpg::NetPkg::CreateNetReqPkg(20, Bytes(70000, 1));
    oversized->bConfirm = true;
    Server().PushSendMsg(oversized);
    ASSERT_TRUE(Net().SendMsg(Text("next"), 21, false, true));
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) >= 14; }));
    const auto got = ServerReads(*peer);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cmd, 21);
    EXPECT_EQ(got[0].seq, 2u);
    EXPECT_TRUE(Server().SendQueue().empty());
    EXPECT_EQ(log.Count(engine::LogType::Error, "pack lobby msg fail msgid=20"), 1);
    EXPECT_EQ(Server().CurCltPkgSeq(), 3u);
}

// The handler raises on the first of two packets read together: the error is logged with its
// traceback, the first is never handed over again and the second still arrives.
TEST_F(NetworkMgrTest, AReceiveHandlerThatRaisesNeverSeesThePacketAgain) {
    ASSERT_TRUE(state
                    .DoString(R"(
        got = {}
        NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd)
            got[#got + 1] = cmd
            if cmd == 21 then error("handler broke") end
        end)")
                    .ok());
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(Net().SendMsg(Text("a"), 21, false, true));
    ASSERT_TRUE(Net().SendMsg(Text("b"), 22, false, true));
    Frame();
    ASSERT_EQ(ConfirmSeqs(), (std::vector<std::uint32_t>{1, 2}));
    Bytes batch = Wire(21, 1, Text("a"));
    const Bytes second = Wire(22, 2, Text("b"));
    batch.insert(batch.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->Send(batch));
    ASSERT_TRUE(FramesUntil([&] { return LuaInt("#got") >= 2; }));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(LuaInt("#got"), 2);
    EXPECT_EQ(LuaInt("got[1]"), 21);
    EXPECT_EQ(LuaInt("got[2]"), 22);
    EXPECT_TRUE(ConfirmSeqs().empty()) << "both confirmations applied";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "handler broke"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "stack traceback"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "NetworkMgr Update Error:"));
}

// An orderly close of a connection nothing was sent on is noticed at once, as (false, false); a
// logged-in player's connection is then made again by the policy, another is left closed.
TEST_F(NetworkMgrTest, AServerCloseIsNoticedAtOnceEvenOnAnUnusedConnection) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        Net().set_IsLogin(loggedIn);
        peer->Close();
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        EXPECT_FALSE(results[0].connected || results[0].isError);
        auto again = AcceptWhileRunning(std::chrono::milliseconds(loggedIn ? 5000 : 300));
        ASSERT_EQ(again != nullptr, loggedIn);
        if (loggedIn) {
            ASSERT_TRUE(FramesUntil([] { return Server().Connected(); }));
            ASSERT_EQ(results.size(), 2u);
            EXPECT_TRUE(results[1].connected);
        } else {
            EXPECT_EQ(results.size(), 1u);
        }
        Net().CloseGameServerConnect();
    }
}

// A socket error while logged in: (false, true), tries at once, then 10 and 20 s later, each
// refused as (false, false), and the failure 30 s after the first try. Not logged in: no try.
TEST_F(NetworkMgrTest, AnErrorWhileLoggedInRunsTheScheduleAndOtherwiseNot) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        Net().set_IsLogin(loggedIn);
        results.clear();
        log.Clear();
        Server().InitParam()->SetVPort(rpgtest::UnusedLoopbackPort());
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        Net().Resume();
        ASSERT_FALSE(results.empty());
        EXPECT_TRUE(!results[0].connected && results[0].isError);
        FramesFor(45.0, 0.5f);
        if (!loggedIn) {
            EXPECT_EQ(results.size(), 1u);
            EXPECT_EQ(log.Count(engine::LogType::Log, "Connector Restart"), 0);
            Net().CloseGameServerConnect();
            continue;
        }
        ASSERT_EQ(log.Count(engine::LogType::Log, "Connector Restart"), 3);
        ASSERT_EQ(results.size(), 5u);
        EXPECT_TRUE(!results[4].connected && results[4].isError);
        // Each wait ends in the frame in which it falls below 0: with frames of 0.5 s, the first try
        // comes 0.5 s after the error and each next one 10.5 s after the last.
        EXPECT_DOUBLE_EQ(results[4].time - start, 0.5 + 3 * 10.5);
        Net().CloseGameServerConnect();
    }
}

// Handlers that tear down what the update walks: the update survives each.
TEST_F(NetworkMgrTest, HandlersMayReplaceOrDestroyWhatTheUpdateWalks) {
    const std::vector<std::string> actions = {
        "mgr.gameSrv = nil",
        "NetworkMgr.DestroyInstance()",
        "mgr:CloseGameServerConnect()",
        "mgr:ResetSending()",
        "mgr:Disconnect()",
        "mgr:ConnectServer('127.0.0.1', port)",
        "mgr.gameSrv = keep",
    };
    for (const std::string& action : actions) {
        SCOPED_TRACE(action);
        if (!rpg::NetworkMgr::HasInstance()) rpg::NetworkMgr::CreateInstance();
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(state
                        .DoString("port = " + std::to_string(listener->port()) + R"(
            keep = NetworkMgr.Instance.gameSrv
            calls = 0
            local act = function(mgr) )" +
                                  action + R"( end
            NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd)
                calls = calls + 1
                act(mgr)
            end
            NetworkMgr.Instance:SetGameServerConnectedLuaFunc(function(mgr) act(mgr) end))")
                        .ok());
        ASSERT_TRUE(Net().SendMsg(Text("a"), 21, false, true));
        ASSERT_TRUE(Net().SendMsg(Text("b"), 22, false, true));
        Frame();
        Bytes batch = Wire(21, 1);
        for (const Bytes& more : {Wire(1005, 0), Wire(22, 2)}) batch.insert(batch.end(), more.begin(), more.end());
        ASSERT_TRUE(peer->Send(batch));
        (void)FramesUntil([&] { return LuaInt("calls") > 0; }, kFrame, std::chrono::milliseconds(500));
        EXPECT_GT(LuaInt("calls"), 0);
        peer->Reset();
        for (int i = 0; i < 20; ++i) Frame();
        ASSERT_TRUE(state.DoString("NetworkMgr.Instance.ReceiveMessageFunc = nil").ok());
        if (rpg::NetworkMgr::HasInstance()) {
            Net().SetGameServerConnectedLuaFunc({});
            if (!Net().gameSrv()) Net().set_gameSrv(std::make_shared<rpg::GameServerConnector>());
            Net().CloseGameServerConnect();
        }
    }
}

} // namespace
