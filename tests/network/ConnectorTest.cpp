// The transport against real TCP peers on the loopback interface, with a fake clock for time-outs.
#include "network/Connector.h"
#include "network/IPv6SupportMidleware.h"
#include "network/NetPkg.h"

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using rpg::AddressFamily;
using rpg::Connector;
using rpg::enSocketState;
using rpg::NetEnvironment;
using rpg::NetPkg;
using rpgtest::LoopbackListener;
using rpgtest::LoopbackPeer;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Builds the wire bytes of one packet: a 10-byte head followed by the body, so a body of three
// bytes gives 13. Other tests rely on that head size when they count bytes or cut a packet in the
// middle.
Bytes Packet(std::uint16_t cmd, std::uint32_t seq, const Bytes& body) {
    NetPkg packet(cmd, body);
    packet.Head.mSvrPkgSeq = seq;
    Bytes buffer(body.size() + 10);
    int used = 0;
    EXPECT_EQ(packet.pack(buffer, static_cast<int>(buffer.size()), used), 0);
    return buffer;
}

Bytes Body(const NetPkg& packet) {
    return Bytes(packet.Body.MsgData().begin(), packet.Body.MsgData().end());
}

// Fixed answers per (host, family); every question is recorded.
class FakeResolver : public rpg::IAddressResolver {
public:
    // A pair without an entry answers with an error text, whereas an entry may hold an empty list
    // and no error. Tests use both, since a failed lookup and an empty one are different paths for
    // the caller.
    rpg::ResolveResult Resolve(std::string_view host, AddressFamily family) override {
        asked.emplace_back(std::string(host), family);
        const auto it = answers.find({std::string(host), family});
        return it == answers.end() ? rpg::ResolveResult{{}, "no such host"} : it->second;
    }
    bool SupportsIPv6() override { return ipv6; }

    std::map<std::pair<std::string, AddressFamily>, rpg::ResolveResult> answers;
    std::vector<std::pair<std::string, AddressFamily>> asked;
    bool ipv6 = true;
};

// Holds what the connector's callbacks write to: the fake clock, the list of event names and the
// packets read. The callbacks capture this fixture, so a connector must not be used after its test
// ends.
class ConnectorTest : public rpgtest::FoundationTest {
protected:
    // The clock reads the fixture's field on each call, so a test moves time just by assigning to
    // it.
    NetEnvironment Env(std::shared_ptr<rpg::IAddressResolver> resolver = nullptr) {
        return NetEnvironment{[this] { return now; }, std::move(resolver)};
    }

    std::unique_ptr<Connector> Make(const std::string& host, int port,
                                    std::shared_ptr<rpg::IAddressResolver> resolver = nullptr) {
        // Recording is set up before the caller can connect, because some failures raise their
        // event inside Connect itself.
        auto connector = std::make_unique<Connector>(host, port, Env(std::move(resolver)));
        Record(*connector);
        return connector;
    }

    // Tests that need another reaction assign over one of these handlers afterwards, and that
    // event is then no longer recorded unless the new handler does it.
    void Record(Connector& c) {
        c.ConnectEvent = [this] { events.push_back("connect"); };
        c.ReconnectEvent = [this] { events.push_back("reconnect"); };
        c.DisconnectEvent = [this] { events.push_back("disconnect"); };
        c.ErrorEvent = [this] { events.push_back("error"); };
        c.ConnectFailedEvent = [this] { events.push_back("failed"); };
        c.TimeoutEvent = [this] { events.push_back("timeout"); };
    }

    [[nodiscard]] int Count(std::string_view name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    // Runs frames (socket step and one read) until done, bounded by the wall clock.
    bool Frames(std::unique_ptr<Connector>& c, const std::function<bool()>& done,
                std::chrono::milliseconds limit = 5s) {
        // The limit uses real time, not the fake clock, which may stand still for a whole test and
        // would then never end the loop.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            // The pointer is tested before each call because an event raised by CustomUpdate may
            // have destroyed the connector, leaving nothing to read from.
            if (c) {
                c->CustomUpdate();
            }
            if (c) {
                c->ReadData(packets);
            }
            // Checked again so that a finished wait does not sleep. The predicate therefore runs
            // twice in a frame that does not finish, which matters if it has side effects.
            if (!done()) {
                std::this_thread::sleep_for(1ms);
            }
        }
        return true;
    }

