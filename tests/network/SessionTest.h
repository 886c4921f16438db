// Test base for the game-server session: the network manager with the Lua bindings, a scripted
// server (LoopbackListener) or our peer on 127.0.0.1, frames on the engine clock, and a record of
// every event 35 with the engine time it came at.
#pragma once

#include "network/NetworkMgr.h"

#include "tests/fixtures/LuaScriptTest.h"
#include "tests/network/LoopbackPeer.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace rpgtest {

class SessionTest : public LuaScriptTest {
protected:
    struct Result {
        bool connected;
        bool isError;
        double time;
    };
    struct WirePacket {
        std::uint16_t cmd;
        std::uint32_t seq;
        std::uint16_t flag;
        std::vector<std::uint8_t> body;
    };

    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] static rpg::NetworkMgr& Net() { return rpg::NetworkMgr::Instance(); }
    [[nodiscard]] static rpg::GameServerConnector& Server() { return *rpg::NetworkMgr::Instance().gameSrv(); }

    // One frame: the engine advances by dt, then the manager's update.
    void Frame(float dt = kFrame);
    // Frames until done, with short waits for the other side; false after the wall-clock limit.
    bool FramesUntil(const std::function<bool()>& done, float dt = kFrame,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Frames for that much engine time.
    void FramesFor(double seconds, float dt = kFrame);

    // Connects the manager to a scripted server and accepts; the client is connected after.
    std::unique_ptr<LoopbackPeer> ConnectScripted();
    // Runs frames until the listener has a connection to accept, and accepts it.
    std::unique_ptr<LoopbackPeer> AcceptWhileRunning(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Whole packets the scripted server has received so far (kept across calls).
    std::vector<WirePacket> ServerReads(LoopbackPeer& peer);
    [[nodiscard]] static std::vector<std::uint8_t> Wire(std::uint16_t cmd, std::uint32_t seq,
                                                        std::vector<std::uint8_t> body = {}, std::uint16_t flag = 0);
    // Sequence numbers of the confirm queue, in order.
    [[nodiscard]] static std::vector<std::uint32_t> ConfirmSeqs();
    [[nodiscard]] static std::vector<std::uint16_t> QueueCmds(bool confirmQueue);

    // Lua: installs a receive function recording (cmd, body) into the global `got`.
    void RecordInLua();
    [[nodiscard]] int LuaInt(const std::string& expression);

    static constexpr float kFrame = 1.0f / 30.0f;

    std::unique_ptr<LoopbackListener> listener;
    std::vector<Result> results;
    std::vector<std::uint8_t> m_serverStream;

private:
    rpg::EventMgr::CoreEventDelegate<bool, bool> m_recorder;
};

} // namespace rpgtest
