// The seed corpus of fuzz/gameserver_session.cpp, run through the target itself.
#define LLVMFuzzerTestOneInput GameServerFuzzSessionInput
#include "fuzz/gameserver_session.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

class FuzzCorpusGameServerTest : public rpgtest::FoundationTest {};

TEST_F(FuzzCorpusGameServerTest, SeedCorpusRunsClean) {
    EXPECT_GT(rpgtest::RunFuzzCorpus("gameserver_session", &GameServerFuzzSessionInput), 0);
}

} // namespace
