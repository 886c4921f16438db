// Opening a bundle of 1,000 and of 100,000 entries (reading the file, checking its entry table,
// paths unique without regard to case) against only reading the same file's bytes: the table
// check must stay a small part of what the read itself costs.
#include "platform/engine/AssetBundle.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/Files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The bundles live in a folder of their own, removed at exit.
class BundleFiles {
public:
    BundleFiles() {
        std::string pattern = (fs::temp_directory_path() / "rpg-bench-bundle-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_folder = pattern;
    }
    ~BundleFiles() {
        std::error_code ec;
        if (!m_folder.empty()) fs::remove_all(m_folder, ec);
    }

    const std::string& Of(std::int64_t entries) {
        auto it = m_paths.find(entries);
        if (it != m_paths.end()) return it->second;
        engine::BundleWriter writer;
        for (std::int64_t i = 0; i < entries; ++i)
            writer.Add("Assets/Content/Prefabs/Fx/Effect_" + std::to_string(i) + ".bytes", engine::AssetKind::Text,
                       "payload " + std::to_string(i));
        const fs::path path = m_folder / ("b" + std::to_string(entries) + ".qbx3d");
        writer.WriteFile(path);
        return m_paths.emplace(entries, path.string()).first->second;
    }

private:
    fs::path m_folder;
    std::map<std::int64_t, std::string> m_paths;
};

BundleFiles& Files() {
    static BundleFiles files;
    return files;
}

void BM_OpenBundle(benchmark::State& state) {
    const std::string& path = Files().Of(state.range(0));
    for (auto _ : state) {
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(path);
        if (bundle == nullptr) {
            state.SkipWithError("the bundle did not open");
            break;
        }
        benchmark::DoNotOptimize(bundle);
        bundle->Unload(true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline: the same file read whole, nothing checked.
void BM_ReadBundleBytes(benchmark::State& state) {
    const std::string& path = Files().Of(state.range(0));
    for (auto _ : state) {
        auto bytes = engine::Files::ReadAllBytes(path);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_OpenBundle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBundleBytes)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
