// The soak of the game-server session: the network manager, driven by a game's Lua, talks to our
// peer through our fault proxy, which drops connections at random byte offsets (FIN or RST),
// splits, merges and delays; after the reconnects asked for, the faults stop and everything must
// come back. Shared by the soak tests and the soak benchmark.
//
// Lua styles: "hold" (log in with the confirm flag, ask for the resend, hold new messages until
// the resend request came: the sample's discipline), "eager" (the same, sending while waiting)
// and "unconfirmedLogin" (the login without the confirm flag, holding).
#pragma once

#include "app/LuaBindings.h"
#include "network/NetworkMgr.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "tools/faultproxy/FaultProxy.h"
#include "tools/gameserver/GameServerPeer.h"

#include "platform/engine/Engine.h"
#include "platform/lua/State.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace rpgtest {

struct SoakCounts {
    int reconnects = 0;
    int sent = 0;
    int confirmed = 0;
    int missing = 0;
    int twice = 0;
    int peerRepeats = 0;
    bool finished = false;

    [[nodiscard]] std::string Line(const std::string& name) const {
        char text[256];
        std::snprintf(text, sizeof(text),
                      "soak %s: %d reconnects, messages %d sent, %d confirmed, %d missing, %d handed over twice; "
                      "%d resent copies reached the peer%s",
                      name.c_str(), reconnects, sent, confirmed, missing, twice, peerRepeats,
                      finished ? "" : "; NOT FINISHED");
        return text;
    }
};

// Runs the soak: NetworkMgr must exist, the security layer hold the key pair the peer's private
// key belongs to. Bounded by the wall-clock limit.
inline SoakCounts RunSoak(luabind::State& lua, const std::string& privateKeyPk8, const std::string& style, bool aes,
                          int reconnects, std::uint32_t seed, std::chrono::seconds limit = std::chrono::seconds(60)) {
    SoakCounts counts;
    rpg::tools::GameServerPeer::Options peerOptions;
    peerOptions.privateKey = rpg::RsaKeyHelper::loadPrivateKeyPk8(privateKeyPk8);
    auto peer = rpg::tools::GameServerPeer::Start(std::move(peerOptions));
    rpg::tools::FaultProxy::Options proxyOptions;
    proxyOptions.targetPort = peer ? peer->port() : 0;
    proxyOptions.seed = seed;
    proxyOptions.dropAfterMin = 40;
    proxyOptions.dropAfterMax = 1500;
    proxyOptions.maxDelayMicros = 1000;
    auto proxy = rpg::tools::FaultProxy::Start(proxyOptions);
    if (!peer || !proxy) {
        return counts;
    }
    const std::string script = "local style, aes = '" + style + "', " + (aes ? "true" : "false") + R"(
        soak = {next = 1, sent = 0, echoes = {}, twice = 0, holding = false, loggedIn = false,
                key = "s0ak-aes-key-16b"}
        local net = NetworkMgr.Instance
        net.ReceiveMessageFunc = function(mgr, body, cmd)
            if cmd == 1 then
                if body == "ok" then
                    mgr.IsLogin = true
                    mgr:SetAesKey(soak.key)
                    soak.loggedIn = true
                    mgr:SendMsg("", 2, false, false)
                end
            elseif cmd == 1005 then
                soak.holding = false
            elseif cmd == 20 then
                if soak.echoes[body] then soak.twice = soak.twice + 1 end
                soak.echoes[body] = true
            end
        end
        net:SetGameServerConnectedLuaFunc(function(mgr, connected, isError)
            soak.loggedIn = false
            if connected then
                soak.holding = style ~= "eager"
                mgr:SendMsgWithRSA(soak.key, 1, false, style ~= "unconfirmedLogin")
            else
                -- Not logged in yet, or the policy gave up: ask again.
                mgr:StartReconnect()
            end
        end)
        function soak.pump(count)
            if not soak.loggedIn or soak.holding then return end
            for i = 1, count do
                local body = "m" .. soak.next
                local ok
                if aes then ok = net:SendMsgWithAES(body, 20, false, true) else ok = net:SendMsg(body, 20, false, true) end
                assert(ok)
                soak.next = soak.next + 1
                soak.sent = soak.sent + 1
            end
        end
        function soak.missing()
            local n = 0
            for i = 1, soak.next - 1 do if not soak.echoes["m" .. i] then n = n + 1 end end
            return n
        end)";
    if (!lua.DoString(script, "Soak.lua").ok()) {
        return counts;
    }
    const auto pumpFn = lua.DoString<luabind::LuaFunction>("return soak.pump");
    if (!pumpFn.ok()) {
        return counts;
    }
    const luabind::LuaFunction pump = pumpFn.value();
    const auto number = [&](const char* expression) {
        return lua.DoString<int>(std::string("return ") + expression).value_or(-1);
    };
    rpg::NetworkMgr& net = rpg::NetworkMgr::Instance();
    std::mt19937 random(seed);
    const auto until = std::chrono::steady_clock::now() + limit;
    // While the connection is down only the policy's wait runs: long frames, no waiting. While it
    // is up, short frames, with a short wait for the other side.
    bool pumping = true;
    const auto frame = [&] {
        const bool up = net.GetConnectStatus();
        if (up && pumping) (void)pump.Call(static_cast<int>(random() % 3));
        engine::Engine::RunFrame(up ? 1.0f / 30.0f : 0.5f);
        net.Update();
        if (up) std::this_thread::sleep_for(std::chrono::microseconds(30));
    };
    net.ConnectServer("127.0.0.1", proxy->port());
    while (peer->ledger().Get().connections <= reconnects && std::chrono::steady_clock::now() < until) {
        frame();
    }
    // Counted before the faults stop: a connection the peer counts later is a newer one.
    const int connectionsAtStop = peer->ledger().Get().connections;
    proxy->SetFaults(false);
    pumping = false;
    const auto settled = [&] {
        const auto server = net.gameSrv();
        return peer->ledger().Get().connections > connectionsAtStop && net.GetConnectStatus() && server &&
               server->Queues().SendCount() == 0 && server->Queues().ConfirmCount() == 0 &&
               number("soak.missing()") == 0;
    };
    // The proxy dropped the open connection: it settles on the next, clean one.
    while (!settled() && std::chrono::steady_clock::now() < until) {
        frame();
    }
    counts.finished = settled();
    if (!counts.finished) {
        const auto server = net.gameSrv();
        std::printf("soak not settled: connected %d, send %zu, confirm %zu, missing %d, loggedIn %d, holding %d, "
                    "connections %d (at stop %d)\n",
                    net.GetConnectStatus() ? 1 : 0, server ? server->Queues().SendCount() : 0,
                    server ? server->Queues().ConfirmCount() : 0, number("soak.missing()"),
                    number("soak.loggedIn and 1 or 0"), number("soak.holding and 1 or 0"),
                    peer->ledger().Get().connections, connectionsAtStop);
    }
    counts.reconnects = peer->ledger().Get().connections - 1;
    counts.sent = number("soak.sent");
    counts.missing = number("soak.missing()");
    counts.confirmed = counts.sent - counts.missing;
    counts.twice = number("soak.twice");
    counts.peerRepeats = peer->ledger().Get().repeats;
    net.CloseGameServerConnect();
    return counts;
}

} // namespace rpgtest
