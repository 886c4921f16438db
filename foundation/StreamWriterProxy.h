// A text file writer whose every file operation runs on the log writer thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class BackgroundWorker;

// The public operations only queue work; opening, writing, flushing and closing
// happen on BackgroundWorker's thread, in the order they were asked for. Lines go
// out as UTF-8 bytes, each followed by a line feed. A file that cannot be opened
// leaves the proxy without a writer: its later writes do nothing. The first failure
// to open, write or close a file in the run is reported (DebugHelper::FileLogError).
class StreamWriterProxy {
public:
    // Queues the opening of path, fresh (create or truncate) when createNew, else for appending.
    StreamWriterProxy(const std::string& path, bool createNew);
    ~StreamWriterProxy();
    StreamWriterProxy(const StreamWriterProxy&) = delete;
    StreamWriterProxy& operator=(const StreamWriterProxy&) = delete;

    void WriteLine(std::string InText);
    // The same as WriteLine for each, in order, as one piece of work.
    void WriteLines(std::vector<std::string> InTexts);
    void Flush();
    void Close();
    void Dispose();

    [[nodiscard]] bool isValid() const noexcept { return bValid; }

private:
    struct Writer;

    std::shared_ptr<Writer> m_writer;
    std::shared_ptr<BackgroundWorker> m_worker;
    bool bValid = false;
};

} // namespace rpg
