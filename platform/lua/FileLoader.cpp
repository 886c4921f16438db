/*
 * Finds a script by name in a list of directories and hands back its bytes. ReadFile adds the
 * extension, checks the name, then tries the directories in order and notes each miss. The loader
 * constructed last is published through an atomic pointer that Instance reads, while one
 * process-wide mutex guards the path lists of all loaders.
 */
#include "platform/lua/FileLoader.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

namespace luabind {
namespace {

std::atomic<FileLoader*> g_current{nullptr};
std::mutex g_pathLock;

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

FileLoader::FileLoader() {
    g_current.store(this);
}

FileLoader::~FileLoader() {
    FileLoader* self = this;
    // Clears the pointer only while it still names this loader, so a newer one stays current. A
    // failed exchange overwrites `self`, hence the local copy.
    g_current.compare_exchange_strong(self, nullptr);
}

FileLoader& FileLoader::Instance() {
    if (FileLoader* current = g_current.load()) return *current;
    // Its constructor publishes it too, so later calls return through the line above.
    static FileLoader fallback;
    return fallback;
}

std::string FileLoader::WithLuaExtension(std::string_view name) {
    std::string out(name);
    if (!out.empty() && !out.ends_with(".lua")) out += ".lua";
    return out;
}

bool FileLoader::IsSafeName(std::string_view name) noexcept {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // With backslashes refused outright, the loop below can split on '/' alone.
    if (name.find(':') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        // Whole segments are compared: "a/../b" is refused, "a..b" passes.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> FileLoader::ReadFile(std::string_view name, std::vector<std::string>& tried) {
    const std::string file = WithLuaExtension(name);
    if (!IsSafeName(file)) {
        tried.push_back("file for the unsafe name '" + std::string(name) + "'");
        return std::nullopt;
    }
    // Walks a copy of the list, so the lock is not held during file reads.
    for (const std::string& dir : SearchPaths()) {
        std::string path = dir.empty() || dir.ends_with('/') ? dir + file : dir + "/" + file;
        if (auto bytes = ReadWholeFile(path)) return bytes;
        tried.push_back("file '" + path + "'");
    }
    return std::nullopt;
}

void FileLoader::AddSearchPath(std::string path) {
    std::lock_guard lock(g_pathLock);
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), path) == m_searchPaths.end())
        m_searchPaths.push_back(std::move(path));
}

void FileLoader::RemoveSearchPath(std::string_view path) {
    std::lock_guard lock(g_pathLock);
    std::erase(m_searchPaths, path);
}

std::vector<std::string> FileLoader::SearchPaths() const {
    std::lock_guard lock(g_pathLock);
    return m_searchPaths;
}

} // namespace luabind
