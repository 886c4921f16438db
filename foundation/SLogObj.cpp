/*
 * Collects log lines in memory and writes them in batches. Log only queues; Flush opens a writer
 * through Begin, hands over the queue and closes it through End, so no writer stays open between
 * flushes. The target path, or a fallback path without one, decides the file, and filePath
 * remembers the last one opened. One lock guards this state and must be recursive, since Close
 * calls Flush while holding it.
 */
#include "foundation/SLogObj.h"

#include "foundation/DebugHelper.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace rpg {

void SLogObj::Log(std::string str) {
    std::lock_guard lock(m_lock);
    if (!targetPath.empty()) {
        // Counted when logged, so lines still in the queue are included.
        m_targetBytes += static_cast<std::int64_t>(str.size()) + 1; // and its line feed
    }
    sLogTxt.push_back(std::move(str));
}

void SLogObj::Flush() {
    std::lock_guard lock(m_lock);
    if (sLogTxt.empty()) {
        return;
    }
    // Comes before the queue is emptied, so a failed start loses no lines.
    if (!Begin()) {
        return;
    }
    // Taken out first: a line logged from inside a write goes to the next flush.
    std::vector<std::string> lines;
    lines.swap(sLogTxt);
    sLogTxt.reserve(lines.size());
    streamWriter->WriteLines(std::move(lines));
    End();
}

void SLogObj::Close() {
    std::lock_guard lock(m_lock);
    Flush();
    if (streamWriter) {
        streamWriter->Close();
        streamWriter.reset();
    }
    // Makes the next flush ask for a new file, even for the same target.
    filePath.clear();
}

std::int64_t SLogObj::GetFileSize() const {
    // Works on a copy, so the lock is not held during the disk access.
    std::string target = TargetPath();
    if (target.empty()) {
        return 0;
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(target, ec);
    if (ec) {
        return 0;
    }
    // Whole KiB, rounded down: 2047 bytes give 1.
    return static_cast<std::int64_t>(bytes / 1024);
}

std::string SLogObj::TargetPath() const {
    std::lock_guard lock(m_lock);
    return targetPath;
}

void SLogObj::set_TargetPath(std::string value) {
    std::lock_guard lock(m_lock);
    if (!value.empty()) {
        lastTargetPath = value;
    }
    targetPath = std::move(value);
    // Forces createNew in Begin, even when the same path is set again.
    filePath.clear();
    m_targetBytes = 0;
}

std::string SLogObj::LastTargetPath() const {
    std::lock_guard lock(m_lock);
    return lastTargetPath;
}

std::string SLogObj::FilePath() const {
    std::lock_guard lock(m_lock);
    return filePath;
}

std::int64_t SLogObj::WrittenSizeKiB() const {
    std::lock_guard lock(m_lock);
    return targetPath.empty() ? 0 : m_targetBytes / 1024;
}

void SLogObj::Reset() {
    std::lock_guard lock(m_lock);
    // Queued lines are dropped here, not written.
    sLogTxt.clear();
    if (streamWriter) {
        streamWriter->Close();
        streamWriter.reset();
    }
    filePath.clear();
    targetPath.clear();
    lastTargetPath.clear();
    m_targetBytes = 0;
    m_reserve = nullptr;
}

void SLogObj::set_Reserve(Reserve reserve) {
    std::lock_guard lock(m_lock);
    m_reserve = reserve;
}

bool SLogObj::Begin() {
    if (streamWriter) {
        return true;
    }
    std::string path;
    bool createNew = false;
    if (!targetPath.empty()) {
        // True only for the first successful flush to a target; later ones find filePath equal.
        createNew = targetPath != filePath;
        if (createNew && m_reserve != nullptr) {
            std::string reserved = m_reserve(targetPath);
            if (reserved != targetPath) {
                // The reserve function may choose another path, which replaces the target so later
                // flushes stay with it.
                targetPath = reserved;
                lastTargetPath = std::move(reserved);
            }
        }
        path = targetPath;
    } else if (filePath.empty()) {
        path = DebugHelper::FallbackLogPath();
        createNew = true;
    } else {
        path = filePath;
    }
    try {
        streamWriter = std::make_unique<StreamWriterProxy>(path, createNew);
    } catch (...) {
        // No writer this time (out of memory, no thread): the lines wait for the next flush.
        streamWriter.reset();
        return false;
    }
    // Set only once the writer exists, so a failed start is tried again as new.
    filePath = std::move(path);
    return true;
}

void SLogObj::End() {
    if (streamWriter) {
        streamWriter->Close();
        streamWriter.reset();
    }
}

} // namespace rpg
