// Parsing a mapping file of 100,000 lines (reordering undone, keys lower-cased, into the
// mapping) against a plain split of the same text into key and value pairs.
#include "resources/AssetsMappingFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 100000;

const std::string& StoredText() {
    static const std::string text = [] {
        std::string out;
        out.reserve(kLines * 72);
        for (int i = 0; i < kLines; ++i) {
            rpg::AssetsMappingFile::AppendLine(out, "Assets/Content/Prefabs/Fx/Effect_" + std::to_string(i) + ".prefab",
                                               "0123456789abcdef0123456789abc" + std::to_string(i % 500));
        }
        rpg::AssetsMappingFile::Reorder(out);
        return out;
    }();
    return text;
}

void BM_ParseMappingFile(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = StoredText();
        rpg::AssetsMappingFile::Reorder(text);
        std::unordered_map<std::string, std::string> mapping;
        mapping.reserve(kLines);
        rpg::AssetsMappingFile::Parse(text, mapping);
        benchmark::DoNotOptimize(mapping);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The baseline: the same copy of the text, split at CR LF and the first comma into owned pairs.
void BM_PlainSplit(benchmark::State& state) {
    for (auto _ : state) {
        const std::string text = StoredText();
        std::vector<std::pair<std::string, std::string>> pairs;
        pairs.reserve(kLines);
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
            const std::size_t comma = line.find(',');
            if (comma != std::string_view::npos) pairs.emplace_back(line.substr(0, comma), line.substr(comma + 1));
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ParseMappingFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);

} // namespace