    // A fixed number of frames, to show that nothing more happens.
    void FewFrames(std::unique_ptr<Connector>& c, int count = 10) {
        // The counter moves on each check of the predicate, and Frames checks it twice per frame:
        // the default of 10 runs five frames, and 2 runs one.
        int n = 0;
        (void)Frames(c, [&] { return n++ >= count; });
    }

    // Starts a connect and runs frames until it is announced. The recorded events must hold no
    // earlier connect or reconnect, or the wait ends at once; tests that connect a second time
    // clear them first.
    std::unique_ptr<LoopbackPeer> Establish(std::unique_ptr<Connector>& c, LoopbackListener& listener) {
        EXPECT_TRUE(c->Connect());
        // The kernel completes the handshake on its own, so the peer can be accepted before the
        // connector has run a frame.
        auto peer = listener.Accept();
        EXPECT_TRUE(peer);
        EXPECT_TRUE(Frames(c, [&] { return Count("connect") + Count("reconnect") > 0; }));
        return peer;
    }

    // Fake time in seconds, moved only by the tests.
    double now = 0.0;
    std::vector<std::string> events;
    // Collects over the whole test; reads append to it, so checks count from a remembered size or
    // from zero.
    Connector::PacketList packets;
};

struct FamilyCase {
    int family;
    const char* host;
    const char* familyName;
};

class ConnectorFamilyTest : public ConnectorTest, public ::testing::WithParamInterface<FamilyCase> {
protected:
    void SetUp() override {
        ConnectorTest::SetUp();
        listener = LoopbackListener::Open(GetParam().family);
        // A machine without IPv6 loopback skips those cases instead of failing them. A skip raised
        // in SetUp keeps the test body from running.
        if (!listener) {
            GTEST_SKIP() << "no loopback listener for " << GetParam().host;
        }
    }
    std::unique_ptr<LoopbackListener> listener;
};

INSTANTIATE_TEST_SUITE_P(Loopback, ConnectorFamilyTest,
                         ::testing::Values(FamilyCase{AF_INET, "127.0.0.1", "InterNetwork"},
                                           FamilyCase{AF_INET6, "::1", "InterNetworkV6"}),
                         [](const auto& info) { return std::string(info.param.family == AF_INET ? "IPv4" : "IPv6"); });

TEST_P(ConnectorFamilyTest, ConnectsOnceAndExchangesPackets) {
    auto c = Make(GetParam().host, listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // Extra frames after the connect show that it is announced once and not again on each later
    // frame.
    FewFrames(c);
    EXPECT_EQ(events, std::vector<std::string>{"connect"});
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(c->socketConn().State(), enSocketState::Connected);
    EXPECT_EQ(c->socketConn().LastIP(), GetParam().host);
    // The text is matched exactly, including the missing space between the family name and
    // "ServerIp:".
    EXPECT_TRUE(log.Has(engine::LogType::Warning, std::string("Begin connect to Socket AddressFamily :") +
                                                      GetParam().familyName + "ServerIp:" + GetParam().host +
                                                      ", Port:" + std::to_string(listener->port())));

    const Bytes out = Packet(1000, 7, {1, 2, 3});
    EXPECT_TRUE(c->WriteData(out));
    EXPECT_EQ(peer->Receive(out.size()), out);
    // An empty body is legal: the packet is just its 10-byte head and must still be delivered.
    const Bytes in = Packet(1001, 7, {});
    ASSERT_TRUE(peer->Send(in));
    ASSERT_TRUE(Frames(c, [&] { return packets.size() == 1; }));
    EXPECT_EQ(packets[0]->Head.CmdId(), 1001);
    EXPECT_EQ(packets[0]->Head.SvrPkgSeq(), 7u);
}

// Three packets, sent in two pieces split at every byte: each piece is read on its own.
TEST_P(ConnectorFamilyTest, PacketsSplitAtEveryByteBoundaryArriveWholeAndInOrder) {
    auto c = Make(GetParam().host, listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // The three packets take 13, 10 and 27 bytes, 50 in all, so the loop tries splits 1 to 49.
    // These fall inside heads, inside bodies and exactly between packets.
    const Bytes a = Packet(10, 1, {0xA1, 0xA2, 0xA3});
    const Bytes b = Packet(11, 2, {});
    const Bytes d = Packet(12, 3, Bytes(17, 0xD0));
    Bytes stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), d.begin(), d.end());
    // Counts the bytes the connector has taken in since the given packet: whole packets at 10 plus
    // their body, and the unfinished rest in the stream. At split 15 that is 13 for the first
    // packet and 2 left over.
    const auto cutBytes = [&](std::size_t from) {
        std::size_t total = 0;
        for (std::size_t i = from; i < packets.size(); ++i) {
            total += 10 + packets[i]->Body.MsgData().size();
        }
        return total + static_cast<std::size_t>(c->stateObject().StreamLength());
    };
    for (std::size_t split = 1; split < stream.size(); ++split) {
        const std::size_t base = packets.size();
        ASSERT_TRUE(peer->Send(std::span(stream).first(split)));
        // Waits until the first piece has been consumed before sending the second; otherwise the
        // kernel could join them and the split would not be tested.
        ASSERT_TRUE(Frames(c, [&] { return cutBytes(base) == split; })) << split;
        ASSERT_TRUE(peer->Send(std::span(stream).subspan(split)));
        ASSERT_TRUE(Frames(c, [&] { return packets.size() == base + 3; })) << split;
        EXPECT_EQ(packets[base]->Head.CmdId(), 10) << split;
        EXPECT_EQ(Body(*packets[base]), (Bytes{0xA1, 0xA2, 0xA3})) << split;
        EXPECT_EQ(packets[base + 1]->Head.SvrPkgSeq(), 2u) << split;
        EXPECT_EQ(Body(*packets[base + 2]), Bytes(17, 0xD0)) << split;
        // A leftover byte would shift the start of the next round's first head, so the stream must
        // be empty here.
        EXPECT_EQ(c->stateObject().StreamLength(), 0) << split;
    }
    EXPECT_EQ(events, std::vector<std::string>{"connect"});
}

