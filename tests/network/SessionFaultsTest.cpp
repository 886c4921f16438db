// The session under the faults a flaky network and a game's Lua produce, against a scripted
// server on 127.0.0.1: numbers reused by the next connection, answers racing the resend request,
// a server that stops reading, a heartbeat count left from the last connection, a server that
// drops every connection, and floods. Time runs on the engine's clock.
#include "tests/network/SessionTest.h"
#include "tests/network/TestKeys.h"

#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using rpgtest::LoopbackPeer;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class SessionFaultsTest : public rpgtest::SessionTest {
protected:
    // Whole packets the scripted server received, waiting (bounded) for at least count of them.
    std::vector<WirePacket> ReadAtLeast(LoopbackPeer& peer, std::size_t count) {
        std::vector<WirePacket> got;
        (void)FramesUntil([&] {
            for (auto& p : ServerReads(peer)) got.push_back(std::move(p));
            return got.size() >= count;
        });
        return got;
    }
    // The policy's connection after a loss, and the server's end of it.
    std::unique_ptr<LoopbackPeer> Reconnected() {
        auto peer = AcceptWhileRunning();
        if (peer) {
            m_serverStream.clear();
            EXPECT_TRUE(FramesUntil([] { return Server().Connected(); }));
        }
        return peer;
    }
};

// Connection 1 sends A (number 1) and is reset; connection 2 sends B, numbered 1 again, and its
// answer arrives: A still waits, and the resend request sends it on connection 2.
TEST_F(SessionFaultsTest, AnAnswerOnTheNextConnectionNeverConfirmsWhatAnEarlierOneSent) {
    RecordInLua();
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    Net().set_IsLogin(true);
    ASSERT_TRUE(Net().SendMsg(Text("A"), 20, false, true));
    auto first = ReadAtLeast(*peer, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].seq, 1u);
    peer->Reset();
    peer = Reconnected();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(Net().SendMsg(Text("B"), 30, false, false));
    auto second = ReadAtLeast(*peer, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].seq, 1u);
    ASSERT_TRUE(peer->Send(Wire(30, 1, Text("b"))));
    ASSERT_TRUE(FramesUntil([&] { return LuaInt("#got") == 1; }));
    EXPECT_EQ(QueueCmds(true), (std::vector<std::uint16_t>{20})) << "A is not confirmed by B's answer";
    ASSERT_TRUE(peer->Send(Wire(1005, 0)));
    auto resent = ReadAtLeast(*peer, 1);
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].cmd, 20);
    EXPECT_EQ(resent[0].body, Text("A"));
    ASSERT_TRUE(peer->Send(Wire(20, resent[0].seq, Text("A"))));
    ASSERT_TRUE(FramesUntil([] { return Server().ConfirmQueue().empty(); }));
}

// The resend request moves A (number 1) back to the send queue while A's answer is on its way.
// Whether the answer comes before the resend went out or after (then the copy is answered as
// well), Lua sees A's answer once and nothing waits afterwards.
TEST_F(SessionFaultsTest, AnAnswerRacingTheResendRequestIsHandedOverOnce) {
    for (const bool answerBeforeResend : {true, false}) {
        SCOPED_TRACE(answerBeforeResend ? "answer before the resend" : "answer after the resend");
        RecordInLua();
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        ASSERT_TRUE(Net().SendMsg(Text("A"), 20, false, true));
        ASSERT_EQ(ReadAtLeast(*peer, 1).size(), 1u);
        if (answerBeforeResend) {
            Bytes batch = Wire(1005, 0);
            const Bytes answer = Wire(20, 1, Text("A"));
            batch.insert(batch.end(), answer.begin(), answer.end());
            ASSERT_TRUE(peer->Send(batch));
            ASSERT_TRUE(FramesUntil([&] { return LuaInt("#got") == 2; }));
            for (int i = 0; i < 5; ++i) Frame();
            EXPECT_TRUE(ServerReads(*peer).empty()) << "A, confirmed while it waited, is not sent again";
        } else {
            ASSERT_TRUE(peer->Send(Wire(1005, 0)));
            auto resent = ReadAtLeast(*peer, 1);
            ASSERT_EQ(resent.size(), 1u);
            EXPECT_EQ(resent[0].seq, 2u);
            Bytes answers = Wire(20, 1, Text("A"));
            const Bytes again = Wire(20, 2, Text("A"));
            answers.insert(answers.end(), again.begin(), again.end());
            ASSERT_TRUE(peer->Send(answers));
            ASSERT_TRUE(FramesUntil([&] { return rpgtest::BytesWaiting(peer->fd()) == 0 && LuaInt("#got") >= 2; }));
            for (int i = 0; i < 5; ++i) Frame();
            EXPECT_TRUE(log.Has(engine::LogType::Log, "an answer of command 20 to sequence 2 was dropped"));
        }
        EXPECT_EQ(LuaInt("#got"), 2) << "the resend request and one answer";
        EXPECT_TRUE(Server().ConfirmQueue().empty());
        EXPECT_TRUE(Server().SendQueue().empty());
        Net().CloseGameServerConnect();
        log.Clear();
    }
}

