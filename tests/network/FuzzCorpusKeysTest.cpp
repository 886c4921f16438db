// The seed corpus of fuzz/network_keys.cpp, run through the target itself.
#define LLVMFuzzerTestOneInput NetworkFuzzKeysInput
#include "fuzz/network_keys.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

class FuzzCorpusKeysTest : public rpgtest::FoundationTest {};

TEST_F(FuzzCorpusKeysTest, SeedCorpusRunsClean) {
    EXPECT_GT(rpgtest::RunFuzzCorpus("network_keys", &NetworkFuzzKeysInput), 0);
}

} // namespace
