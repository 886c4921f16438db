// Parsing 50 MB of configuration tables against a plain line-and-comma split of the same bytes
// (target: within 2x of the baseline).
#include "foundation/ConfigTable.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kTotalBytes = 50u << 20;
constexpr std::size_t kTables = 20;

// Tables shaped like the game's: a description line, a key line of 24 columns, then rows of
// numbers, short names, ";" lists and empty cells.
const std::vector<std::string>& Tables() {
    static const std::vector<std::string> tables = [] {
        std::mt19937 rng(11);
        std::vector<std::string> out;
        for (std::size_t t = 0; t < kTables; ++t) {
            std::string text = "generated table\r\nid";
            for (int c = 1; c < 24; ++c) {
                text += ",Col" + std::to_string(c);
            }
            text += "\r\n";
            for (int id = 1; text.size() < kTotalBytes / kTables; ++id) {
                text += std::to_string(id);
                for (int c = 1; c < 24; ++c) {
                    text += ',';
                    switch (rng() % 4) {
                    case 0: text += std::to_string(rng() % 100000); break;
                    case 1: text += "name_" + std::to_string(rng() % 1000); break;
                    case 2: text += std::to_string(rng() % 100) + ";" + std::to_string(rng() % 100); break;
                    default: break;
                    }
                }
                text += "\r\n";
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    return tables;
}

std::size_t TotalBytes() {
    std::size_t total = 0;
    for (const std::string& text : Tables()) {
        total += text.size();
    }
    return total;
}

// Baseline: split at "\n" and ",", keeping every cell as a view, and nothing else.
void BM_PlainLineAndCommaSplit(benchmark::State& state) {
    const auto& tables = Tables();
    std::vector<std::string_view> cells;
    for (auto _ : state) {
        for (const std::string& text : tables) {
            cells.clear();
            std::size_t start = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (c == ',' || c == '\n') {
                    cells.emplace_back(text.data() + start, i - start);
                    start = i + 1;
                }
            }
            benchmark::DoNotOptimize(cells.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_PlainLineAndCommaSplit)->Unit(benchmark::kMillisecond);

// The table parser over the same texts, each taken over from a copy as the loader hands it.
void BM_ConfigTableParse(benchmark::State& state) {
    const auto& tables = Tables();
    for (auto _ : state) {
        for (const std::string& text : tables) {
            auto table = rpg::ConfigTable::Parse("Bench", text, {});
            benchmark::DoNotOptimize(table.get());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_ConfigTableParse)->Unit(benchmark::kMillisecond);

} // namespace