TEST_F(ConnectorTest, ReadDataResultsForWholeAndPartialReads) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    const int fd = c->socketConn().Sock();
    // Sends the bytes and waits until the kernel holds them all, so that a single ReadData sees
    // the whole piece. Without the wait, its result would depend on timing.
    const auto readOnce = [&](const Bytes& bytes) {
        EXPECT_TRUE(peer->Send(bytes));
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (rpgtest::BytesWaiting(fd) < static_cast<int>(bytes.size()) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return c->ReadData(packets);
    };
    const Bytes one = Packet(21, 1, {1, 2});
    const Bytes two = Packet(22, 2, {3});
    Bytes both = one;
    both.insert(both.end(), two.begin(), two.end());

    // ReadData answers whether it handed over at least one packet, not whether bytes arrived: the
    // 4-byte read below also gives false, though its bytes are kept.
    EXPECT_FALSE(c->ReadData(packets)); // nothing readable
    EXPECT_TRUE(readOnce(both));        // two whole packets in one read
    EXPECT_EQ(packets.size(), 2u);

    EXPECT_FALSE(readOnce(Bytes(one.begin(), one.begin() + 4))); // 4 bytes into a head
    EXPECT_EQ(packets.size(), 2u);
    EXPECT_TRUE(readOnce(Bytes(one.begin() + 4, one.end())));
    EXPECT_EQ(packets.size(), 3u);

    // A whole packet and half the next: the whole one is handed over at once. (A second later:
    // warnings of one kind are held to one a second.)
    now += 1.0;
    Bytes wholeAndHalf = one;
    wholeAndHalf.insert(wholeAndHalf.end(), two.begin(), two.begin() + 6);
    // The first packet is 12 bytes and 6 bytes of the second follow, so one packet comes out and 6
    // bytes remain, as the warning says. The next read supplies the last 5 of its 11 bytes.
    EXPECT_TRUE(readOnce(wholeAndHalf));
    EXPECT_EQ(packets.size(), 4u);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "remain length:6"));
    EXPECT_TRUE(readOnce(Bytes(two.begin() + 6, two.end())));
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets[4]->Head.CmdId(), 22);
}

