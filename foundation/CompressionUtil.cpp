// gzip through zlib, Base64 and the UTF-8 / UTF-16LE conversions of battle records.
#include "foundation/CompressionUtil.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace rpg {
namespace {

// 15 is zlib's largest window (32 KiB); adding 16 selects the gzip header and trailer instead of
// zlib's own. Both directions use it, so raw deflate or zlib streams are refused.
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The message must not be empty, because ok() tells failure from success by the error text alone.
template <typename T> CompressionResult<T> Failure(std::string message) {
    return {T{}, std::move(message)};
}

// zlib leaves msg null for many errors; zError then supplies the general text for the code.
std::string ZlibMessage(const char* what, const z_stream& zs, int code) {
    std::string text = what;
    text += ": ";
    text += zs.msg ? zs.msg : zError(code);
    return text;
}

// Writes the low byte first and returns the advanced pointer. The caller provides two bytes of
// room and a unit of at most 0xFFFF; higher bits would be lost.
std::uint8_t* PutUnit(std::uint8_t* out, std::uint32_t unit) {
    *out++ = static_cast<std::uint8_t>(unit & 0xFF);
    *out++ = static_cast<std::uint8_t>(unit >> 8);
    return out;
}

// Writes one to four bytes and returns the advanced pointer; the caller provides the room. U+20AC
// takes the three-byte branch and becomes E2 82 AC. Surrogates are not tested here, so callers
// must pair or replace them first.
char* PutUtf8(char* out, std::uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// One code point from UTF-8 at i; a broken sequence yields U+FFFD and skips its valid prefix.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i++);
    int need = 0;
    std::uint32_t cp = 0;
    // Range allowed for the second byte. Narrowing it for some lead bytes excludes overlong forms
    // (E0, F0), surrogates (ED) and values above U+10FFFF (F4) without a check on the finished
    // code point.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Stray continuation bytes, C0, C1 and F5 upwards cannot start a sequence; just this one
        // byte is consumed.
        return kReplacement;
    }
    for (int k = 0; k < need; ++k) {
        // The offending byte is not consumed, so it is read next as a possible start: E2 82 41
        // gives one U+FFFD and then 'A'.
        if (i >= s.size() || byte(i) < low || byte(i) > high) {
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i++) & 0x3F);
        // Only the second byte has a special range; later ones may be anything from 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Inverts kAlphabet: each character's byte maps to its six-bit value and everything else to -1,
// which is why the entries are signed. '=' also maps to -1, so FromBase64 must handle padding
// before the lookup.
constexpr std::array<std::int8_t, 256> DecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr auto kDecode = DecodeTable();

// The trailer's size of the last member as a first guess, within what deflate can reach (about
// 1032:1): a lying trailer cannot make a small input take much memory.
std::size_t InitialOutputSize(std::span<const std::uint8_t> in) {
    const std::size_t reach = in.size() * 1032 + 1024;
    std::size_t hint = in.size() * 4;
    // 18 bytes are the smallest gzip frame, a 10-byte header and an 8-byte trailer. The last four
    // bytes hold the uncompressed size, low byte first, modulo 2^32. One is added so that a
    // correct hint leaves the output not quite full.
    if (in.size() >= 18) {
        const std::uint8_t* t = in.data() + in.size() - 4;
        hint =
            (std::size_t{t[0]} | (std::size_t{t[1]} << 8) | (std::size_t{t[2]} << 16) | (std::size_t{t[3]} << 24)) + 1;
    }
    // The hint is only a starting size, since UnCompress grows the buffer when needed. A trailer
    // saying 16 gives 17, which is raised to 4096.
    return std::max<std::size_t>(std::min(hint, reach), 4096);
}

// Compares the two gzip magic bytes. A single leftover byte is not enough to start a member and
// counts as trailing data.
bool StartsGzipMember(const z_stream& zs) {
    return zs.avail_in >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B;
}

} // namespace

