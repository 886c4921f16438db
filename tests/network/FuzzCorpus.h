// Runs a fuzz target's entry over every file of its seed corpus (fuzz/corpus/<name>/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rpgtest {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

// The number of corpus files run; each must return 0 (a crash fails the test program).
int RunFuzzCorpus(const std::string& name, FuzzEntry entry);

} // namespace rpgtest
