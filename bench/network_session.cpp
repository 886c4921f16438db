// Round trips per second through the network manager and our game-server peer on 127.0.0.1,
// plain and AES bodies, against a plain TCP echo of the same bytes over the same loopback in the
// same run; and the forced-reconnect loop of the session tests, with its counts.
#include "app/LuaBindings.h"
#include "foundation/DebugHelper.h"
#include "foundation/Singleton.h"
#include "network/NetworkMgr.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "tools/gameserver/GameServerPeer.h"
#include "tools/gameserver/PeerSession.h"

#include "tests/network/Soak.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/State.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBody = 64;
constexpr const char* kAesKey = "bench-aes-key-16";

struct Keys {
    std::string publicKey, pk1, pk8;
    Keys() { rpg::RsaKeyHelper::GenKey(publicKey, pk1, pk8); }
};

const Keys& TheKeys() {
    static const Keys keys;
    return keys;
}

// The manager connected to a fresh peer, with a Lua handler counting echoes.
struct Session {
    Session() {
        engine::Engine::Reset();
        engine::Debug::SetEchoToStderr(false);
        rpg::SecurityLayer::SetKeyConfig(TheKeys().publicKey, TheKeys().pk8);
        rpg::SecurityLayer::Instance().Init();
        rpg::SecurityLayer::Instance().SetAesKey(kAesKey);
        rpg::tools::GameServerPeer::Options options;
        options.privateKey = rpg::RsaKeyHelper::loadPrivateKeyPk8(TheKeys().pk8);
        peer = rpg::tools::GameServerPeer::Start(std::move(options));
        rpg::RegisterAllLuaBindings(lua);
        (void)lua.DoString(R"(
            echoes = 0
            NetworkMgr.Instance.ReceiveMessageFunc = function(mgr, body, cmd) echoes = echoes + 1 end)");
        rpg::NetworkMgr& net = rpg::NetworkMgr::Instance();
        net.ConnectServer("127.0.0.1", peer->port());
        Until([&] { return net.GetConnectStatus(); });
        const std::string key = kAesKey;
        net.SendMsgWithRSA(std::vector<std::uint8_t>(key.begin(), key.end()), 1, false, true);
        Until([&] { return Echoes() == 1; });
    }
    ~Session() {
        rpg::NetworkMgr::Instance().CloseGameServerConnect();
        rpg::internal::DestroyAllSingletons();
        lua.Close();
        peer.reset();
        engine::Engine::Reset();
    }
    int Echoes() { return lua.DoString<int>("return echoes").value_or(-1); }
    template <typename F> bool Until(F done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            rpg::NetworkMgr::Instance().Update();
        }
        return true;
    }

    std::unique_ptr<rpg::tools::GameServerPeer> peer;
    luabind::State lua;
};

void RoundTrips(benchmark::State& state, bool aes) {
    Session session;
    rpg::NetworkMgr& net = rpg::NetworkMgr::Instance();
    const std::vector<std::uint8_t> body(kBody, 7);
    auto counter = session.lua.DoString<luabind::LuaFunction>("return function() return echoes end").value();
    int expected = session.Echoes();
    const int fd = net.gameSrv()->connector()->socketConn().Sock();
    for (auto _ : state) {
        aes ? net.SendMsgWithAES(body, 20, false, true) : net.SendMsg(body, 20, false, true);
        ++expected;
        net.Update();
        // As a frame loop that has nothing to do: it waits for the socket (the baselines block in
        // their receive) instead of spinning on the core the peer's thread needs.
        while (counter.Invoke<int>().value_or(expected) < expected) {
            pollfd entry{fd, POLLIN, 0};
            poll(&entry, 1, 1);
            net.Update();
        }
    }
    state.counters["round_trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One update of a connected session with nothing to send or read.
void BM_IdleUpdate(benchmark::State& state) {
    Session session;
    rpg::NetworkMgr& net = rpg::NetworkMgr::Instance();
    for (auto _ : state) {
        net.Update();
    }
}

void BM_RoundTripPlain(benchmark::State& state) {
    RoundTrips(state, false);
}
void BM_RoundTripAes(benchmark::State& state) {
    RoundTrips(state, true);
}

// Writes the packet and reads as many bytes back, with blocking calls, once per iteration.
void PingPong(benchmark::State& state, int fd, const std::vector<std::uint8_t>& packet) {
    std::vector<std::uint8_t> back(packet.size());
    for (auto _ : state) {
        send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        while (got < back.size()) {
            const ssize_t n = recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["round_trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline through the same peer: the same framed packet written and its echo read back with
// plain blocking socket calls, none of the session's work.
void BM_RoundTripRawToPeer(benchmark::State& state) {
    rpg::tools::GameServerPeer::Options options;
    auto peer = rpg::tools::GameServerPeer::Start(std::move(options));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(peer->port()));
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    std::vector<std::uint8_t> packet;
    rpg::tools::PeerSession::AppendPacket(packet, 20, 1, 0, std::vector<std::uint8_t>(kBody, 7));
    PingPong(state, fd, packet);
    close(fd);
}

// The baseline: the same packet size echoed by a thread over a loopback TCP connection.
void BM_RoundTripTcpEcho(benchmark::State& state) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread echo([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0 || send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        close(fd);
    });
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&address), length);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    PingPong(state, fd, std::vector<std::uint8_t>(10 + kBody, 7));
    close(fd);
    echo.join();
    close(listener);
}

// The soak of the session tests at length: 5,000 reconnects through the fault proxy per Lua
// style and body kind, with its counts (missing and twice must be 0).
void BM_Soak(benchmark::State& state, const char* style, bool aes) {
    engine::Engine::Reset();
    engine::Debug::SetEchoToStderr(false);
    rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Error);
    rpg::SecurityLayer::SetKeyConfig(TheKeys().publicKey, TheKeys().pk8);
    rpg::SecurityLayer::Instance().Init();
    rpg::NetworkMgr::CreateInstance();
    luabind::State lua;
    rpg::RegisterAllLuaBindings(lua);
    rpgtest::SoakCounts counts;
    for (auto _ : state) {
        counts = rpgtest::RunSoak(lua, TheKeys().pk8, style, aes, 5000, 39, std::chrono::seconds(600));
    }
    std::printf("%s\n", counts.Line(std::string(style) + (aes ? " AES" : " plain")).c_str());
    state.counters["reconnects"] = counts.reconnects;
    state.counters["sent"] = counts.sent;
    state.counters["missing"] = counts.missing;
    state.counters["twice"] = counts.twice;
    state.counters["peer_repeats"] = counts.peerRepeats;
    state.counters["reconnects/s"] = benchmark::Counter(counts.reconnects, benchmark::Counter::kIsRate);
    rpg::internal::DestroyAllSingletons();
    lua.Close();
    engine::Engine::Reset();
}

} // namespace

BENCHMARK(BM_IdleUpdate);
BENCHMARK(BM_RoundTripTcpEcho)->UseRealTime();
BENCHMARK(BM_RoundTripRawToPeer)->UseRealTime();
BENCHMARK(BM_RoundTripPlain)->UseRealTime();
BENCHMARK(BM_RoundTripAes)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, hold_plain, "hold", false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, hold_aes, "hold", true)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, eager_plain, "eager", false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, eager_aes, "eager", true)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, unconfirmed_login_plain, "unconfirmedLogin", false)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Soak, unconfirmed_login_aes, "unconfirmedLogin", true)->Iterations(1)->UseRealTime();