CompressionUtil::Bytes CompressionUtil::ToUtf16LE(std::string_view utf8) {
    // Every UTF-8 byte gives at most one UTF-16 unit.
    Bytes out(utf8.size() * 2);
    std::uint8_t* o = out.data();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<std::uint8_t>(utf8[i]);
        // ASCII skips the decoder; the byte is its own code unit with a zero high byte.
        if (c < 0x80) {
            *o++ = c;
            *o++ = 0;
            ++i;
            continue;
        }
        const std::uint32_t cp = NextCodePoint(utf8, i);
        // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
        // upper ten bits give D83D and lower ten bits DE00.
        if (cp >= 0x10000) {
            o = PutUnit(o, 0xD800 + ((cp - 0x10000) >> 10));
            o = PutUnit(o, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            o = PutUnit(o, cp);
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

// Decodes into a buffer sized for the worst case and trims it at the end. A byte order mark gets
// no special treatment and is converted like any other character.
std::string CompressionUtil::FromUtf16LE(std::span<const std::uint8_t> bytes) {
    const std::size_t units = bytes.size() / 2;
    // A unit gives at most three UTF-8 bytes (a pair four), the odd tail three.
    std::string out(units * 3 + 3, '\0');
    char* o = out.data();
    const auto unit = [&](std::size_t k) {
        return static_cast<std::uint32_t>(bytes[2 * k]) | (static_cast<std::uint32_t>(bytes[2 * k + 1]) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const std::uint32_t u = unit(k);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0xD800 || u > 0xDFFF) {
            // Everything outside D800 to DFFF is a complete character in a single unit.
            o = PutUtf8(o, u);
        } else if (u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            // Reverses the split made in ToUtf16LE: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The bound on k + 1 comes first so that a high surrogate at the very end
            // reads nothing beyond the input.
            o = PutUtf8(o, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
            ++k;
        } else {
            // An unpaired surrogate is replaced alone; the unit after it is still decoded on its
            // own.
            o = PutUtf8(o, kReplacement);
        }
    }
    // An odd length leaves half a unit, which shows up as one U+FFFD instead of vanishing
    // silently.
    if (bytes.size() % 2 != 0) {
        o = PutUtf8(o, kReplacement);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string CompressionUtil::ToBase64(std::span<const std::uint8_t> bytes) {
    // Each started group of three bytes takes four characters. Filling with '=' first means the
    // tail below writes just its data characters and the padding is already in place.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    std::size_t o = 0;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 0x3F];
        out[o++] = kAlphabet[(v >> 6) & 0x3F];
        out[o++] = kAlphabet[v & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte gives two characters, two give three: the single byte 4D becomes "TQ==".
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            v |= std::uint32_t{bytes[i + 1]} << 8;
        }
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 0x3F];
        if (rest == 2) {
            out[o] = kAlphabet[(v >> 6) & 0x3F];
        }
    }
    return out;
}

CompressionResult<CompressionUtil::Bytes> CompressionUtil::FromBase64(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    // Collects six bits per character for the current group of four; filled counts its places,
    // padding included.
    std::uint32_t quad = 0;
    int filled = 0;
    int padding = 0;
    for (char c : text) {
        if (IsSpace(c)) {
            continue;
        }
        if (c == '=') {
            // Padding fills the last one or two places of the final group.
            if (filled < 2 || ++padding > 2) {
                return Failure<Bytes>("invalid Base64 text");
            }
            // A padding place adds six zero bits, keeping the data bits where a full group has
            // them. "TQ==" gives 0x4D0000, from which one byte is taken.
            quad <<= 6;
            if (++filled == 4) {
                out.push_back(static_cast<std::uint8_t>(quad >> 16));
                if (padding == 1) {
                    out.push_back(static_cast<std::uint8_t>(quad >> 8));
                }
                // quad can keep its old bits: padding stays above zero, so no data character is
                // accepted after this group.
                filled = 0;
            }
            continue;
        }
        const std::int8_t v = kDecode[static_cast<std::uint8_t>(c)];
        // Rejects characters outside the alphabet and any data after padding, so two padded texts
        // joined together fail.
        if (v < 0 || padding > 0) {
            return Failure<Bytes>("invalid Base64 text");
        }
        quad = (quad << 6) | static_cast<std::uint32_t>(v);
        if (++filled == 4) {
            out.push_back(static_cast<std::uint8_t>(quad >> 16));
            out.push_back(static_cast<std::uint8_t>(quad >> 8));
            out.push_back(static_cast<std::uint8_t>(quad));
            filled = 0;
            quad = 0;
        }
    }
    // Missing padding is an error: "TQ" ends with filled at 2. Empty or blank text passes and
    // yields no bytes.
    if (filled != 0) {
        return Failure<Bytes>("invalid Base64 text: length is not a multiple of 4");
    }
    return {std::move(out), {}};
}

CompressionResult<CompressionUtil::Bytes> CompressionUtil::Compress(std::span<const std::uint8_t> bytesToCompress) {
    z_stream zs{};
    int code = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) {
        return Failure<Bytes>(ZlibMessage("gzip compression failed", zs, code));
    }
    // deflateBound gives the worst-case size for this stream, so the growth step below is normally
    // not reached.
    Bytes out(deflateBound(&zs, static_cast<uLong>(bytesToCompress.size())));
    std::size_t consumed = 0;
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size(), UINT_MAX));
    // zlib counts input in 32 bits, so larger input is fed in chunks, and Z_FINISH goes with the
    // last one. The test at the end lets empty input run once too, which produces a valid gzip
    // stream of nothing.
    do {
        const std::size_t chunk = std::min<std::size_t>(bytesToCompress.size() - consumed, UINT_MAX);
        zs.next_in = const_cast<Bytef*>(bytesToCompress.data() + consumed);
        zs.avail_in = static_cast<uInt>(chunk);
        consumed += chunk;
        const int flush = consumed == bytesToCompress.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            if (zs.avail_out == 0) {
                const std::size_t used = out.size();
                out.resize(used * 2 + 64);
                zs.next_out = out.data() + used;
                zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, UINT_MAX));
            }
            code = deflate(&zs, flush);
        } while (zs.avail_out == 0 || (flush == Z_FINISH && code == Z_OK));
        // Z_BUF_ERROR only says that a call could make no progress, as when the previous one
        // filled the buffer exactly and nothing was left.
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
            deflateEnd(&zs);
            return Failure<Bytes>(ZlibMessage("gzip compression failed", zs, code));
        }
    } while (consumed < bytesToCompress.size());
    out.resize(static_cast<std::size_t>(zs.next_out - out.data()));
    deflateEnd(&zs);
    if (code != Z_STREAM_END) {
        return Failure<Bytes>("gzip compression failed: the stream did not end");
    }
    return {std::move(out), {}};
}

