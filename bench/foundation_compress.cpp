// Record encoding of a 1 MB battle record against zlib's own deflate / inflate plus Base64 of the
// same bytes (target: within 1.3x of the baseline).
#include "foundation/CompressionUtil.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A JSON text shaped like a recorder's output: numbered frames of fighter operations.
const std::string& Record() {
    // Built on the first call and kept, so all four benchmarks work on one text. The fixed seed
    // repeats the same random sequence in every run.
    static const std::string record = [] {
        std::mt19937 rng(7);
        std::string text = "{\"mRandomSeed\":12345,\"mRecords\":[";
        for (int i = 0; text.size() < 1000000; ++i) {
            text += "{\"mFighterIdx\":" + std::to_string(rng() % 12) + ",\"mFrame\":" + std::to_string(i * 3) +
                    ",\"mType\":" + std::to_string(rng() % 7) + ",\"mParam\":\"" + std::to_string(rng()) + "\"},";
        }
        // Each record ends in a comma, so the empty object closes the array as valid JSON.
        text += "{}]}";
        return text;
    }();
    return record;
}

const Bytes& RecordUtf16() {
    // The conversion is done once and cached, so the baselines do not pay for it on each
    // iteration.
    static const Bytes bytes = rpg::CompressionUtil::ToUtf16LE(Record());
    return bytes;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits them as four 6-bit indices. The bytes 1, 2, 3 give v =
// 66051, the indices 0, 16, 8, 3 and the text "AQID".
std::string PlainBase64(const Bytes& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over and the missing bits stay zero. A single byte 255 gives the
    // indices 63 and 48, so "/w==", while two bytes give three characters and one "=".
    if (i < in.size()) {
        std::uint32_t v = std::uint32_t{in[i]} << 16;
        if (i + 1 < in.size()) {
            v |= std::uint32_t{in[i + 1]} << 8;
        }
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Decodes up to the first character outside the alphabet, which is how the "=" padding ends the
// loop. Leftover bits that do not fill a byte are dropped.
Bytes PlainUnBase64(const std::string& in) {
    static const auto table = [] {
        std::vector<int> t(256, -1);
        for (int i = 0; i < 64; ++i) {
            // The cast to unsigned char keeps the index within 0 to 255 where plain char is
            // signed.
            t[static_cast<unsigned char>(kAlphabet[i])] = i;
        }
        return t;
    }();
    Bytes out;
    out.reserve(in.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0) {
            break;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Older bits stay in acc, and the narrowing cast cuts them off. For "AQID" the third
            // character leaves acc = 1032 and bits = 2, so 1032 >> 2 = 258 is stored as 2.
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

Bytes ZlibGzip(const Bytes& in) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer; ZlibGunzip
    // must pass the same sum to read them.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room for
    // the whole output.
    Bytes out(deflateBound(&zs, in.size()));
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The caller must pass the exact inflated length, because the buffer neither grows nor is trimmed
// to what inflate wrote.
Bytes ZlibGunzip(const Bytes& in, std::size_t size) {
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    Bytes out(size);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return out;
}

void BM_Compress(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(rpg::CompressionUtil::Compress(Record()));
    }
    // The rate counts the bytes of the original text, not of its UTF-16 form, in all four
    // benchmarks, so their figures compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Record().size()));
}

void BM_Baseline_DeflateBase64(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainBase64(ZlibGzip(RecordUtf16())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Record().size()));
}

void BM_UnCompress(benchmark::State& state) {
    // Encoded before the loop, so only the decoding is timed.
    const std::string encoded = rpg::CompressionUtil::Compress(Record()).value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rpg::CompressionUtil::UnCompress(encoded));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Record().size()));
}

void BM_Baseline_Base64Inflate(benchmark::State& state) {
    const std::string encoded = PlainBase64(ZlibGzip(RecordUtf16()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZlibGunzip(PlainUnBase64(encoded), RecordUtf16().size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Record().size()));
}

BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_DeflateBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_Base64Inflate)->Unit(benchmark::kMillisecond);

} // namespace
