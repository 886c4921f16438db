// The log hot path, a line logged from a frame and flushed once per frame, against a
// plain buffered file write of the same lines.
#include "foundation/BackgroundWorker.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both loops flush after this many lines, so the cost of a flush is spread equally. A run of 250
// iterations flushes twice inside the loop and leaves 50 lines for the code after it.
constexpr int kLinesPerFrame = 100;

// The static is built on the first call; later calls return a reference, so the timed loops don't
// pay for building a string.
const std::string& Line() {
    static const std::string line = "BattleMgr: logic step 1234 of battle 56, fighters 10, bullets 3, buffs 24";
    return line;
}

// The process id keeps two runs at the same time out of each other's folder. Both benchmarks share
// this path, and each removes it when done.
fs::path BenchFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("rpg-bench-log-" + std::to_string(::getpid()));
    return folder;
}

void LogLinesQueuedFromAFrame(benchmark::State& state) {
    engine::Engine::Reset();
    // This setting outlives the benchmark, so it is switched back on at the end.
    engine::Debug::SetEchoToStderr(false);
    fs::create_directories(BenchFolder() / "persistent");
    engine::Application::set_persistentDataPath((BenchFolder() / "persistent").string());
    engine::Application::set_dataPath((BenchFolder() / "package").string());
    rpg::DebugHelper* helper = engine::GameObject::Create("Root")->AddComponent<rpg::DebugHelper>();
    rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Error);
    rpg::DebugHelper::BeginLogs();

    int inFrame = 0;
    for (auto _ : state) {
        rpg::DebugHelper::LogError(Line());
        if (++inFrame == kLinesPerFrame) {
            helper->Update();
            inFrame = 0;
        }
    }
    // Handles the last incomplete frame outside the timed loop, while the helper still exists.
    helper->Update();
    state.SetItemsProcessed(state.iterations());

    // The helper pointer must not be used after this. The folder is removed last, once logging has
    // been torn down.
    engine::Object::DestroyImmediate(helper->gameObject());
    rpg::DebugHelper::ResetStatics();
    engine::Engine::Reset();
    engine::Debug::SetEchoToStderr(true);
    fs::remove_all(BenchFolder());
}
BENCHMARK(LogLinesQueuedFromAFrame);

void PlainBufferedFileWrite(benchmark::State& state) {
    fs::create_directories(BenchFolder());
    std::FILE* file = std::fopen((BenchFolder() / "plain.log").string().c_str(), "wb");
    int inFrame = 0;
    for (auto _ : state) {
        std::fwrite(Line().data(), 1, Line().size(), file);
        std::fputc('\n', file);
        if (++inFrame == kLinesPerFrame) {
            // Hands the buffered lines to the operating system but does not force them onto the
            // disk.
            std::fflush(file);
            inFrame = 0;
        }
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(BenchFolder());
}
BENCHMARK(PlainBufferedFileWrite);

} // namespace
