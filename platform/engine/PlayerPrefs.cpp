/*
 * Keeps typed preferences in memory and shares them with other processes through one JSON file.
 * The first access loads the file; getters then read memory, while setters and deletes also note
 * each change. Save alone writes the preferences: under a file lock it reads the file again,
 * applies the noted changes to it and takes over the merged result. A file that cannot be read, or
 * that has a higher format number, is not overwritten, and a corrupt one is moved aside first.
 */
#include "platform/engine/PlayerPrefs.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// Written by each save. ReadDisk treats a higher number as a file this code must not rewrite, so
// raise it when older readers could no longer keep the contents intact.
constexpr int kFormat = 1;

// A key is in values or in kept, not in both: loading sorts each entry into one of them, and Set
// takes the key out of kept.
struct PrefsState {
    bool loaded = false;
    // Set by each real change and cleared by a successful write, so a Save with nothing to do
    // leaves the disk alone.
    bool dirty = false;
    std::map<std::string, Value, std::less<>> values;
    // Entries of the file this version does not read (another type, a value of the wrong
    // kind): invisible to the getters, written back as they were.
    std::map<std::string, Json, std::less<>> kept;
    // This run's changes since the last load or save (nothing: deleted), merged at save into
    // the file as it is then, so that other processes' changes of other keys survive.
    std::map<std::string, std::optional<Value>, std::less<>> changes;
    // Applies before changes: the file's entries are dropped first, and changes then holds just
    // what was set after DeleteAll.
    bool deletedAll = false;
    // Set when the file must not be overwritten in this run; saves fail with it.
    std::string saveRefused;
};

// Guards g_prefs. It is not recursive, so the helpers that expect it to be held, LoadLocked and
// WriteMerged among them, must not call the public methods.
std::mutex g_lock;
PrefsState g_prefs;

// An empty path means there is nowhere to store anything. Loading then starts with no preferences,
// and Save fails if there are changes.
fs::path PrefsFile() {
    const std::string root = Application::persistentDataPath();
    if (root.empty()) return {};
    return fs::path(root) / std::string(PlayerPrefs::kFileName);
}

// JSON has no NaN or infinities: those floats are written as text.
Json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Each finite float is exactly a double, so the value survives the way to the file and back.
    return static_cast<double>(f);
}

// The reverse of FloatToJson. Whole numbers such as 3 are accepted too; any other text gives
// nothing, and the entry then counts as unreadable.
std::optional<float> FloatFromJson(const Json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::nanf("");
        if (s == "inf") return HUGE_VALF;
        if (s == "-inf") return -HUGE_VALF;
    }
    return std::nullopt;
}

// Strict UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        // ASCII is the short way out. The lead bytes accepted below start at C2, since C0 and C1
        // could only begin overlong forms, and end at F4, past which lie values above U+10FFFF.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The last byte needed is at i + extra. A lone C3 at the end of the text has i = 0, extra
        // = 1 and size 1, so it is refused before the loop could read past the end.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u) return false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Two-byte forms need no test here, because the smallest lead, C2, already gives 0x80. The
        // longer forms can still be overlong, a surrogate or too large.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Texts that are not UTF-8 cannot be JSON strings: they are kept byte for byte in hexadecimal.
Json StringEntry(const std::string& text) {
    if (IsUtf8(text)) return {{"type", "string"}, {"value", text}};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char ch : text) {
        // Made unsigned first, as char may be signed and a negative value would index outside
        // kHex. The byte 0xFF gives 15 and 15, so "ff".
        const auto b = static_cast<unsigned char>(ch);
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return {{"type", "bytes"}, {"value", std::move(hex)}};
}

// Undoes the hexadecimal form of StringEntry and also takes capital digits. An odd length or a
// foreign character refuses the whole text, so no half-decoded string comes out.
std::optional<std::string> BytesFromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4a" gives (4 << 4) | 10 = 74, the byte 0x4A.
        out += static_cast<char>((hi << 4) | lo);
    }
    return out;
}