// A server that stops reading: the writes are refused, the queue grows and no heartbeat can go
// out. Nothing received for 8 s with sends outstanding takes the heartbeat-loss path.
TEST_F(SessionFaultsTest, AServerThatStopsReadingIsTakenAsLost) {
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    const float dt = 0.25f;
    while (results.empty() && engine::Time::realtimeSinceStartupAsDouble() - start < 30.0) {
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Net().SendMsg(Bytes(60000, 7), 20, false, true));
        Frame(dt);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].connected || results[0].isError);
    EXPECT_NEAR(results[0].time - start, 8.0, 0.5);
    EXPECT_GT(Server().SendQueue().size(), 0u) << "the writes were refused";
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "nothing received for 8 s while sends are outstanding"));
    // The policy connects again, and the queued messages go out there.
    auto again = AcceptWhileRunning();
    EXPECT_TRUE(again);
}

// Three unanswered heartbeats on connection 1, then it is reset: on connection 2 the count starts
// at 0, so its first heartbeat does not close it.
TEST_F(SessionFaultsTest, TheHeartbeatCountStartsAgainOnTheNextConnection) {
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    Net().set_IsLogin(true);
    ASSERT_TRUE(Net().SendMsg(Text("x"), 20, false, false));
    const float dt = 0.5f;
    (void)FramesUntil([] { return Net().HeartAckWaitNum() == 3; }, dt);
    ASSERT_EQ(Net().HeartAckWaitNum(), 3);
    peer->Reset();
    peer = Reconnected();
    ASSERT_TRUE(peer);
    EXPECT_EQ(Net().HeartAckWaitNum(), 0);
    results.clear();
    ASSERT_TRUE(Net().SendMsg(Text("y"), 21, false, false));
    (void)FramesUntil([] { return Net().HeartAckWaitNum() == 1; }, dt);
    ASSERT_EQ(Net().HeartAckWaitNum(), 1);
    Frame(dt);
    EXPECT_TRUE(Server().Connected());
    EXPECT_TRUE(results.empty());
}

// A server that drops every connection before it confirms anything: the attempts stay counted,
// start at least 10 s apart, and after the third the failure is reported and they end. One that
// confirms the login and then drops is tried again, but never more often than every 10 s.
TEST_F(SessionFaultsTest, AServerThatDropsEveryConnectionGetsNoStorm) {
    for (const bool confirmsLogin : {false, true}) {
        SCOPED_TRACE(confirmsLogin ? "login confirmed, then dropped" : "dropped at once");
        ASSERT_TRUE(state
                        .DoString(R"(
            NetworkMgr.Instance:SetGameServerConnectedLuaFunc(function(mgr, connected)
                if connected then
                    mgr.IsLogin = true
                    mgr:SendMsg("login", 1, false, true)
                end
            end))")
                        .ok());
        auto peer = ConnectScripted();
        ASSERT_TRUE(peer);
        Net().set_IsLogin(true);
        int connections = 1;
        std::vector<double> connectedAt;
        const double start = engine::Time::realtimeSinceStartupAsDouble();
        const auto serve = [&](LoopbackPeer& p) {
            if (confirmsLogin) {
                auto login = ReadAtLeast(p, 1);
                if (!login.empty()) (void)p.Send(Wire(1, login[0].seq, Text("ok")));
                for (int i = 0; i < 3; ++i) Frame();
            }
            p.Reset();
        };
        serve(*peer);
        while (engine::Time::realtimeSinceStartupAsDouble() - start < 65.0) {
            Frame(0.25f);
            if (auto next = listener->Accept(std::chrono::milliseconds(0))) {
                ++connections;
                connectedAt.push_back(engine::Time::realtimeSinceStartupAsDouble());
                (void)FramesUntil([] { return Server().Connected(); });
                serve(*next);
            }
        }
        for (std::size_t i = 1; i < connectedAt.size(); ++i) EXPECT_GE(connectedAt[i] - connectedAt[i - 1], 9.5);
        if (confirmsLogin) {
            EXPECT_GE(connections, 5);
            EXPECT_LE(connections, 9);
        } else {
            EXPECT_EQ(connections, 4) << "the first connection and three attempts";
            ASSERT_FALSE(results.empty());
            EXPECT_TRUE(!results.back().connected && results.back().isError) << "the failure is reported";
        }
        Net().CloseGameServerConnect();
        results.clear();
    }
}

