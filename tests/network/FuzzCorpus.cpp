/*
 * Feeds each file of one corpus folder in the source tree to a fuzz entry and counts the files, so
 * a caller can tell an empty folder by 0.
 */
#include "tests/network/FuzzCorpus.h"

#include "tests/fixtures/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace rpgtest {

int RunFuzzCorpus(const std::string& name, FuzzEntry entry) {
    const std::filesystem::path folder = std::filesystem::path(RPG_SOURCE_DIR) / "fuzz" / "corpus" / name;
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string bytes = ReadFile(file.path());
        // A nonzero result fails the test without ending the loop.
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << file.path();
        ++count;
    }
    return count;
}

} // namespace rpgtest
