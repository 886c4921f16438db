// The seed corpus of fuzz/network_packet.cpp, run through the target itself.
#define LLVMFuzzerTestOneInput NetworkFuzzPacketInput
#include "fuzz/network_packet.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

class FuzzCorpusPacketTest : public rpgtest::FoundationTest {};

TEST_F(FuzzCorpusPacketTest, SeedCorpusRunsClean) {
    EXPECT_GT(rpgtest::RunFuzzCorpus("network_packet", &NetworkFuzzPacketInput), 0);
}

} // namespace