// 20,000 answers in one batch: Lua gets them in order, at most 256 per update, and every
// confirmation is applied.
TEST_F(SessionFaultsTest, AFloodIsHandedOverABoundedNumberPerUpdate) {
    ASSERT_TRUE(state
                    .DoString(R"(
        count, inOrder, last = 0, true, 0
        NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd)
            count = count + 1
            local n = tonumber(body)
            if n ~= last + 1 then inOrder = false end
            last = n
        end)")
                    .ok());
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    constexpr int kMessages = 20000;
    for (int i = 1; i <= kMessages; ++i) ASSERT_TRUE(Net().SendMsg(Text(std::to_string(i)), 20, false, true));
    const auto sent = ReadAtLeast(*peer, kMessages);
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(kMessages));
    Bytes batch;
    for (const auto& p : sent) {
        const Bytes answer = Wire(20, p.seq, p.body);
        batch.insert(batch.end(), answer.begin(), answer.end());
    }
    // From a thread of its own: the client reads only in its updates.
    std::thread sender([&] { EXPECT_TRUE(peer->Send(batch)); });
    int updates = 0;
    int most = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (LuaInt("count") < kMessages && std::chrono::steady_clock::now() < until) {
        const int before = LuaInt("count");
        Frame();
        ++updates;
        most = std::max(most, LuaInt("count") - before);
        if (LuaInt("count") == before) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sender.join();
    ASSERT_EQ(LuaInt("count"), kMessages);
    EXPECT_LE(most, 256);
    EXPECT_GE(updates, kMessages / 256);
    EXPECT_EQ(LuaInt("inOrder and 1 or 0"), 1);
    EXPECT_TRUE(Server().ConfirmQueue().empty());
}

} // namespace

namespace {

// 5,000 RSA bodies that do not decrypt in one batch: one update cuts a bounded number of them
// (the rest wait in the stream), each is dropped, and the error lines are held to one a second.
TEST_F(SessionFaultsTest, AFloodOfUndecryptableBodiesIsCutABoundedNumberPerUpdate) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    RecordInLua();
    auto peer = ConnectScripted();
    ASSERT_TRUE(peer);
    Bytes batch;
    for (int i = 0; i < 5000; ++i) {
        const Bytes bogus = Wire(40, static_cast<std::uint32_t>(i), Text("bm90IGEga2V5IGF0IGFsbA=="), 1);
        batch.insert(batch.end(), bogus.begin(), bogus.end());
    }
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    std::thread sender([&] { EXPECT_TRUE(peer->Send(batch)); });
    ASSERT_TRUE(FramesUntil([] { return Server().connector()->HasWholePacket(); }));
    Frame();
    EXPECT_TRUE(Server().connector()->HasWholePacket()) << "one update leaves the rest of the batch uncut";
    (void)FramesUntil([&] {
        return rpgtest::BytesWaiting(peer->fd()) == 0 && !Server().connector()->HasWholePacket() &&
               log.Count(engine::LogType::Error, "was dropped") > 0;
    });
    sender.join();
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(Server().connector()->HasWholePacket());
    EXPECT_EQ(LuaInt("#got"), 0);
    const double seconds = engine::Time::realtimeSinceStartupAsDouble() - start;
    EXPECT_LE(log.Count(engine::LogType::Error, "was dropped"), 1 + static_cast<int>(seconds))
        << "held to one line a second";
    EXPECT_LT(seconds, 1000.0 / 30.0) << "far fewer updates than packets";
    EXPECT_TRUE(Server().Connected());
}

} // namespace

namespace {

// A handler raises on the first of two answers read together, and the connection is lost before
// the next update: the second is still handed over there, and still confirms its message (so it
// is not sent again and answered twice).
TEST_F(SessionFaultsTest, AnAnswerLeftOverFromALostConnectionStillConfirms) {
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
    ASSERT_EQ(ReadAtLeast(*peer, 2).size(), 2u);
    Bytes batch = Wire(21, 1, Text("a"));
    const Bytes second = Wire(22, 2, Text("b"));
    batch.insert(batch.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->Send(batch));
    ASSERT_TRUE(FramesUntil([&] { return LuaInt("#got") == 1; }));
    ASSERT_EQ(Server().PendingRecvCount(), 1u);
    peer->Reset();
    // The reset is in by the next update, whose socket step finds it before the leftover answer
    // is handed over.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frame(0.1f);
    ASSERT_FALSE(results.empty());
    EXPECT_FALSE(results[0].connected);
    EXPECT_EQ(LuaInt("#got"), 2);
    EXPECT_TRUE(Server().ConfirmQueue().empty()) << "both answers confirmed their messages";
}

} // namespace
