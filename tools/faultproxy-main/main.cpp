// rpg-faultproxy: our TCP fault proxy as a process, on 127.0.0.1.
//
//   rpg-faultproxy --target PORT [--port N] [--seed N] [--drop-after MIN MAX] [--reset-percent P]
//                  [--split-percent P] [--delay-percent P] [--max-delay-us N]
//
// Prints "rpg-faultproxy: listening on 127.0.0.1:<port>" once it listens, forwards every
// connection to 127.0.0.1:PORT with the faults asked for, and at SIGINT or SIGTERM prints what
// it did.
#include "tools/faultproxy/FaultProxy.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Written by the signal handler and read by the wait loop in main, which does the printing and the
// thread join, as neither is allowed inside a handler.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

// Takes the whole text as a decimal number within low..high. An empty text fails because end stays
// at text, and "80x" fails because end stops at the x. out is written even on failure, so callers
// use it only after true.
bool Number(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

int Usage() {
    std::fprintf(stderr, "usage: rpg-faultproxy --target PORT [--port N] [--seed N] [--drop-after MIN MAX] "
                         "[--reset-percent P] [--split-percent P] [--delay-percent P] [--max-delay-us N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    rpg::tools::FaultProxy::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long a = 0;
        long b = 0;
        const bool hasValue = i + 1 < argc;
        // ++i runs even when Number refuses the value. That changes nothing, since arg is already
        // copied, no later branch matches it and the last one ends in Usage.
        if (arg == "--target" && hasValue && Number(argv[++i], 1, 65535, a)) {
            options.targetPort = static_cast<int>(a);
        } else if (arg == "--port" && hasValue && Number(argv[++i], 0, 65535, a)) {
            options.port = static_cast<int>(a);
        } else if (arg == "--seed" && hasValue && Number(argv[++i], 0, 0x7FFFFFFF, a)) {
            options.seed = static_cast<std::uint32_t>(a);
        } else if (arg == "--drop-after" && i + 2 < argc && Number(argv[i + 1], 0, 0x7FFFFFFF, a) &&
                   Number(argv[i + 2], a, 0x7FFFFFFF, b)) {
            // The first Number fills a before the second takes it as its lower bound, so 100 300
            // passes and 300 100 ends in Usage.
            options.dropAfterMin = static_cast<std::uint32_t>(a);
            options.dropAfterMax = static_cast<std::uint32_t>(b);
            i += 2;
        } else if (arg == "--reset-percent" && hasValue && Number(argv[++i], 0, 100, a)) {
            options.resetPercent = static_cast<int>(a);
        } else if (arg == "--split-percent" && hasValue && Number(argv[++i], 0, 100, a)) {
            options.splitPercent = static_cast<int>(a);
        } else if (arg == "--delay-percent" && hasValue && Number(argv[++i], 0, 100, a)) {
            options.delayPercent = static_cast<int>(a);
        } else if (arg == "--max-delay-us" && hasValue && Number(argv[++i], 0, 10000000, a)) {
            options.maxDelayMicros = static_cast<int>(a);
        } else {
            return Usage();
        }
    }
    // Zero can only be the default, as --target accepts 1 and up, so this makes the option
    // mandatory.
    if (options.targetPort == 0) {
        return Usage();
    }
    // Set before the listening line is printed, so a parent that signals as soon as it reads the
    // line still gets the totals.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    std::string error;
    auto proxy = rpg::tools::FaultProxy::Start(options, &error);
    if (!proxy) {
        std::fprintf(stderr, "rpg-faultproxy: %s\n", error.c_str());
        return 1;
    }
    std::printf("rpg-faultproxy: listening on 127.0.0.1:%d\n", proxy->port());
    // Piped output is block-buffered, so without the flush a parent waiting for this line would
    // not see it.
    std::fflush(stdout);
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Copied before reset destroys the proxy; bytes forwarded between the two calls are missing
    // from the totals.
    const auto c = proxy->Get();
    proxy.reset();
    std::printf("rpg-faultproxy: %d connections, %llu bytes, %d dropped by FIN, %d by RST, %d split, %d delayed\n",
                c.connections, static_cast<unsigned long long>(c.bytes), c.finDrops, c.resetDrops, c.splits, c.delays);
    return 0;
}