TEST_F(ConnectorTest, APeerThatClosesDeliversItsLastPacketThenTakesTheErrorPathOnce) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // The data and the close can both be waiting when the next frame runs. The packet must be read
    // before the close is treated as an error, or the peer's last message would be lost.
    ASSERT_TRUE(peer->Send(Packet(30, 9, {4, 5})));
    peer->Close();
    ASSERT_TRUE(Frames(c, [&] { return Count("error") > 0; }));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->Head.SvrPkgSeq(), 9u);
    FewFrames(c);
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "error"}));
    EXPECT_FALSE(c->Connected());
    // The error state stays until the owner calls Disconnect. Until then reads and writes are
    // refused, and no disconnect is announced.
    EXPECT_EQ(c->socketConn().State(), enSocketState::ConnectedError);
    EXPECT_FALSE(c->ReadData(packets));
    EXPECT_FALSE(c->WriteData(Packet(1, 1, {})));
    c->Disconnect();
    EXPECT_EQ(events.back(), "disconnect");
    EXPECT_EQ(c->socketConn().State(), enSocketState::Disconnected);
}

TEST_F(ConnectorTest, APeerThatResetsTakesTheErrorPathOnce) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    peer->Reset();
    ASSERT_TRUE(Frames(c, [&] { return Count("error") > 0; }));
    // Both the error poll and the read can notice a reset; further frames show that only one of
    // them reports it.
    FewFrames(c);
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "error"}));
    EXPECT_EQ(c->socketConn().State(), enSocketState::ConnectedError);
}

TEST_F(ConnectorTest, ARefusedConnectDisconnectsOnTheNextFrame) {
    auto c = Make("127.0.0.1", rpgtest::UnusedLoopbackPort());
    // True means only that the connect was started. The refusal arrives later and is found by a
    // frame.
    EXPECT_TRUE(c->Connect());
    ASSERT_TRUE(Frames(c, [&] { return !events.empty(); }));
    FewFrames(c);
    // A refusal is announced as a disconnect, with neither an error nor a failed event.
    EXPECT_EQ(events, std::vector<std::string>{"disconnect"});
    EXPECT_EQ(c->socketConn().State(), enSocketState::Disconnected);
    EXPECT_EQ(c->socketConn().Sock(), -1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Connection refused"));
    // The last address is recorded only for a connect that succeeded.
    EXPECT_TRUE(c->socketConn().LastIP().empty());
}

// A listener whose queue is full drops the connect's SYN, so the connect stays pending until the
// queue has room again.
class PendingConnect {
public:
    // Fills the queue with a first connection of its own and returns once that one is established.
    // A connect started afterwards finds no room.
    bool Open() {
        listener = LoopbackListener::Open(AF_INET, 0);
        if (!listener) {
            return false;
        }
        filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(listener->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // A nonblocking connect returns before it is done, and the socket becomes writable when it
        // completes. Returning earlier could let the tested connect take the free place instead.
        pollfd entry{filler, POLLOUT, 0};
        return poll(&entry, 1, 5000) == 1;
    }
    ~PendingConnect() {
        // The descriptor is still -1 if Open was not called or gave up before creating the socket.
        if (filler >= 0) {
            close(filler);
        }
    }
    std::unique_ptr<LoopbackListener> listener;
    int filler = -1;
};

TEST_F(ConnectorTest, AConnectTimesOutOnceAndALateCompletionIsStillAnnounced) {
    PendingConnect pending;
    ASSERT_TRUE(pending.Open());
    auto c = Make("127.0.0.1", pending.listener->port());
    ASSERT_TRUE(c->Connect());
    FewFrames(c, 20);
    // How many connections a full queue really admits is up to the kernel, so the test is skipped
    // where the connect went through.
    if (!events.empty()) {
        GTEST_SKIP() << "the full listener did not hold the connect pending";
    }
    // The connect began at 0, and the limit must be exceeded, not just reached: 5.0 is still in
    // time and 5.001 is not.
    now = 5.0;
    FewFrames(c, 2);
    EXPECT_TRUE(events.empty()); // not more than the time-out yet
    now = 5.001;
    FewFrames(c, 2);
    EXPECT_EQ(events, std::vector<std::string>{"timeout"});
    EXPECT_EQ(c->socketConn().State(), enSocketState::ConnectedTimeout);
    EXPECT_GE(c->socketConn().Sock(), 0); // open until the upper layer disconnects
    EXPECT_FALSE(c->socketConn().ConnectPending());
    EXPECT_FALSE(c->Connected());
    // Much more time passes without a second notice, because the connect no longer counts as
    // pending after the first.
    now = 60.0;
    FewFrames(c, 5);
    EXPECT_EQ(Count("timeout"), 1);

    // Room in the queue: the connect's next SYN gets through.
    auto first = pending.listener->Accept();
    ASSERT_TRUE(first);
    // The wait is longer than usual because the kernel repeats the SYN at growing intervals of
    // real time, which the fake clock does not shorten.
    ASSERT_TRUE(Frames(
        c, [&] { return Count("connect") > 0; }, 15s));
    // A time-out is not final while the socket stays open: the late success is announced and moves
    // the state on to Connected.
    EXPECT_EQ(events, (std::vector<std::string>{"timeout", "connect"}));
    EXPECT_EQ(c->socketConn().State(), enSocketState::Connected);
    EXPECT_EQ(c->socketConn().LastIP(), "127.0.0.1");
}

TEST_F(ConnectorTest, AReplacedPendingConnectNeverReachesTheNewConnection) {
    PendingConnect pending;
    ASSERT_TRUE(pending.Open());
    auto other = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(other);
    auto c = Make("127.0.0.1", pending.listener->port());
    ASSERT_TRUE(c->Connect());
    // The generation changes with a new connect, which lets a test tell the replaced attempt from
    // the current one.
    const auto firstGeneration = c->socketConn().Generation();
    c->port = other->port();
    ASSERT_TRUE(c->Connect()); // disconnects the pending one first
    EXPECT_NE(c->socketConn().Generation(), firstGeneration);
    auto peer = other->Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(Frames(c, [&] { return Count("connect") > 0; }));
    // Now the abandoned connect would have room to complete. The frames that follow must show no
    // event from it, and the packet sent afterwards must arrive on the new connection.
    auto late = pending.listener->Accept(); // frees the first listener's queue
    FewFrames(c, 20);
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "connect"}));
    ASSERT_TRUE(peer->Send(Packet(5, 5, {5})));
    ASSERT_TRUE(Frames(c, [&] { return packets.size() == 1; }));
}

