// Loading 1,000 small text assets from 50 bundles through the resource cache, one request per
// asset, against reading the same 50 bundle files with plain file reads.
// Target: the cache path costs at most 20 times the plain reads (most of it is the loader's and
// the engine's work: routines, bundle opening and name matching).
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"
#include "resources/ResourceMgr.h"
#include "tools/pack/ContentPacker.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 50;
constexpr int kAssetsPerBundle = 20;

std::string Folder(int bundle) {
    return "Assets/Content/Bench/B" + std::to_string(bundle);
}
// Text assets are asked for with their extension: a list of text assets does not complete it.
std::string Name(int asset) {
    return "t" + std::to_string(asset) + ".bytes";
}

// The packed package, made once for the run and removed at exit.
struct Package {
    fs::path root;
    std::vector<fs::path> bundleFiles;

    Package() {
        std::string pattern = (fs::temp_directory_path() / "rpg-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        nlohmann::json bundles = nlohmann::json::array();
        for (int b = 0; b < kBundles; ++b) {
            for (int a = 0; a < kAssetsPerBundle; ++a) {
                const fs::path file = root / "src" / Folder(b) / Name(a);
                fs::create_directories(file.parent_path());
                std::ofstream(file, std::ios::binary) << std::string(200, static_cast<char>('a' + a % 26));
            }
            bundles.push_back({{"directory", Folder(b)}});
        }
        const rpg::tools::PackResult packed =
            rpg::tools::ContentPacker::Pack(root / "src", {{"bundles", bundles}}, root / "package");
        if (!packed.ok) {
            std::abort();
        }
        for (const rpg::tools::PackedBundle& bundle : packed.bundles) {
            bundleFiles.push_back(packed.outputFolder / bundle.fileName);
        }
        fs::create_directories(root / "persistent");
    }
    ~Package() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const Package& ThePackage() {
    static const Package package;
    return package;
}

void RunFramesUntil(const bool& done) {
    for (int frame = 0; frame < 1000 && !done; ++frame) {
        engine::Engine::RunFrame(1.0f / 30.0f);
    }
}

void ResetProcessState() {
    rpg::internal::DestroyAllSingletons();
    rpg::internal::ForgetAllComponentSingletons();
    engine::Engine::Reset();
}

// A fresh process state with the mapping and manifest read: no bundle open, nothing cached.
void FreshLoader() {
    ResetProcessState();
    rpg::DebugHelper::set_enableLog(false);
    engine::Application::set_dataPath((ThePackage().root / "package").string());
    engine::Application::set_persistentDataPath((ThePackage().root / "persistent").string());
    rpg::FileSystem::ResetCache();
    bool ready = false;
    rpg::AssetsMgr::Instance()->InitDependenciesAsync([&](bool) { ready = true; });
    RunFramesUntil(ready);
}

void BM_PlainBundleFileReads(benchmark::State& state) {
    const Package& package = ThePackage();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& file : package.bundleFiles) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}
BENCHMARK(BM_PlainBundleFileReads)->Unit(benchmark::kMillisecond);

void BM_CacheAsyncLoads(benchmark::State& state) {
    using Texts = std::vector<engine::Ref<engine::TextAsset>>;
    for (auto _ : state) {
        state.PauseTiming();
        FreshLoader();
        rpg::ResourceMgr& cache = rpg::ResourceMgr::Instance();
        state.ResumeTiming();

        int answered = 0;
        const auto count = [&answered](const Texts& result, const std::string&, const std::vector<std::string>&) {
            answered += result.size() == 1 && result.front() != nullptr ? 1 : 0;
        };
        for (int b = 0; b < kBundles; ++b) {
            for (int a = 0; a < kAssetsPerBundle; ++a) {
                cache.LoadAsset<Texts>(count, Folder(b), {Name(a)});
            }
        }
        bool done = false;
        for (int frame = 0; frame < 1000 && !done; ++frame) {
            engine::Engine::RunFrame(1.0f / 30.0f);
            done = answered == kBundles * kAssetsPerBundle;
        }
        if (!done) {
            state.SkipWithError("not every asset arrived");
            break;
        }
    }
    ResetProcessState();
    state.SetItemsProcessed(state.iterations() * kBundles * kAssetsPerBundle);
}
BENCHMARK(BM_CacheAsyncLoads)->Unit(benchmark::kMillisecond);

} // namespace
