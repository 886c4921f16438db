// The session's lists without sockets: what an answer confirms, what a resend sends again, and
// which answers are repeats.
#include "network/SessionQueues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rpg::NetPkg;
using rpg::SessionQueues;

class SessionQueuesTest : public ::testing::Test {
protected:
    SessionQueues::Packet Push(std::uint16_t cmd, bool confirm = true) {
        auto packet = NetPkg::CreateNetReqPkg(cmd, {});
        packet->bConfirm = confirm;
        queues.Push(packet);
        return packet;
    }
    // Sends the whole queue, numbering from seq.
    void SendAll() {
        while (const auto packet = queues.Front()) {
            packet->Head.mSvrPkgSeq = seq++;
            queues.SentFront();
        }
    }
    static NetPkg Answer(std::uint32_t answeredSeq, std::uint16_t cmd = 20) {
        NetPkg packet(cmd);
        packet.Head.mSvrPkgSeq = answeredSeq;
        return packet;
    }

    SessionQueues queues;
    std::uint32_t seq = 1;
};

// A resent message keeps its first number: whichever answer comes first confirms it, the other
// is a repeat; one confirmed while it waits for its resend is not sent again.
TEST_F(SessionQueuesTest, AResentMessageIsConfirmedOnceByEitherAnswer) {
    Push(20);
    SendAll(); // number 1
    EXPECT_EQ(queues.ResendAll(), 1u);
    EXPECT_TRUE(queues.Confirm(Answer(1))) << "answered while it waited for its resend";
    EXPECT_EQ(queues.Front(), nullptr);
    EXPECT_EQ(queues.SendCount(), 0u);

    Push(21);
    SendAll(); // number 2
    queues.ResendAll();
    SendAll(); // number 3
    EXPECT_FALSE(queues.IsRepeat(Answer(3)));
    EXPECT_TRUE(queues.Confirm(Answer(3)));
    EXPECT_TRUE(queues.IsRepeat(Answer(2))) << "the first copy's answer comes late";
    EXPECT_FALSE(queues.Confirm(Answer(2)));
    EXPECT_FALSE(queues.IsRepeat(Answer(3))) << "more answers to the confirming number are the server's own";
    EXPECT_EQ(queues.ConfirmCount(), 0u);
}

// Numbers of an earlier connection match nothing; what it sent waits for the resend.
TEST_F(SessionQueuesTest, AnswersMatchOnlyTheirOwnConnection) {
    Push(20);
    SendAll(); // number 1 on connection 1
    queues.NewConnection();
    seq = 1;
    Push(30, false);
    SendAll(); // number 1 again, on connection 2
    EXPECT_FALSE(queues.Confirm(Answer(1, 30)));
    EXPECT_EQ(queues.ConfirmCount(), 1u);
    EXPECT_EQ(queues.WaitingOnThisConnection(), 0u);
    queues.ResendAll();
    SendAll(); // number 2
    EXPECT_TRUE(queues.Confirm(Answer(2)));
    EXPECT_EQ(queues.ConfirmCount(), 0u);
}

// Emptying the lists (Lua's ResetSending) keeps the numbers of copies of confirmed messages:
// their late answers are still repeats. (Found by the fuzz target.)
TEST_F(SessionQueuesTest, EmptyingTheListsKeepsLateCopiesRepeats) {
    Push(20);
    SendAll(); // number 1
    queues.ResendAll();
    SendAll(); // number 2
    EXPECT_TRUE(queues.Confirm(Answer(1)));
    queues.Clear();
    EXPECT_TRUE(queues.IsRepeat(Answer(2)));
}

// Heartbeats and messages without the confirm flag never wait; answers to heartbeats and resend
// requests are never repeats.
TEST_F(SessionQueuesTest, OnlyConfirmedMessagesWait) {
    Push(1000, true);
    Push(20, false);
    SendAll();
    EXPECT_EQ(queues.ConfirmCount(), 0u);
    EXPECT_FALSE(queues.IsRepeat(Answer(1, 1001)));
    EXPECT_FALSE(queues.IsRepeat(Answer(0, 1005)));
}

} // namespace
