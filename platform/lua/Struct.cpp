/*
 * Converts between Lua values and packed bytes by walking a format text item by item. Pack, Unpack
 * and Size share one loop: Next applies marks and hands out an item, Padding works out the gap
 * from the bytes so far, then the item is written, read or counted. Format carries the byte order
 * and alignment in force, so a mark affects the items after it. Failures travel as C++ exceptions
 * until Catching leaves their message on the Lua stack and Entry raises it.
 */
#include "platform/lua/Struct.h"

#include "platform/lua/Core.h"
#include "platform/lua/Stack.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// Formats, read left to right:
//   ">" big endian, "<" little endian, "=" native endian, "!n" align items to at most n bytes
//   ("!" alone: the native maximum, 8); " " is ignored.
//   "x" one zero byte; "b"/"B" 1-byte, "h"/"H" 2-byte, "l"/"L" and "T" 8-byte, "i"/"I"[n] n-byte
//   (default 4) signed/unsigned integers; "f" float, "d" double.
//   "s" zero-terminated text; "cn" exactly n bytes ("c" alone: 1); "c0" in pack: the whole
//   text, in unpack: as many bytes as the value read just before it, which it replaces.
// Alignment (from "!") pads before numbers only, to min(size, limit) bytes.
namespace luabind {
namespace {

using internal::ArgError;

constexpr int kMaxInt = 8;
constexpr int kNativeAlign = 8;

// The read position plus the settings that marks change. An alignment of 1 means no padding.
struct Format {
    std::string_view text;
    std::size_t at = 0;
    bool little = std::endian::native == std::endian::little;
    int align = 1;
};

struct Item {
    char opt = 0;
    int size = 0; // bytes; 0 for "s" and "c0"
};

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Without a digit at the cursor it returns false and leaves the cursor and *out alone, so callers
// put in their own default.
bool ReadNumber(Format& f, int* out) {
    if (f.at >= f.text.size() || f.text[f.at] < '0' || f.text[f.at] > '9') return false;
    long n = 0;
    while (f.at < f.text.size() && f.text[f.at] >= '0' && f.text[f.at] <= '9') {
        n = n * 10 + (f.text[f.at++] - '0');
        // Checked after every digit, so n never passes 1048576 * 10 + 9 and cannot overflow.
        if (n > 1 << 20) Fail("size in format is too large");
    }
    *out = static_cast<int>(n);
    return true;
}

// The next item; false at the end of the format. Endianness and alignment marks are applied.
bool Next(Format& f, Item* item) {
    while (f.at < f.text.size()) {
        const char opt = f.text[f.at++];
        int n = 0;
        switch (opt) {
        case ' ': continue;
        case '>': f.little = false; continue;
        case '<': f.little = true; continue;
        case '=': f.little = std::endian::native == std::endian::little; continue;
        case '!':
            if (!ReadNumber(f, &f.align)) f.align = kNativeAlign;
            // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5
            // is 4 and fails.
            if (f.align < 1 || (f.align & (f.align - 1)) != 0)
                Fail("alignment " + std::to_string(f.align) + " is not a power of 2");
            continue;
        case 'x':
        case 'b':
        case 'B': *item = {opt, 1}; return true;
        case 'h':
        case 'H': *item = {opt, 2}; return true;
        case 'l':
        case 'L':
        case 'T': *item = {opt, 8}; return true;
        case 'f': *item = {opt, 4}; return true;
        case 'd': *item = {opt, 8}; return true;
        case 's': *item = {opt, 0}; return true;
        case 'i':
        case 'I':
            if (!ReadNumber(f, &n)) n = 4;
            // The upper limit matches the 8-byte buffer in PutBytes and the 64-bit value in
            // GetBytes.
            if (n < 1 || n > kMaxInt)
                Fail("integral size " + std::to_string(n) + " is out of limits [1," + std::to_string(kMaxInt) + "]");
            *item = {opt, n};
            return true;
        case 'c':
            // An explicit 0 is kept, which is how "c0" reaches the callers as an item of size 0.
            if (!ReadNumber(f, &n)) n = 1;
            *item = {opt, n};
            return true;
        default: Fail(std::string("invalid format option '") + opt + "'");
        }
    }
    return false;
}

bool IsNumberItem(char opt) {
    return opt != 'x' && opt != 's' && opt != 'c';
}

std::size_t Padding(std::size_t length, const Format& f, const Item& item) {
    if (!IsNumberItem(item.opt) || f.align <= 1) return 0;
    const std::size_t a = static_cast<std::size_t>(item.size < f.align ? item.size : f.align);
    // For a 4-byte item with limit 4 at length 5, a is 4, 5 & 3 is 1 and the gap is 3. At length 8
    // the outer mask turns 4 - 0 into 0.
    return (a - (length & (a - 1))) & (a - 1);
}

// Takes the lowest byte of v first and fills from the front for little endian, from the back for
// big endian. 0x0102 in 2 big-endian bytes puts 02 at index 1, then 01 at index 0. Bits beyond
// size bytes are dropped.
void PutBytes(std::string& out, std::uint64_t v, int size, bool little) {
    char bytes[kMaxInt];
    for (int i = 0; i < size; ++i) {
        bytes[little ? i : size - 1 - i] = static_cast<char>(v & 0xffu);
        v >>= 8;
    }
    out.append(bytes, static_cast<std::size_t>(size));
}

// Starts at the most significant byte, which comes last in little endian: the bytes 34 12 give
// 0x12, then 0x1234. The upper bits stay zero; Unpack extends the sign.
std::uint64_t GetBytes(const char* p, int size, bool little) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(p[little ? size - 1 - i : i]);
        v = (v << 8) | byte;
    }
    return v;
}

