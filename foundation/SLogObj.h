// One log category: lines waiting for the next flush and the file they go to.
#pragma once

#include "foundation/StreamWriterProxy.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

// Every operation holds the object's own lock, which is re-entrant: a rotation
// started while a line is being logged closes and reopens the object from inside
// its own locked section. Lock order: this lock, then the writer's queue lock.
class SLogObj {
public:
    SLogObj() = default;
    SLogObj(const SLogObj&) = delete;
    SLogObj& operator=(const SLogObj&) = delete;

    // Appends a finished line.
    void Log(std::string str);
    // Hands the waiting lines to a writer on the file chosen by Begin, then closes it.
    void Flush();
    // Flushes, closes the open writer and forgets it and the file it wrote.
    void Close();
    // Size of the target file in whole KiB; 0 when there is no target or no such file.
    [[nodiscard]] std::int64_t GetFileSize() const;

    [[nodiscard]] std::string TargetPath() const;
    // Also records a non-empty value as the last target and forgets the file last opened.
    void set_TargetPath(std::string value);
    [[nodiscard]] std::string LastTargetPath() const;
    [[nodiscard]] std::string FilePath() const;

    // Size in whole KiB the target has once every line logged to it so far is written: the
    // lines still waiting here or on the writer thread count, so a fast run rotates at the set
    // size however far the writer lags. Without touching the file system; a new target starts
    // empty (it is opened fresh).
    [[nodiscard]] std::int64_t WrittenSizeKiB() const;

    // Back to the state of a new object: no lines, no writer, no paths, no reservation.
    void Reset();

    // Called before the first line goes to a new target, with the target; it makes the file
    // and answers the path the lines go to instead (the target itself, or a free name when
    // that one is taken). None: the target is used as it is.
    using Reserve = std::string (*)(const std::string& target);
    void set_Reserve(Reserve reserve);

    [[nodiscard]] std::recursive_mutex& Lock() const noexcept { return m_lock; }

private:
    bool Begin();
    void End();

    mutable std::recursive_mutex m_lock;
    std::vector<std::string> sLogTxt;
    std::unique_ptr<StreamWriterProxy> streamWriter;
    std::string filePath;
    std::string targetPath;
    std::string lastTargetPath;
    std::int64_t m_targetBytes = 0; // logged to the current target, written or not
    Reserve m_reserve = nullptr;
};

} // namespace rpg