CompressionResult<CompressionUtil::Bytes> CompressionUtil::UnCompress(std::span<const std::uint8_t> bytesToDecompress) {
    // No input means no data here, not a truncated stream, so an empty text decodes to an empty
    // text without an error.
    if (bytesToDecompress.empty()) {
        return {};
    }
    // The whole input is handed over in one 32-bit count; a larger size would be cut off by the
    // cast.
    if (bytesToDecompress.size() > UINT_MAX) {
        return Failure<Bytes>("gzip stream too large");
    }
    z_stream zs{};
    int code = inflateInit2(&zs, kGzipWindowBits);
    if (code != Z_OK) {
        return Failure<Bytes>(ZlibMessage("not a gzip stream", zs, code));
    }
    // One byte beyond the limit tells a stream of exactly the limit from a larger one.
    const std::size_t limit = MaxUncompressedSize + 1;
    Bytes out(std::min(limit, InitialOutputSize(bytesToDecompress)));
    zs.next_in = const_cast<Bytef*>(bytesToDecompress.data());
    zs.avail_in = static_cast<uInt>(bytesToDecompress.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    std::string error;
    // Each round makes room, inflates and then sorts the outcome. Every exit is a break, so the
    // single inflateEnd below releases the state on success and failure alike.
    while (true) {
        if (zs.avail_out == 0) {
            const std::size_t used = out.size();
            // A full buffer of limit bytes is already one byte more than allowed.
            if (used >= limit) {
                error = "the record inflates beyond " + std::to_string(MaxUncompressedSize / 1024) + " KiB";
                break;
            }
            out.resize(std::min(limit, used * 2));
            // resize may move the buffer, so the output pointer is set again from its new start.
            zs.next_out = out.data() + used;
            zs.avail_out = static_cast<uInt>(out.size() - used);
        }
        code = inflate(&zs, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            if (zs.avail_in == 0) {
                break;
            }
            if (!StartsGzipMember(zs)) {
                error = "data after the end of the gzip stream";
                break;
            }
            // Resets the decoder for the next member but keeps the input and output positions: the
            // members' data is joined, and the size limit applies to their sum.
            inflateReset(&zs);
            continue;
        }
        if (code == Z_BUF_ERROR && zs.avail_in == 0) {
            error = "the gzip stream ends early";
            break;
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            error = ZlibMessage("not a gzip stream", zs, code);
            break;
        }
        // Input used up with output room to spare means the trailer never came. With a full
        // buffer, inflate may still hold output, so the loop goes round again instead.
        if (code == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            error = "the gzip stream ends early";
            break;
        }
    }
    const std::size_t produced = static_cast<std::size_t>(zs.next_out - out.data());
    inflateEnd(&zs);
    // Catches a stream that ends exactly on the extra byte, which leaves the loop without meeting
    // the check at its top.
    if (error.empty() && produced > MaxUncompressedSize) {
        error = "the record inflates beyond " + std::to_string(MaxUncompressedSize / 1024) + " KiB";
    }
    if (!error.empty()) {
        return Failure<Bytes>(std::move(error));
    }
    out.resize(produced);
    return {std::move(out), {}};
}

CompressionResult<CompressionUtil::Bytes> CompressionUtil::CompressToByte(std::string_view stringToCompress) {
    return Compress(ToUtf16LE(stringToCompress));
}

// Chains UTF-16LE, gzip and Base64. Only the gzip step can fail, and its message is passed on
// unchanged.
CompressionResult<std::string> CompressionUtil::Compress(std::string_view stringToCompress) {
    auto bytes = CompressToByte(stringToCompress);
    if (!bytes.ok()) {
        return Failure<std::string>(std::move(bytes.error));
    }
    return {ToBase64(bytes.value), {}};
}

CompressionResult<std::string> CompressionUtil::UnCompress(std::string_view stringToDecompress) {
    // For blank text first is the end and last the beginning, so the comparison below prevents
    // dereferencing the end and yields an empty view.
    const auto first = std::find_if_not(stringToDecompress.begin(), stringToDecompress.end(), IsSpace);
    const auto last = std::find_if_not(stringToDecompress.rbegin(), stringToDecompress.rend(), IsSpace).base();
    const std::string_view trimmed =
        first < last ? std::string_view(&*first, static_cast<std::size_t>(last - first)) : std::string_view();
    auto packed = FromBase64(trimmed);
    if (!packed.ok()) {
        return Failure<std::string>(std::move(packed.error));
    }
    // The byte overload is chosen by the argument type. An error in either layer ends the chain
    // with that layer's message.
    auto bytes = UnCompress(packed.value);
    if (!bytes.ok()) {
        return Failure<std::string>(std::move(bytes.error));
    }
    return {FromUtf16LE(bytes.value), {}};
}

} // namespace rpg