TEST_F(ConnectorTest, ServerAddressesFromTheResolver) {
    auto resolver = std::make_shared<FakeResolver>();
    // Several answers are given on purpose: the last one is used, so "::1" must win over the
    // mapped address before it.
    resolver->answers[{"game.test", AddressFamily::InterNetworkV6}] = {{"::ffff:127.0.0.9", "::1"}, ""};
    // An empty answer without an error sends the lookup on to IPv4, just as a failed one does for
    // half.test.
    resolver->answers[{"v4.test", AddressFamily::InterNetworkV6}] = {{}, ""};
    resolver->answers[{"v4.test", AddressFamily::InterNetwork}] = {{"127.0.0.2", "127.0.0.3"}, ""};
    resolver->answers[{"half.test", AddressFamily::InterNetwork}] = {{"127.0.0.4"}, ""};
    struct Case {
        const char* host;
        bool ipv6;
        bool found;
        const char* address;
        AddressFamily family;
        std::size_t questions;
    };
    // The last column counts lookups. A host that contains a dotted address needs none, even when
    // it is only part of a longer name. Other names are asked for IPv6 first and then IPv4, or for
    // IPv4 alone when IPv6 is not supported.
    const Case cases[] = {
        {"10.0.0.1", true, true, "10.0.0.1", AddressFamily::InterNetwork, 0},
        {"srv-1.2.3.4.example", true, true, "srv-1.2.3.4.example", AddressFamily::InterNetwork, 0},
        {"game.test", true, true, "::1", AddressFamily::InterNetworkV6, 1},
        {"v4.test", true, true, "127.0.0.3", AddressFamily::InterNetwork, 2},
        {"v4.test", false, true, "127.0.0.3", AddressFamily::InterNetwork, 1},
        {"half.test", true, true, "127.0.0.4", AddressFamily::InterNetwork, 2}, // the IPv6 lookup fails
        {"nowhere.test", true, false, "", AddressFamily::InterNetwork, 2},
    };
    for (const Case& c : cases) {
        resolver->ipv6 = c.ipv6;
        resolver->asked.clear();
        log.Clear();
        // The preset text shows that a failed lookup empties the address instead of leaving the
        // old one.
        std::string address = "x";
        AddressFamily family = AddressFamily::Unspecified;
        EXPECT_EQ(rpg::IPv6SupportMidleware::GetValidServerIpInfo(c.host, address, family, *resolver), c.found)
            << c.host;
        EXPECT_EQ(address, c.address) << c.host;
        // The family is checked only for a found address; a failure makes no promise about it
        // here.
        if (c.found) {
            EXPECT_EQ(family, c.family) << c.host;
        }
        EXPECT_EQ(resolver->asked.size(), c.questions) << c.host;
        if (c.ipv6 && c.questions > 0) {
            EXPECT_EQ(resolver->asked.front().second, AddressFamily::InterNetworkV6) << c.host;
        }
    }
    // The log is cleared for each row, so only the last row's errors are counted.
    EXPECT_EQ(log.Count(engine::LogType::Error, "GetIPAddress error: no such host"), 2); // nowhere.test, both families
}

