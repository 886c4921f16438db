// The game-server session's send and confirm lists, checked against a model: a scripted run of
// sends, writes the socket refuses, a server that answers, loses or never reads what it got,
// resend requests, answers read by the client and reconnects that lose everything in flight.
// Nothing may be handed over twice or confirmed twice; after a quiet end (a reconnect, a resend
// request, a server that answers everything) every message sent with the confirm flag has been
// handed over exactly once and both lists are empty.
//
// Input: each byte is one step; its low 3 bits choose the kind, the rest its detail.
#include "network/NetPkg.h"
#include "network/SessionQueues.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Wire {
    std::uint16_t cmd;
    std::uint32_t seq;
    std::uint32_t message; // 0 for none
};

class Run {
public:
    void Step(std::uint8_t byte) {
        const int detail = byte >> 3;
        switch (byte & 7) {
        case 0: Push(detail & 1); break;
        case 1: SendAll((detail & 3) == 3); break;
        case 2: Serve(detail & 1); break;
        case 3: answers.push_back({1005, 0, 0}); break;
        case 4:
        case 5: Receive(1 + detail % 4); break;
        case 6: Reconnect(); break;
        default: queues.Clear(), ClearModel(); break;
        }
        Check();
    }

    void QuietEnd() {
        Reconnect();
        answers.push_back({1005, 0, 0});
        for (int round = 0; round < 64 && !Settled(); ++round) {
            Receive(1000000);
            SendAll(false);
            while (!inbox.empty()) Serve(false);
            Receive(1000000);
        }
        if (!Settled()) __builtin_trap();
        for (const auto& [message, confirm] : confirmFlag) {
            if (confirm && handedOver[message] != 1) __builtin_trap();
        }
    }

private:
    void Push(bool confirm) {
        const std::uint32_t message = ++lastMessage;
        const std::string body = std::to_string(message);
        auto packet = rpg::NetPkg::CreateNetReqPkg(
            20, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        packet->bConfirm = confirm;
        messageOf[packet.get()] = message;
        confirmFlag[message] = confirm;
        queues.Push(std::move(packet));
    }
    // Writes from the front; a refused write takes a number and ends the walk.
    void SendAll(bool refuse) {
        while (const auto packet = queues.Front()) {
            packet->Head.mSvrPkgSeq = seq++;
            if (refuse) return;
            inbox.push_back({packet->Head.mCmdId, packet->Head.mSvrPkgSeq, messageOf[packet.get()]});
            queues.SentFront();
        }
    }
    // The server takes one packet: answers it with its number, or (lose) never answers it.
    void Serve(bool lose) {
        if (inbox.empty()) return;
        const Wire got = inbox.front();
        inbox.pop_front();
        if (!lose) answers.push_back(got);
    }
    void Receive(int count) {
        for (int i = 0; i < count && !answers.empty(); ++i) {
            const Wire answer = answers.front();
            answers.pop_front();
            rpg::NetPkg packet(answer.cmd);
            packet.Head.mSvrPkgSeq = answer.seq;
            if (answer.cmd == 1005) {
                queues.ResendAll();
                continue;
            }
            if (queues.IsRepeat(packet)) continue;
            // Handed over; an answer is the message's own.
            if (++handedOver[answer.message] > 1 && confirmFlag[answer.message]) __builtin_trap();
            if (queues.Confirm(packet) && ++confirmed[answer.message] > 1) __builtin_trap();
        }
    }
    void Reconnect() {
        inbox.clear();
        answers.clear();
        queues.NewConnection();
        seq = 1;
    }
    void ClearModel() {
        // Lua emptied the lists: what was in them is forgotten by the model too.
        for (auto& [message, confirm] : confirmFlag) {
            if (handedOver[message] == 0) confirm = false;
        }
    }
    bool Settled() const { return queues.SendCount() == 0 && queues.ConfirmCount() == 0 && answers.empty(); }
    void Check() const {
        if (queues.SendPackets().size() != queues.SendCount()) __builtin_trap();
        if (queues.ConfirmPackets().size() != queues.ConfirmCount()) __builtin_trap();
        if (queues.WaitingOnThisConnection() > queues.ConfirmCount()) __builtin_trap();
    }

    rpg::SessionQueues queues;
    std::uint32_t seq = 1;
    std::uint32_t lastMessage = 0;
    std::deque<Wire> inbox;
    std::deque<Wire> answers;
    std::map<const rpg::NetPkg*, std::uint32_t> messageOf;
    std::map<std::uint32_t, bool> confirmFlag;
    std::map<std::uint32_t, int> handedOver;
    std::map<std::uint32_t, int> confirmed;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    Run run;
    for (std::size_t i = 0; i < size; ++i) {
        run.Step(data[i]);
    }
    run.QuietEnd();
    return 0;
}