// Gives nothing for an entry it cannot represent exactly; TakeEntries then keeps the raw JSON, so
// a refusal here loses no data.
std::optional<Value> EntryFromJson(const Json& entry) {
    // The keys are tested first because indexing a const JSON object by a missing key is
    // undefined.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string())
        return std::nullopt;
    const std::string& type = entry["type"].get_ref<const std::string&>();
    const Json& v = entry["value"];
    if (type == "int" && v.is_number_integer()) {
        const std::optional<std::int64_t> n = JsonInteger(v);
        // Out-of-range integers are refused and not wrapped: 3000000000 stays in the file as it is
        // and is not read as a negative number.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
        return Value(static_cast<int>(*n));
    }
    if (type == "float") {
        if (auto f = FloatFromJson(v)) return Value(*f);
        return std::nullopt;
    }
    if (type == "string" && v.is_string()) return Value(v.get<std::string>());
    if (type == "bytes" && v.is_string()) {
        if (auto bytes = BytesFromHex(v.get<std::string>())) return Value(std::move(*bytes));
    }
    return std::nullopt;
}

Json EntryToJson(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return {{"type", "int"}, {"value", *i}};
    if (const float* f = std::get_if<float>(&value)) return {{"type", "float"}, {"value", FloatToJson(*f)}};
    return StringEntry(std::get<std::string>(value));
}

