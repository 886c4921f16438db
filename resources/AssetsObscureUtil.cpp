/*
 * Turns logical bundle names into the file names used on disk and works out how many bytes to skip
 * at the start of a bundle file. One configuration object, shared by the static methods, holds a
 * key, a minimum offset and a list of character positions. It is filled from the mapping table, so
 * that has to happen before names or offsets are asked for. A scene or directory name is first
 * normalised, then hashed with the key, and the offset is read from digits of that hashed name.
 */
#include "resources/AssetsObscureUtil.h"

#include "foundation/DebugHelper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace rpg {

namespace internal {
// Only A to Z change; other bytes, including those of multi-byte characters, pass through whatever
// the locale.
std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}
} // namespace internal

namespace {

// An MD5 digest has 16 bytes, written as two hex digits each.
constexpr std::size_t kObscuredNameLength = 32;

// Built on first use and returned by reference, so changes made through it are seen by every later
// call.
AssetsObscureConfig& Global() {
    static AssetsObscureConfig config;
    return config;
}

// Writes the high half of each byte first, in lower case: byte 0xA3 becomes "a3". Throws when the
// digest cannot be computed; GetABFileName catches that.
std::string Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
        throw std::runtime_error("MD5 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0F]);
    }
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal number with optional blanks around it and an optional sign, in the range of T.
template <class T> bool ParseDecimal(std::string_view text, T& out) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Trailing text fails the whole number: "12x" is refused rather than read as 12.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (negative) {
        // "-0" is accepted for unsigned types too; any other negative number is refused for them.
        if (magnitude == 0) {
            out = 0;
            return true;
        }
        if constexpr (std::numeric_limits<T>::is_signed) {
            // The negative side reaches one further than the positive: for 32 bits, 2147483648 is
            // allowed here but not below.
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1) return false;
            out = static_cast<T>(-static_cast<std::int64_t>(magnitude));
            return true;
        }
        return false;
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(magnitude);
    return true;
}

} // namespace

// The key is appended before lowering, so letter case in neither the name nor the key affects the
// hash. If hashing throws, the plain name is returned.
std::string AssetsObscureConfig::GetABFileName(std::string_view abName) const {
    if (!IsObscure()) {
        return std::string(abName);
    }
    try {
        std::string text(abName);
        text += key;
        return Md5Hex(internal::ToLowerAscii(text));
    } catch (const std::exception& ex) {
        DebugHelper::LogException(ex);
        return std::string(abName);
    }
}

// The digit at the i-th listed position counts 16^i. With positions {0, 2} and a name starting
// "a3f", the sum is 10 + 15 * 16 = 250. Names not of hash length get offset 0.
std::uint64_t AssetsObscureConfig::GetABOffset(std::string_view abFileName) const {
    if (!IsObscure() || abFileName.size() != kObscuredNameLength || offsetValues.empty()) {
        return 0;
    }
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < offsetValues.size(); ++i) {
        const std::int32_t position = offsetValues[i];
        if (position < 0 || static_cast<std::size_t>(position) >= abFileName.size()) {
            DebugHelper::LogException("GetABOffset: position " + std::to_string(position) +
                                          " is outside the bundle file name " + std::string(abFileName),
                                      {});
            // One position out of range drops the whole sum, not just its own term.
            return 0;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(
            AssetsObscureUtil::ConvertHexDigit(abFileName[static_cast<std::size_t>(position)]));
        std::uint64_t term = 0;
        // A zero digit must add nothing even from the ninth position on, where the limit would
        // otherwise apply. Testing i first also keeps the shift below 64 bits.
        if (digit != 0) {
            // 16^8 already exceeds 32 bits: such terms are limited to the largest 32-bit value.
            term = i >= 8 ? std::numeric_limits<std::uint32_t>::max()
                          : std::min<std::uint64_t>(digit << (4 * i), std::numeric_limits<std::uint32_t>::max());
        }
        sum += term;
    }
    // Keeps the result from falling below offsetMin: a sum of 250 stays 250 with a minimum of 100,
    // but becomes 550 with a minimum of 300.
    return sum > offsetMin ? sum : sum + offsetMin;
}

// Appends one "name,value" line per field that is set, joining positions with '/', the separator
// InitAssetsObscureConfig splits on.
void AssetsObscureConfig::WriteInfoData(std::string* builder) const {
    if (builder == nullptr) {
        return;
    }
    if (!key.empty()) {
        builder->append(AssetsObscureUtil::c_ObscureKey).append(",").append(key).append("\r\n");
    }
    if (offsetMin != 0) {
        builder->append(AssetsObscureUtil::c_ObscureOffsetMin)
            .append(",")
            .append(std::to_string(offsetMin))
            .append("\r\n");
    }
    if (!offsetValues.empty()) {
        builder->append(AssetsObscureUtil::c_ObscureOffsetValues).append(",");
        for (std::size_t i = 0; i < offsetValues.size(); ++i) {
            if (i != 0) builder->push_back('/');
            builder->append(std::to_string(offsetValues[i]));
        }
        builder->append("\r\n");
    }
}

