// The seed corpus of fuzz/network_cursor.cpp, run through the target itself.
#define LLVMFuzzerTestOneInput NetworkFuzzCursorInput
#include "fuzz/network_cursor.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

class FuzzCorpusCursorTest : public rpgtest::FoundationTest {};

TEST_F(FuzzCorpusCursorTest, SeedCorpusRunsClean) {
    EXPECT_GT(rpgtest::RunFuzzCorpus("network_cursor", &NetworkFuzzCursorInput), 0);
}

} // namespace
