#include "foundation/StreamWriterProxy.h"

#include "foundation/BackgroundWorker.h"
#include "foundation/DebugHelper.h"

#include <cstdio>
#include <utility>

namespace rpg {

// Lives on the writer thread's side: only queued work items touch it.
struct StreamWriterProxy::Writer {
    std::FILE* file = nullptr;
    SizeCounter size;

    ~Writer() { Close_MT(); }

    void Reset_MT(const std::string& path, bool createNew) {
        Close_MT();
        file = std::fopen(path.c_str(), createNew ? "wb" : "ab");
        if (file == nullptr) {
            return;
        }
        long at = 0;
        if (!createNew && std::fseek(file, 0, SEEK_END) == 0) {
            at = std::ftell(file);
        }
        Publish(at < 0 ? 0 : at);
    }

    void WriteLine_MT(const std::string& text) {
        if (file == nullptr) {
            return;
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
        if (size) {
            size->fetch_add(static_cast<std::int64_t>(text.size()) + 1);
        }
    }

    void Flush_MT() {
        if (file != nullptr) {
            std::fflush(file);
        }
    }

    void Close_MT() {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }

    void Publish(std::int64_t bytes) {
        if (size) {
            size->store(bytes);
        }
    }
};

StreamWriterProxy::StreamWriterProxy(const std::string& path, bool createNew, SizeCounter size)
    : m_writer(std::make_shared<Writer>()), m_worker(BackgroundWorker::SharedInstance()) {
    m_writer->size = std::move(size);
    m_worker->AddBackgroudOperation([w = m_writer, path, createNew] { w->Reset_MT(path, createNew); });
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

void StreamWriterProxy::Close() {
    m_worker->AddBackgroudOperation([w = m_writer] { w->Close_MT(); });
}

void StreamWriterProxy::Dispose() {
    m_worker->AddBackgroudOperation([w = m_writer] { w->Close_MT(); });
    bValid = false;
}

} // namespace rpg