std::string AssetsObscureConfig::GetUniqueValue() const {
    if (!IsObscure()) {
        return {};
    }
    std::string out = key + std::to_string(offsetMin);
    for (const std::int32_t position : offsetValues) {
        out += std::to_string(position);
    }
    return out;
}

// Takes its entries out of the mapping, leaving the rest for the caller. The names are looked up
// in lower case, and a missing entry leaves the current setting unchanged.
void AssetsObscureUtil::InitAssetsObscureConfig(std::unordered_map<std::string, std::string>& mapping) {
    AssetsObscureConfig& config = Global();
    if (const auto it = mapping.find(internal::ToLowerAscii(c_ObscureKey)); it != mapping.end()) {
        config.key = it->second;
        mapping.erase(it);
    }
    if (const auto it = mapping.find(internal::ToLowerAscii(c_ObscureOffsetMin)); it != mapping.end()) {
        std::uint32_t value = 0;
        // Text that is not a 32-bit unsigned number gives 0, replacing any earlier minimum.
        config.offsetMin = ParseDecimal(it->second, value) ? value : 0;
        mapping.erase(it);
    }
    if (const auto it = mapping.find(internal::ToLowerAscii(c_ObscureOffsetValues)); it != mapping.end()) {
        std::vector<std::int32_t> positions;
        std::string_view rest = it->second;
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            std::int32_t value = 0;
            // Unreadable pieces are skipped and later ones move up, which changes their power of
            // 16: "3/x/7" gives {3, 7}.
            if (ParseDecimal(rest.substr(0, slash), value)) {
                positions.push_back(value);
            }
            if (slash == std::string_view::npos) break;
            rest.remove_prefix(slash + 1);
        }
        // With no readable position the earlier list is kept.
        if (!positions.empty()) {
            config.offsetValues = std::move(positions);
        }
        // Erased only now, because rest views the text stored in this entry.
        mapping.erase(it);
    }
}

bool AssetsObscureUtil::IsObscure() {
    return Global().IsObscure();
}

std::string AssetsObscureUtil::GetABFileName(std::string_view abName) {
    return Global().GetABFileName(abName);
}

std::uint64_t AssetsObscureUtil::GetABOffset(std::string_view abFileName) {
    return Global().GetABOffset(abFileName);
}

// Anything but a hex digit counts as 0, so a 32-character name that is no hash still yields an
// offset.
int AssetsObscureUtil::ConvertHexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

const std::string& AssetsObscureUtil::GetObscureKey() {
    return Global().key;
}

std::uint32_t AssetsObscureUtil::GetObscureOffsetMin() {
    return Global().offsetMin;
}

const std::vector<std::int32_t>& AssetsObscureUtil::GetObscureOffsetValues() {
    return Global().offsetValues;
}

void AssetsObscureUtil::WriteInfoData(std::string* builder) {
    Global().WriteInfoData(builder);
}

std::string AssetsObscureUtil::GetUniqueValue() {
    return Global().GetUniqueValue();
}

std::string AssetsObscureUtil::GetSceneABName(std::string_view sceneName) {
    return internal::ToLowerAscii(sceneName) + std::string(c_BundleExtension);
}

// "Assets/Content/UI/Icons" becomes "uiicons" plus the bundle extension. The root is matched with
// its exact letter case and removed before the slashes, since it contains slashes itself.
std::string AssetsObscureUtil::GetDirectoryABName(std::string_view directoryPath) {
    static constexpr std::string_view kContentRoot = "Assets/Content/";
    std::string name(directoryPath);
    for (std::size_t at = name.find(kContentRoot); at != std::string::npos; at = name.find(kContentRoot, at)) {
        name.erase(at, kContentRoot.size());
    }
    std::erase(name, '/');
    name = internal::ToLowerAscii(name);
    // The extension is looked for anywhere in the name, not only at its end.
    if (name.find(c_BundleExtension) == std::string::npos) {
        name += c_BundleExtension;
    }
    return name;
}

const AssetsObscureConfig& AssetsObscureUtil::Config() {
    return Global();
}

// Assigns in place, so references handed out earlier stay valid and show the default values.
void AssetsObscureUtil::ResetConfig() {
    Global() = AssetsObscureConfig{};
}

} // namespace rpg
