/*
 * Hands file operations to the shared background worker as closures over a Writer, which owns the
 * open FILE. Each closure holds a shared_ptr to the Writer, so queued work still has its file
 * after the proxy is gone. The Writer has no lock and relies on the worker running items one at a
 * time, in queue order. Failures surface later, on the worker, through DebugHelper, and do not
 * reach the caller.
 */
#include "foundation/StreamWriterProxy.h"

#include "foundation/BackgroundWorker.h"
#include "foundation/DebugHelper.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace rpg {

// Lives on the writer thread's side: only queued work items touch it.
struct StreamWriterProxy::Writer {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false; // this file's failure is reported once

    ~Writer() { Close_MT(); }

    void Reset_MT(const std::string& filePath, bool createNew) {
        // Closing comes first so that a failure of the previous file is reported under its own
        // path and failed flag.
        Close_MT();
        path = filePath;
        failed = false;
        errno = 0;
        file = std::fopen(path.c_str(), createNew ? "wb" : "ab");
        if (file == nullptr) {
            Fail("cannot open the log file " + path);
        }
    }

    void WriteLine_MT(const std::string& text) {
        if (file == nullptr) {
            return;
        }
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fputc('\n', file) == EOF) {
            Fail("cannot write the log file " + path);
        }
    }

    void Flush_MT() {
        if (file != nullptr && std::fflush(file) != 0) {
            Fail("cannot write the log file " + path);
        }
    }

    void Close_MT() {
        if (file != nullptr) {
            // A full disk often shows only here, when the buffer goes out.
            errno = 0;
            // Read before fclose, after which the stream may not be used; it catches an earlier
            // write error.
            const bool bad = std::ferror(file) != 0;
            // fclose stands first in the condition so that it runs even when bad is already set.
            if (std::fclose(file) != 0 || bad) {
                Fail("cannot write the log file " + path);
            }
            file = nullptr;
        }
    }

    void Fail(std::string what) {
        if (failed) {
            return;
        }
        failed = true;
        const int why = errno;
        if (why != 0) {
            what += ": ";
            what += std::generic_category().message(why);
        }
        DebugHelper::ReportFileLogError(what);
    }
};

StreamWriterProxy::StreamWriterProxy(const std::string& path, bool createNew)
    : m_writer(std::make_shared<Writer>()), m_worker(BackgroundWorker::SharedInstance()) {
    m_worker->AddBackgroudOperation([w = m_writer, path, createNew] { w->Reset_MT(path, createNew); });
    // Means only that the opening was queued; a failed open does not clear it.
    bValid = true;
}

StreamWriterProxy::~StreamWriterProxy() {
    // The writer is closed by whichever side lets go of it last; queue that on the
    // worker so the file is never touched from here.
    m_worker->AddBackgroudOperation([w = std::move(m_writer)]() mutable { w.reset(); });
}

void StreamWriterProxy::WriteLine(std::string InText) {
    DebugHelper::Assert(bValid, "Should not WriteLine When the Proxy is not valid!");
    m_worker->AddBackgroudOperation([w = m_writer, text = std::move(InText)] { w->WriteLine_MT(text); });
}

void StreamWriterProxy::WriteLines(std::vector<std::string> InTexts) {
    DebugHelper::Assert(bValid, "Should not WriteLine When the Proxy is not valid!");
    m_worker->AddBackgroudOperation([w = m_writer, texts = std::move(InTexts)] {
        for (const auto& text : texts) {
            w->WriteLine_MT(text);
        }
    });
}

void StreamWriterProxy::Flush() {
    m_worker->AddBackgroudOperation([w = m_writer] { w->Flush_MT(); });
}

// Unlike Dispose, leaves bValid true: later lines pass the assertion and are dropped by
// WriteLine_MT, since file is null.
void StreamWriterProxy::Close() {
    m_worker->AddBackgroudOperation([w = m_writer] { w->Close_MT(); });
}

void StreamWriterProxy::Dispose() {
    m_worker->AddBackgroudOperation([w = m_writer] { w->Close_MT(); });
    bValid = false;
}

} // namespace rpg