TEST_F(ConnectorTest, AResolvedNameConnectsToTheLastAnswer) {
    // Listener and answers must use the same family, so both follow what this machine supports.
    const bool ipv6 = rpgtest::HasLoopbackIPv6();
    auto listener = LoopbackListener::Open(ipv6 ? AF_INET6 : AF_INET);
    ASSERT_TRUE(listener);
    auto resolver = std::make_shared<FakeResolver>();
    resolver->ipv6 = ipv6;
    if (ipv6) {
        resolver->answers[{"peer.test", AddressFamily::InterNetworkV6}] = {{"::ffff:127.0.0.9", "::1"}, ""};
    } else {
        resolver->answers[{"peer.test", AddressFamily::InterNetwork}] = {{"127.0.0.9", "127.0.0.1"}, ""};
    }
    auto c = Make("peer.test", listener->port(), resolver);
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    EXPECT_EQ(events, std::vector<std::string>{"connect"});
    // The name is remembered as the caller gave it, while the log line shows the resolved address.
    EXPECT_EQ(c->socketConn().LastIP(), "peer.test");
    EXPECT_TRUE(log.Has(engine::LogType::Warning, ipv6 ? "ServerIp:::1," : "ServerIp:127.0.0.1,"));
}

TEST_F(ConnectorTest, HostsThatGiveNoUsableAddressFailAtOnce) {
    auto resolver = std::make_shared<FakeResolver>();
    struct Case {
        const char* host;
        int port;
        const char* logged;
    };
    // Each row fails at a different step: the first contains a dotted address, so it skips the
    // lookup and then fails to convert; the second finds no answer; the third has a port above
    // 65535. None gets as far as waiting for a frame.
    const Case cases[] = {
        {"srv 127.0.0.1", 80, "\"srv 127.0.0.1\" is not an InterNetwork address"},
        {"nowhere.test", 80, "IPv6SupportMidleware is Fail nowhere.test"},
        {"127.0.0.1", 70000, "the port 70000 is out of range"},
    };
    for (const Case& c : cases) {
        events.clear();
        auto connector = Make(c.host, c.port, resolver);
        EXPECT_FALSE(connector->Connect()) << c.host;
        EXPECT_EQ(events, std::vector<std::string>{"disconnect"}) << c.host;
        EXPECT_EQ(connector->socketConn().State(), enSocketState::Disconnected) << c.host;
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged)) << c.host;
    }
    // Two questions because the name is tried for IPv6 and then for IPv4. The other hosts contain
    // an address and are not looked up.
    EXPECT_EQ(resolver->asked.size(), 2u); // only nowhere.test was looked up
}

TEST_F(ConnectorTest, ReconnectGoesToTheLastAddressAndIsAnnouncedAsReconnect) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    // There is nothing to return to before a first successful connect, so this fails with a logged
    // error and raises no event.
    EXPECT_FALSE(c->Reconnect());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "cannot reconnect, last EndPoint is null"));
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);

    // On a live connection the call only closes it and answers false. A second call is needed to
    // start the new attempt.
    EXPECT_FALSE(c->Reconnect()); // while connected: disconnects
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_EQ(c->socketConn().State(), enSocketState::Disconnected);

    EXPECT_TRUE(c->Reconnect());
    // This state is what makes the later success announce itself as a reconnect and not as a
    // connect.
    EXPECT_EQ(c->socketConn().State(), enSocketState::Reconnecting);
    auto again = listener->Accept();
    ASSERT_TRUE(again);
    ASSERT_TRUE(Frames(c, [&] { return events.size() == 3; }));
    EXPECT_EQ(events.back(), "reconnect");
    EXPECT_EQ(c->socketConn().LastIP(), "127.0.0.1");
    EXPECT_EQ(c->Reconnect(5.0f), 8);
}