// Processes on the same persistent root save under this advisory lock, each merging its own
// changes into the file as it finds it. The lock is taken on the folder that holds the file:
// the file itself is replaced by every save, and a lock file would be one more file to leave.
class FileLock {
public:
    explicit FileLock(const fs::path& prefsFile) {
        const fs::path folder = prefsFile.parent_path();
        std::error_code ec;
        // The folder may not exist before the first save. The error code is not looked at, since a
        // failure shows in the open that follows.
        fs::create_directories(folder, ec);
        // Close-on-exec keeps a started program from inheriting the descriptor, which would hold
        // the lock after this object is gone.
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = "cannot open " + folder.string() + " to lock it: " + std::generic_category().message(errno);
            return;
        }
        // Bounded: a process that holds the lock for ever must not hang this one.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Asks without blocking and sleeps in between, as a blocking flock could not be given a
        // time limit.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            // Only a lock held elsewhere or an interrupted call is tried again; other errors end
            // the attempt at once.
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
                // The message is made before close, which may change errno.
                m_error = "cannot lock " + folder.string() + ": " + std::generic_category().message(errno);
                ::close(m_fd);
                // Makes held() false and keeps the destructor from closing the descriptor a second
                // time.
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }
    // A copy would close the same descriptor twice, and the first close would release the lock too
    // early.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] bool held() const noexcept { return m_fd >= 0; }
    [[nodiscard]] const std::string& error() const noexcept { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// The file moves aside under a name of its own, so that no earlier copy is overwritten:
// "playerprefs.json.corrupt", then "playerprefs.json.corrupt.2", ".3", ...
std::optional<fs::path> SetAside(const fs::path& file) {
    // The limit keeps a folder full of set-aside copies from making this loop run on; past it the
    // caller is told that the move failed.
    for (int n = 1; n <= 1000; ++n) {
        fs::path aside = file;
        aside += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        // A hard link never replaces an existing file; then the original name goes.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: rename, having looked first.
        std::error_code ec;
        // Looks at the name itself without following links, so a dangling link counts as taken.
        // The test is needed because rename would replace an existing file.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        if (!ec) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

// What a read of the file found.
struct DiskState {
    // Unreadable means the contents are not known, so the file is left in place. Corrupt means
    // they were read and make no sense, and such a file is moved aside.
    enum class Kind { Missing, Unreadable, Corrupt, Newer, Good } kind = Kind::Missing;
    std::string why; // for Unreadable, Corrupt and Newer
    Json doc;        // for Newer and Good: the whole document, as on disk
};

DiskState ReadDisk(const fs::path& file) {
    DiskState state;
    std::error_code ec;
    // Does not follow a link: a dangling one is then reported as Unreadable and not as Missing, so
    // a save does not replace it.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::not_found) return state;
    std::string error;
    std::optional<std::string> text;
    // Only a regular file is opened. A folder or a pipe leaves text empty and ends as Unreadable.
    if (fs::is_regular_file(fs::status(file, ec))) text = Files::ReadAllText(file.string(), &error);
    if (!text) {
        state.kind = DiskState::Kind::Unreadable;
        state.why = error.empty() ? file.string() + " is not a regular file" : error;
        return state;
    }
    std::optional<Json> doc = ParseJsonText(*text, file.string(), &error);
    // Taken as corrupt until the checks below have passed, so the early returns only need to give
    // a reason.
    state.kind = DiskState::Kind::Corrupt;
    if (!doc) {
        state.why = error;
        return state;
    }
    if (!doc->is_object() || !doc->contains("entries") || !(*doc)["entries"].is_object()) {
        state.why = "no entries";
        return state;
    }
    // A document without a format number is accepted; one that has it must hold an integer of at
    // least 1.
    if (const auto format = doc->find("format"); format != doc->end()) {
        const std::optional<std::int64_t> number = JsonInteger(*format);
        if (!number || *number < 1) {
            state.why = "no format number";
            return state;
        }
        if (*number > kFormat) {
            state.kind = DiskState::Kind::Newer;
            state.why = file.string() + " was written in format " + std::to_string(*number) +
                        " by a newer version (this one writes format " + std::to_string(kFormat) + ")";
            state.doc = std::move(*doc);
            return state;
        }
    }
    state.kind = DiskState::Kind::Good;
    state.doc = std::move(*doc);
    return state;
}

// The entries this version reads become values; the others are kept as they were, for saves.
int TakeEntries(const Json& doc, PrefsState& state) {
    // Replaces both maps and returns how many entries went to kept. The document must have an
    // "entries" object, which ReadDisk checks for and WriteMerged creates.
    int skipped = 0;
    state.values.clear();
    state.kept.clear();
    for (const auto& [key, entry] : doc["entries"].items()) {
        if (auto value = EntryFromJson(entry)) {
            state.values.emplace(key, std::move(*value));
        } else {
            state.kept.emplace(key, entry);
            ++skipped;
        }
    }
    return skipped;
}

// Loads once; the caller holds g_lock. Problems do not reach the caller as errors: they are
// logged, and where the file must not be touched, saveRefused is set.
void LoadLocked() {
    if (g_prefs.loaded) return;
    g_prefs = PrefsState{};
    // Set before anything can fail, so a bad file is reported once and not on each later access.
    g_prefs.loaded = true;
    const fs::path file = PrefsFile();
    if (file.empty()) return;
    DiskState disk = ReadDisk(file);
    switch (disk.kind) {
    case DiskState::Kind::Missing: return;
    case DiskState::Kind::Unreadable:
        g_prefs.saveRefused = "cannot read " + file.string() + " (" + disk.why +
                              "); it is left as it is and this run's preferences are not saved";
        Debug::LogError("PlayerPrefs: " + g_prefs.saveRefused);
        return;
    case DiskState::Kind::Corrupt: {
        const FileLock lock(file);
        // Another process may have set it aside, or replaced it with a good file, meanwhile.
        DiskState again = ReadDisk(file);
        // Judged on the second read, made after asking for the lock. A good file written in the
        // meantime must not be moved away because of what the first read saw.
        if (again.kind == DiskState::Kind::Corrupt) {
            const std::optional<fs::path> aside = SetAside(file);
            if (aside) {
                Debug::LogError("PlayerPrefs: " + file.string() + " is unreadable (" + disk.why +
                                "); starting with no preferences, the file was kept as " + aside->string());
            } else {
                g_prefs.saveRefused = file.string() + " is unreadable (" + disk.why +
                                      ") and could not be set aside; it is left as it is and this run's "
                                      "preferences are not saved";
                Debug::LogError("PlayerPrefs: " + g_prefs.saveRefused);
            }
            return;
        }
        // From here the second result counts, and a good or newer file goes on to the code below
        // the switch.
        disk = std::move(again);
        if (disk.kind == DiskState::Kind::Missing) return;
        if (disk.kind == DiskState::Kind::Unreadable) {
            g_prefs.saveRefused = "cannot read " + file.string() + " (" + disk.why + ")";
            Debug::LogError("PlayerPrefs: " + g_prefs.saveRefused);
            return;
        }
        break;
    }
    case DiskState::Kind::Newer:
    case DiskState::Kind::Good: break;
    }
    // Only saving is blocked. The entries are still taken below, so the getters see what this code
    // can read of the newer file.
    if (disk.kind == DiskState::Kind::Newer) {
        g_prefs.saveRefused = disk.why + "; it is not rewritten";
        Debug::LogError("PlayerPrefs: " + g_prefs.saveRefused + ", and this run's preferences are not saved");
    }
    const int skipped = TakeEntries(disk.doc, g_prefs);
    if (skipped > 0)
        Debug::LogWarning("PlayerPrefs: skipped " + std::to_string(skipped) + " malformed entries in " + file.string() +
                          "; they stay in the file as they are");
}

// The stored type must match T, with no conversion: GetFloat on a key set by SetInt gives the
// default value.
template <typename T> T Get(std::string_view key, T defaultValue) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    if (it == g_prefs.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void Set(std::string_view key, Value value) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    if (it != g_prefs.values.end()) {
        // The comparison covers the type as well, so int 1 and float 1 differ and the new one is
        // stored. NaN does not equal itself, so setting it counts as a change each time.
        if (it->second == value) return;
        it->second = value;
    } else {
        g_prefs.values.emplace(std::string(key), value);
    }
    // The new value takes the place of an entry that could not be read; this is the point where
    // its old contents are given up.
    if (const auto kept = g_prefs.kept.find(key); kept != g_prefs.kept.end()) g_prefs.kept.erase(kept);
    g_prefs.changes.insert_or_assign(std::string(key), std::move(value));
    g_prefs.dirty = true;
}

// Writes the merged document; the caller holds the file lock.
bool WriteMerged(const fs::path& file, const Json& base) {
    // Starts from the document on disk, so other processes' keys and other top-level fields are
    // carried over.
    Json doc = base.is_object() ? base : Json::object();
    Json& entries = doc["entries"];
    // After DeleteAll the merge starts empty: with a and b in the file, DeleteAll followed by
    // setting c leaves just c. Without it, only the keys in changes are touched.
    if (!entries.is_object() || g_prefs.deletedAll) entries = Json::object();
    for (const auto& [key, change] : g_prefs.changes) {
        if (!change) {
            entries.erase(key);
            continue;
        }
        // Keys that are not UTF-8 cannot be written as JSON names.
        if (!IsUtf8(key)) {
            Debug::LogWarning("PlayerPrefs: a key that is not UTF-8 text is not saved");
            continue;
        }
        entries[key] = EntryToJson(*change);
    }
    doc["format"] = kFormat;
    std::string text;
    try {
        text = doc.dump(1, '\t');
    } catch (const Json::exception& e) {
        Debug::LogError("PlayerPrefs: cannot encode the preferences: " + JsonExceptionText(e));
        return false;
    }
    std::string error;
    if (!Files::WriteAllBytesAtomic(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error)) {
        Debug::LogError("PlayerPrefs: " + error);
        return false;
    }
    // What is on disk now is what this run sees from here on, other processes' keys included.
    TakeEntries(doc, g_prefs);
    // Cleared only after the write has succeeded. On the failure returns above, the changes and
    // the dirty flag remain, so a later Save tries them again.
    g_prefs.changes.clear();
    g_prefs.deletedAll = false;
    g_prefs.dirty = false;
    return true;
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    // True for a value of any readable type, so a getter of another type may still return its
    // default for this key.
    return g_prefs.values.find(key) != g_prefs.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    const auto kept = g_prefs.kept.find(key);
    // An entry in kept can be deleted although HasKey does not report it. A key found in neither
    // map records nothing.
    if (it == g_prefs.values.end() && kept == g_prefs.kept.end()) return;
    if (it != g_prefs.values.end()) g_prefs.values.erase(it);
    if (kept != g_prefs.kept.end()) g_prefs.kept.erase(kept);
    // The empty value tells WriteMerged to erase the key from the file. Without this note the
    // merge would bring it back from disk.
    g_prefs.changes.insert_or_assign(std::string(key), std::nullopt);
    g_prefs.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(g_lock);
    LoadLocked();
    if (g_prefs.values.empty() && g_prefs.kept.empty()) return;
    g_prefs.values.clear();
    g_prefs.kept.clear();
    // Earlier single changes no longer matter, since the whole set of entries is dropped at the
    // next save.
    g_prefs.changes.clear();
    g_prefs.deletedAll = true;
    g_prefs.dirty = true;
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(g_lock);
    LoadLocked();
    if (!g_prefs.dirty) return true;
    const fs::path file = PrefsFile();
    if (file.empty()) {
        Debug::LogWarning("PlayerPrefs: no persistent data path; preferences are not saved");
        return false;
    }
    // Tested before locking: once the file is known to be off limits, no save in this run tries it
    // again until Reset.
    if (!g_prefs.saveRefused.empty()) {
        Debug::LogError("PlayerPrefs: not saved: " + g_prefs.saveRefused);
        return false;
    }
    // Held until the function returns, so that no other process using the lock can save between
    // the read and the write below.
    const FileLock fileLock(file);
    if (!fileLock.held()) {
        Debug::LogError("PlayerPrefs: not saved: " + fileLock.error());
        return false;
    }
    // The file as it is now: another process may have saved since this one loaded.
    DiskState disk = ReadDisk(file);
    switch (disk.kind) {
    // With no file to merge into, only the noted changes are written, not the values loaded
    // earlier; the same holds after a corrupt file was moved aside.
    case DiskState::Kind::Missing: return WriteMerged(file, Json::object());
    case DiskState::Kind::Good: return WriteMerged(file, disk.doc);
    case DiskState::Kind::Unreadable:
        Debug::LogError("PlayerPrefs: not saved: cannot read " + file.string() + " (" + disk.why +
                        "); it is left as it is");
        return false;
    case DiskState::Kind::Newer:
        // The file was replaced by a newer format after this run loaded. Noting it makes later
        // saves stop early, whereas an unreadable file is tried again each time.
        g_prefs.saveRefused = disk.why + "; it is not rewritten";
        Debug::LogError("PlayerPrefs: not saved: " + g_prefs.saveRefused);
        return false;
    case DiskState::Kind::Corrupt: {
        const std::optional<fs::path> aside = SetAside(file);
        if (!aside) {
            Debug::LogError("PlayerPrefs: not saved: " + file.string() + " is unreadable (" + disk.why +
                            ") and could not be set aside");
            return false;
        }
        Debug::LogError("PlayerPrefs: " + file.string() + " was unreadable (" + disk.why + "); kept as " +
                        aside->string());
        return WriteMerged(file, Json::object());
    }
    }
    return false;
}

// Forgets the memory state, unsaved changes included, and leaves the file alone. As loaded is
// false again, the next access reads from disk.
void PlayerPrefs::Reset() {
    std::lock_guard lock(g_lock);
    g_prefs = PrefsState{};
}

} // namespace engine