bool IsSigned(char opt) {
    return opt == 'b' || opt == 'h' || opt == 'l' || opt == 'i';
}

int Pack(lua_State* L) {
    Format f{internal::CheckText(L, 1)};
    std::string out;
    int arg = 2;
    Item item;
    while (Next(f, &item)) {
        out.append(Padding(out.size(), f, item), '\0');
        switch (item.opt) {
        case 'x': out.push_back('\0'); break;
        case 'f': {
            const auto v = std::bit_cast<std::uint32_t>(Stack<float>::Get(L, arg++));
            PutBytes(out, v, 4, f.little);
            break;
        }
        case 'd': {
            const auto v = std::bit_cast<std::uint64_t>(Stack<double>::Get(L, arg++));
            PutBytes(out, v, 8, f.little);
            break;
        }
        case 's': {
            const std::string_view s = internal::CheckText(L, arg);
            // Unpack ends an "s" at the first zero, so a text with a zero inside could not be read
            // back whole.
            if (s.find('\0') != std::string_view::npos) throw ArgError{arg, {}, {}, "string contains zeros"};
            ++arg;
            out.append(s);
            out.push_back('\0');
            break;
        }
        case 'c': {
            const std::string_view s = internal::CheckText(L, arg);
            if (item.size == 0) {
                out.append(s);
            } else {
                if (s.size() < static_cast<std::size_t>(item.size)) throw ArgError{arg, {}, {}, "string too short"};
                out.append(s.substr(0, static_cast<std::size_t>(item.size)));
            }
            ++arg;
            break;
        }
        default: {
            const double n = Stack<double>::Get(L, arg++);
            // Negative values keep their two's complement bits in any width.
            const std::uint64_t v = n < 0 ? static_cast<std::uint64_t>(internal::NumberTo<std::int64_t>(n))
                                          : internal::NumberTo<std::uint64_t>(n);
            // PutBytes keeps the low bytes: -1 as "h" has all 64 bits set and writes FF FF.
            PutBytes(out, v, item.size, f.little);
        }
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int Unpack(lua_State* L) {
    Format f{internal::CheckText(L, 1)};
    const std::string_view data = internal::CheckText(L, 2);
    const double init = lua_isnoneornil(L, 3) ? 1.0 : Stack<double>::Get(L, 3);
    // The negated >= refuses NaN as well. One past the end is allowed: with 3 bytes of data, 4 is
    // a valid start with nothing left to read.
    if (!(init >= 1.0) || init > static_cast<double>(data.size()) + 1.0)
        throw ArgError{3, {}, {}, "offset out of string"};
    std::size_t pos = static_cast<std::size_t>(init) - 1;
    int results = 0;
    // The subtraction cannot wrap while pos is at most data.size(), which the check after the
    // padding ensures for each item.
    auto need = [&](std::size_t n) {
        if (n > data.size() - pos) Fail("data string too short");
    };
    Item item;
    while (Next(f, &item)) {
        pos += Padding(pos, f, item);
        if (pos > data.size()) Fail("data string too short");
        lua_checkstack(L, 2);
        switch (item.opt) {
        case 'x':
            need(1);
            ++pos;
            break;
        case 'f':
            need(4);
            lua_pushnumber(L,
                           std::bit_cast<float>(static_cast<std::uint32_t>(GetBytes(data.data() + pos, 4, f.little))));
            pos += 4;
            ++results;
            break;
        case 'd':
            need(8);
            lua_pushnumber(L, std::bit_cast<double>(GetBytes(data.data() + pos, 8, f.little)));
            pos += 8;
            ++results;
            break;
        case 's': {
            const std::size_t end = data.find('\0', pos);
            if (end == std::string_view::npos) Fail("unfinished string in data");
            lua_pushlstring(L, data.data() + pos, end - pos);
            pos = end + 1;
            ++results;
            break;
        }
        case 'c': {
            std::size_t n = static_cast<std::size_t>(item.size);
            if (item.size == 0) {
                // With no results yet, the top of the stack would be one of the caller's
                // arguments, not a value read here.
                if (results == 0 || lua_type(L, -1) != LUA_TNUMBER) Fail("format 'c0' needs a previous size");
                const double len = lua_tonumber(L, -1);
                // The length is popped and uncounted, so the text takes its place: "bc0" on the
                // bytes 03 61 62 63 returns "abc" and 5.
                lua_pop(L, 1);
                --results;
                // Compared as a double first, because converting NaN or an out-of-range value to
                // size_t is undefined; need then checks the bytes that remain.
                if (!(len >= 0) || len > static_cast<double>(data.size())) Fail("data string too short");
                n = static_cast<std::size_t>(len);
            }
            need(n);
            lua_pushlstring(L, data.data() + pos, n);
            pos += n;
            ++results;
            break;
        }
        default: {
            need(static_cast<std::size_t>(item.size));
            std::uint64_t v = GetBytes(data.data() + pos, item.size, f.little);
            pos += static_cast<std::size_t>(item.size);
            if (IsSigned(item.opt)) {
                // Copies the sign bit upward: for "b", 0xFE has bit 7 set and becomes
                // 0xFFFFFFFFFFFFFFFE, which is -2. Eight bytes need no copy, and a shift by 64
                // would be undefined.
                if (item.size < 8 && (v >> (item.size * 8 - 1)) != 0) v |= ~std::uint64_t{0} << (item.size * 8);
                lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::int64_t>(v)));
            } else {
                lua_pushnumber(L, static_cast<lua_Number>(v));
            }
            ++results;
        }
        }
    }
    // The 1-based position after the last byte read comes last, so a caller can pass it back as
    // the third argument to continue.
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return results + 1;
}

int Size(lua_State* L) {
    Format f{internal::CheckText(L, 1)};
    std::size_t total = 0;
    Item item;
    while (Next(f, &item)) {
        if (item.opt == 's' || (item.opt == 'c' && item.size == 0)) Fail("options 'c0' and 's' have no fixed size");
        // "!4bi" counts 1 for "b", 3 of padding and 4 for "i": 8, the length Pack would produce.
        total += Padding(total, f, item) + static_cast<std::size_t>(item.size);
    }
    lua_pushnumber(L, static_cast<lua_Number>(total));
    return 1;
}

// Runs an operation with C++ failures turned into a Lua error raised from this frame only.
template <int (*Op)(lua_State*)> int Catching(lua_State* L, const char* name) noexcept {
    const int top = lua_gettop(L);
    try {
        return Op(L);
    } catch (const ArgError& e) {
        lua_settop(L, top);
        const std::string text = internal::FormatArgError(e, 0, name);
        lua_pushlstring(L, text.data(), text.size());
    } catch (const std::exception& e) {
        lua_settop(L, top);
        lua_pushstring(L, e.what());
    }
    // No result count is negative, so -1 tells Entry that a message is on top of the stack.
    return -1;
}

// lua_error does not return and may leave by longjmp, skipping destructors, so it is called only
// after Catching has returned and its exceptions and strings are gone.
template <int (*Op)(lua_State*)> int Entry(lua_State* L) {
    const int n = Catching<Op>(L, lua_tostring(L, lua_upvalueindex(1)));
    return n >= 0 ? n : lua_error(L);
}

} // namespace

int OpenStruct(lua_State* L) {
    lua_newtable(L);
    const struct {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"pack", &Entry<&Pack>}, {"unpack", &Entry<&Unpack>}, {"size", &Entry<&Size>}};
    for (const auto& f : functions) {
        // The name becomes the closure's upvalue, popped by lua_pushcclosure; Entry reads it back
        // for argument errors.
        lua_pushstring(L, f.name);
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, -2, f.name);
    }
    return 1;
}

} // namespace luabind