TEST_F(ConnectorTest, ResumeForcesTheErrorPath) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // The connection is healthy, and no frame runs after this call, so the error event comes from
    // Resume itself.
    c->Resume();
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "error"}));
    EXPECT_EQ(c->socketConn().State(), enSocketState::ConnectedError);
    EXPECT_FALSE(c->Connected());
}

// A peer that stops reading: writes keep every packet whole and in order, never half-sent.
TEST_F(ConnectorTest, WritesToAStalledPeerKeepPacketsWholeAndInOrder) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // 600 packets of 60010 bytes are about 36 MB, meant to be more than the socket buffers on both
    // sides take while the peer reads nothing.
    constexpr std::uint32_t kPackets = 600;
    const auto packetOf = [](std::uint32_t seq) {
        // The fill byte changes from one packet to the next, so bytes from a neighbouring packet
        // would show up in the comparison.
        return Packet(40, seq, Bytes(60000, static_cast<std::uint8_t>(seq * 31)));
    };
    std::uint32_t next = 1;
    int refused = 0;
    while (next <= kPackets && refused == 0) {
        // A refused packet was not taken at all, so its number is kept and the same packet is
        // offered again later.
        if (c->WriteData(packetOf(next))) {
            ++next;
        } else {
            ++refused;
        }
    }
    ASSERT_GT(refused, 0) << "the socket took every packet at once";
    // At most one packet, head included, may be waiting: the unsent rest of the last one accepted.
    // This is why later writes are refused until it has gone out.
    EXPECT_LE(c->PendingOutput(), 60010u);

    // Never connected; it serves only to cut the received bytes back into packets with the same
    // code the real one uses.
    Connector cutter("127.0.0.1", 1);
    Connector::PacketList got;
    const auto until = std::chrono::steady_clock::now() + 30s;
    // Runs until all packets have been accepted and each accepted one has arrived; next - 1 is the
    // number accepted so far.
    while (got.size() < next - 1 || next <= kPackets) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        const Bytes arrived = peer->ReceiveAvailable();
        cutter.received(arrived, static_cast<int>(arrived.size()), got);
        c->CustomUpdate(); // flushes the waiting rest first
        if (next <= kPackets && c->WriteData(packetOf(next))) {
            ++next;
        }
        if (arrived.empty()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_EQ(got.size(), kPackets);
    for (std::uint32_t i = 0; i < kPackets; ++i) {
        // Heads numbered 1 to 600 without a gap prove that no packet was lost, repeated or
        // reordered by the refusals.
        ASSERT_EQ(got[i]->Head.SvrPkgSeq(), i + 1);
        ASSERT_EQ(Body(*got[i]), Bytes(60000, static_cast<std::uint8_t>((i + 1) * 31)));
    }
    EXPECT_EQ(Count("error"), 0);
}

TEST_F(ConnectorTest, SendingToAClosedPeerFailsWithoutASignal) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    auto c = Make("127.0.0.1", listener->port());
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    peer->Close();
    const Bytes packet = Packet(1, 1, {1});
    int sent = 0;
    // The first write after the peer closes can still succeed, because the kernel learns of the
    // failure only from the peer's reply. Writing goes on until that has arrived, with a cap so
    // that the loop ends.
    while (c->WriteData(packet) && sent < 1000) {
        ++sent;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_LT(sent, 1000);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Socket Send Exception: "));
    // No frames run after the connection is made, so the error event is raised by the failing
    // write itself. A SIGPIPE at that point would have ended the whole test program.
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "error"}));
    EXPECT_FALSE(c->Connected());
}

TEST_F(ConnectorTest, WritesOutsideTheConnectionOrTheSpanAreRefused) {
    auto c = Make("127.0.0.1", 1);
    const Bytes packet = Packet(1, 1, {1});
    EXPECT_FALSE(c->WriteData(packet)); // not connected
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    c->port = listener->port();
    auto peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    // One byte more than the span holds, a negative length and an empty span are all refused
    // without sending anything, which the exact bytes received below confirm.
    EXPECT_FALSE(c->WriteData(packet, static_cast<int>(packet.size()) + 1));
    EXPECT_FALSE(c->WriteData(packet, -1));
    EXPECT_FALSE(c->WriteData(std::span<const std::uint8_t>()));
    // A length shorter than the span sends just that many bytes; the write does not ask for a
    // whole packet.
    EXPECT_TRUE(c->WriteData(packet, 3));
    EXPECT_EQ(peer->Receive(3), Bytes(packet.begin(), packet.begin() + 3));
}

