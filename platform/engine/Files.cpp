/*
 * Turns paths and URLs into files on disk, reads them whole and replaces them through a temporary
 * file. URL calls go through ResolveOrLog, which picks the form by prefix and hands package URLs
 * to ResolveJar. Refusals are logged and also stored in the optional error string, while a missing
 * or unreadable file only fills that string. Reading resolves first, then checks the file type,
 * then opens, so each failure gets its own reason. Writing takes a ready path and shares nothing
 * between calls but a counter for temporary names.
 */
#include "platform/engine/Files.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Both prefixes also count as schemes for HasScheme, so ResolveOrLog must test for them before it
// refuses other schemes.
constexpr std::string_view kJarFile = "jar:file://";
constexpr std::string_view kFile = "file://";

// Callers may pass null when they don't want the reason, as Exists does.
void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// A refusal is worth a line in the log: it means a caller built a path it should not have.
std::nullopt_t Refuse(std::string* error, std::string_view url, std::string_view why) {
    // The message is built once and logged before it is moved into the caller's string; after the
    // move it must not be read.
    std::string message = "Refused file URL \"" + std::string(url) + "\": " + std::string(why);
    Debug::LogError(message);
    SetError(error, std::move(message));
    return std::nullopt;
}

// substr shortens the count to what is there, so a text shorter than the prefix compares unequal
// instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// "scheme:" in front, as URLs have it (a letter, then letters, digits, '+', '-', '.').
bool HasScheme(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = s[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) return false;
    }
    return true;
}

std::optional<fs::path> ResolveJar(std::string_view url, std::string* error) {
    const std::string_view rest = url.substr(kJarFile.size());
    const std::size_t bang = rest.find("!/");
    if (bang == std::string_view::npos) return Refuse(error, url, "no \"!/\" between archive and entry");
    const std::string_view archive = rest.substr(0, bang);
    const std::string_view entry = rest.substr(bang + 2);
    if (archive.empty()) return Refuse(error, url, "no archive path");
    // An entry starting with '/' would be an absolute path, and joining that with the archive
    // would drop the archive folder altogether.
    if (entry.empty() || entry.front() == '/') return Refuse(error, url, "the entry must be a relative path");
    // Normalizing moves any ".." that is left over to the front, so looking at the first element
    // is enough: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused. This
    // works on the text only and does not follow links.
    const fs::path normal = fs::path(entry).lexically_normal();
    if (normal.empty() || *normal.begin() == "..") return Refuse(error, url, "the entry climbs out of the package");
    return fs::path(archive) / normal;
}

std::optional<fs::path> ResolveOrLog(std::string_view url, std::string* error) {
    // System calls end a path at the first NUL, so the file opened would differ from the one
    // named. The log gets a placeholder instead of the URL.
    if (url.find('\0') != std::string_view::npos) return Refuse(error, "(with NUL)", "a NUL character in the path");
    if (StartsWith(url, kJarFile)) return ResolveJar(url, error);
    if (StartsWith(url, kFile)) {
        const std::string_view path = url.substr(kFile.size());
        if (path.empty()) return Refuse(error, url, "no path");
        return fs::path(path);
    }
    // A one-letter "scheme" would be a drive letter, which this platform does not have either.
    if (HasScheme(url)) return Refuse(error, url, "not a file URL");
    // An empty path is reported to the caller but, unlike the refusals, not logged.
    if (url.empty()) {
        SetError(error, "empty path");
        return std::nullopt;
    }
    return fs::path(url);
}

// A regular file (links followed); otherwise why not, in terms a person can act on.
bool IsReadableFile(const fs::path& path, std::string* why) {
    // The error_code form keeps a failed lookup from throwing. Only the type is checked: a regular
    // file without read permission passes here and fails when ReadAllBytes opens it.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status)) return true;
    if (status.type() == fs::file_type::not_found || (ec && ec == std::errc::no_such_file_or_directory)) {
        SetError(why, "no such file: " + path.string());
    } else if (ec) {
        // A link loop, a folder on the way that is not one, no permission to look.
        SetError(why, "cannot reach " + path.string() + ": " + ec.message());
    } else if (fs::is_directory(status)) {
        SetError(why, path.string() + " is a folder, not a file");
    } else {
        SetError(why, path.string() + " is not a regular file (a pipe, socket or device)");
    }
    return false;
}

} // namespace

std::optional<fs::path> Files::Resolve(std::string_view url, std::string* error) {
    return ResolveOrLog(url, error);
}

bool Files::Exists(std::string_view url) {
    // A refused URL is still logged here, although the caller only sees false.
    const auto path = ResolveOrLog(url, nullptr);
    if (!path) return false;
    std::error_code ec;
    return fs::is_regular_file(*path, ec);
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(std::string_view url, std::string* error) {
    const auto path = ResolveOrLog(url, error);
    if (!path) return std::nullopt;
    std::string why;
    if (!IsReadableFile(*path, &why)) {
        SetError(error, why);
        return std::nullopt;
    }
    // Cleared first, so that a value left by an earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        // Copied at once, because building the message below may change errno.
        const int why = errno;
        SetError(error,
                 "cannot open " + path->string() + (why != 0 ? ": " + std::generic_category().message(why) : ""));
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // An empty file gives an empty vector, which is a success and differs from the nullopt of a
    // failure; the read is then skipped.
    std::vector<std::uint8_t> data(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!data.empty() && !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        SetError(error, "cannot read " + path->string());
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> Files::ReadAllText(std::string_view url, std::string* error) {
    auto bytes = ReadAllBytes(url, error);
    if (!bytes) return std::nullopt;
    // The bytes are copied as they are: no decoding, and line endings or a byte order mark stay in
    // the text.
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAllBytesAtomic(const fs::path& path, std::span<const std::uint8_t> data, std::string* error) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    // The result is judged by ec, not by the return value, which is also false when the folder
    // already exists. Without a parent folder ec stays clear.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        SetError(error, "cannot create folder " + path.parent_path().string() + ": " + ec.message());
        return false;
    }
    // Unique per process and call, so concurrent writers never share a temporary file.
    fs::path temp = path;
    // For "save.dat" in process 1234 the first call uses "save.dat.tmp1234-0", the next ends in
    // "-1". Appending to the full path keeps the file in the target's folder, and a rename works
    // only within one file system.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "cannot create " + temp.string() + ": " + std::generic_category().message(errno));
        return false;
    }
    std::string failure;
    // write may take fewer bytes than asked, so the loop goes on from what was done; a call
    // interrupted by a signal is repeated. Empty data skips the loop and still produces an empty
    // file.
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = std::generic_category().message(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Flush to disk before the rename, so a crash cannot leave an empty file in place.
    if (failure.empty() && ::fsync(fd) != 0) failure = std::generic_category().message(errno);
    // The descriptor is closed even after a failed write or flush. An error from close counts only
    // if there was none before, so the first cause is the one reported.
    if (::close(fd) != 0 && failure.empty()) failure = std::generic_category().message(errno);
    if (failure.empty()) {
        // On POSIX the rename replaces an existing target in one step; until then the old content
        // stays untouched.
        fs::rename(temp, path, ec);
        if (!ec) return true;
        failure = ec.message();
    }
    SetError(error, "cannot write " + path.string() + ": " + failure);
    // The message is already set, so reusing ec loses nothing. A failed removal is ignored, as the
    // write has failed anyway.
    fs::remove(temp, ec);
    return false;
}

} // namespace engine
