#include "tests/network/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace rpgtest {

int RunFuzzCorpus(const std::string& name, FuzzEntry entry) {
    const std::filesystem::path folder = std::filesystem::path(RPG_SOURCE_DIR) / "fuzz" / "corpus" / name;
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << file.path();
        ++count;
    }
    return count;
}

} // namespace rpgtest