TEST_F(ConnectorTest, ANewConnectStartsAFreshStream) {
    auto first = LoopbackListener::Open(AF_INET);
    auto second = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(first && second);
    auto c = Make("127.0.0.1", first->port());
    auto peer = Establish(c, *first);
    ASSERT_TRUE(peer);
    const Bytes half = Packet(50, 1, {1, 2, 3, 4});
    ASSERT_TRUE(peer->Send(std::span(half).first(7)));
    // Seven of the 14 bytes are kept as an unfinished packet. If they survived the next connect,
    // they would be taken for the start of the new connection's first head.
    ASSERT_TRUE(Frames(c, [&] { return c->stateObject().StreamLength() == 7; }));
    c->port = second->port();
    // Drops the first connect notice, so that Establish waits for the second one.
    events.clear();
    auto other = Establish(c, *second);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Send(Packet(51, 2, {9})));
    ASSERT_TRUE(Frames(c, [&] { return packets.size() == 1; }));
    EXPECT_EQ(packets[0]->Head.CmdId(), 51);
    EXPECT_EQ(Body(*packets[0]), Bytes{9});
}

// Any event may destroy the connector that raised it, or start it again.
TEST_F(ConnectorTest, EventsMayDestroyOrRestartTheirConnector) {
    auto listener = LoopbackListener::Open(AF_INET);
    ASSERT_TRUE(listener);
    std::unique_ptr<Connector> c;

    // Destroyed by its connect notice, inside CustomUpdate.
    c = Make("127.0.0.1", listener->port());
    // The connector is gone when this handler returns, so the code that raised the event must not
    // touch its members afterwards. The cases below repeat this for the other events.
    c->ConnectEvent = [&] { c.reset(); };
    ASSERT_TRUE(c->Connect());
    auto peer = listener->Accept();
    ASSERT_TRUE(Frames(c, [&] { return c == nullptr; }));

    // Destroyed by its error notice, from the error poll or the read.
    c = Make("127.0.0.1", listener->port());
    peer = Establish(c, *listener);
    ASSERT_TRUE(peer);
    c->ErrorEvent = [&] { c.reset(); };
    peer->Reset();
    ASSERT_TRUE(Frames(c, [&] { return c == nullptr; }));

    // Destroyed by its disconnect notice.
    c = Make("127.0.0.1", listener->port());
    peer = Establish(c, *listener);
    c->DisconnectEvent = [&] { c.reset(); };
    // Here the event comes from a direct call and not from a frame, so Disconnect itself must
    // return cleanly from a destroyed object.
    c->Disconnect();
    EXPECT_EQ(c, nullptr);

    // Destroyed by its time-out notice.
    {
        PendingConnect pending;
        ASSERT_TRUE(pending.Open());
        c = Make("127.0.0.1", pending.listener->port());
        c->TimeoutEvent = [&] { c.reset(); };
        ASSERT_TRUE(c->Connect());
        // Six seconds is past the five-second limit, counted from the connect just made, so a
        // single update raises the time-out.
        now += 6.0;
        c->CustomUpdate();
        EXPECT_EQ(c, nullptr);
    }

    // Restarted by its disconnect notice after each refusal: three attempts, then left alone.
    events.clear();
    c = Make("127.0.0.1", rpgtest::UnusedLoopbackPort());
    int attempts = 1;
    // Replaces the recording handler, so it has to record the event itself. It starts the next
    // connect from inside the notice: attempts goes from 1 to 2 to 3, and the third refusal starts
    // nothing.
    c->DisconnectEvent = [&] {
        events.push_back("disconnect");
        if (attempts < 3) {
            ++attempts;
            EXPECT_TRUE(c->Connect());
        }
    };
    ASSERT_TRUE(c->Connect());
    ASSERT_TRUE(Frames(c, [&] { return Count("disconnect") == 3; }));
    // With no restart after the third refusal, further frames must add no event and leave the
    // state at Disconnected.
    FewFrames(c);
    EXPECT_EQ(Count("disconnect"), 3);
    EXPECT_EQ(c->socketConn().State(), enSocketState::Disconnected);
}

} // namespace
